/*
 * Builds a row of four buttons that step through a RecordSet. Each button is tied to one RecordSet
 * step through move. refresh runs on every dataset signal that can shift the current row or the
 * row count, so the enabled state stays correct. setDataSet drops the links to the previous
 * dataset before linking the new one, so a replaced dataset no longer drives the buttons. A step
 * refused with DbError is reported through operationFailed instead of escaping the click.
 */
#include "templates/common/record_navigator.h"

#include "platform/db/datasets/record_set.h"
#include "platform/db/db_error.h"
#include "templates/common/frame_icons.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace quorin {

RecordNavigator::RecordNavigator(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("DBNavigator1"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  First = addButton(QStringLiteral("First"), QStringLiteral("第一条"), int(FrameIcon::First));
  Prior = addButton(QStringLiteral("Prior"), QStringLiteral("上一条"), int(FrameIcon::Prior));
  Next = addButton(QStringLiteral("Next"), QStringLiteral("下一条"), int(FrameIcon::Next));
  Last = addButton(QStringLiteral("Last"), QStringLiteral("最后一条"), int(FrameIcon::Last));
  connect(First, &QToolButton::clicked, this, [this] { move(&RecordSet::first); });
  connect(Prior, &QToolButton::clicked, this, [this] { move(&RecordSet::prior); });
  connect(Next, &QToolButton::clicked, this, [this] { move(&RecordSet::next); });
  connect(Last, &QToolButton::clicked, this, [this] { move(&RecordSet::last); });
  // No dataset is set yet, so refresh finds no rows and all four buttons start disabled.
  refresh();
}

QToolButton* RecordNavigator::addButton(const QString& name, const QString& hint, int icon) {
  auto* button = new QToolButton(this);
  button->setObjectName(name);
  button->setToolTip(hint);
  button->setIcon(frameIcon(FrameIcon(icon)));
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);  // the keyboard stays in the grid or the record view
  // layout() is the QHBoxLayout made at the top of the constructor, so addButton may only be
  // called after that line.
  layout()->addWidget(button);
  return button;
}

void RecordNavigator::setDataSet(RecordSet* rows) {
  // Cutting every link from the old dataset to this widget stops its signals from refreshing
  // buttons that now belong to another dataset.
  if (rows_) disconnect(rows_, nullptr, this, nullptr);
  rows_ = rows;
  if (rows_) {
    for (auto signal : {&RecordSet::afterOpen, &RecordSet::afterScroll, &RecordSet::afterPost,
                        &RecordSet::afterDelete, &RecordSet::afterCancel, &RecordSet::afterInsert,
                        &RecordSet::stateChanged, &RecordSet::dataReset})
      connect(rows_, signal, this, [this] { refresh(); });
  }
  refresh();
}

void RecordNavigator::refresh() {
  // With no open, non-empty dataset holding a current row, atFirst and atLast are both true and
  // every button is off. Example: recNo 1 of 5 disables First and Prior and enables Next and Last;
  // a single row disables all four.
  const bool rows = rows_ && rows_->active() && !rows_->isEmpty() && rows_->currentRow() >= 0;
  const bool atFirst = !rows || rows_->recNo() <= 1;
  const bool atLast = !rows || rows_->recNo() >= rows_->recordCount();
  First->setEnabled(!atFirst);
  Prior->setEnabled(!atFirst);
  Next->setEnabled(!atLast);
  Last->setEnabled(!atLast);
}

void RecordNavigator::move(void (RecordSet::*step)()) {
  if (!rows_ || !rows_->active()) return;
  try {
    (rows_.data()->*step)();
  } catch (const DbError& e) {
    emit operationFailed(e.text());
  }
  // refresh runs whether or not the step raised.
  refresh();
}

}  // namespace quorin
