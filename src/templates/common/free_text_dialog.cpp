#include "templates/common/free_text_dialog.h"

#include "platform/db/datasets/record_set.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorin {

namespace {
constexpr int kWidth = 580;
constexpr int kHeight = 389;
constexpr int kEditWidth = 449;
constexpr int kEditHeight = 321;
}  // namespace

Tdata07::Tdata07(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tdata07"));
  setWindowTitle(QStringLiteral("录入数据"));
  resize(kWidth, kHeight);

  DBEditEh1 = new QPlainTextEdit(this);
  DBEditEh1->setObjectName(QStringLiteral("DBEditEh1"));
  DBEditEh1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  DBEditEh1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  DBEditEh1->setMinimumSize(kEditWidth, kEditHeight);
  DBEditEh1->installEventFilter(this);

  Button1 = new QPushButton(QStringLiteral("确认"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button2 = new QPushButton(QStringLiteral("取消"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  // Enter belongs to the text: neither button is the default.
  Button1->setAutoDefault(false);
  Button2->setAutoDefault(false);

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  buttons->addStretch(1);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(DBEditEh1, 1);
  layout->addLayout(buttons);

  connect(Button1, &QPushButton::clicked, this, &Tdata07::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &Tdata07::Button2Click);
}

void Tdata07::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void Tdata07::FormShow() {
  DBEditEh1->setPlainText(typedtext);
  // A read-only form's text can be read, selected and scrolled, not changed.
  DBEditEh1->setReadOnly(!editable);
  DBEditEh1->setFocus();
}

bool Tdata07::eventFilter(QObject* watched, QEvent* event) {
  // Keys that would change the text are dropped while the form may not be edited (the
  // read-only box already refuses typing; this also keeps pasting and deleting out).
  if (watched == DBEditEh1 && !editable && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool moves = key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll) ||
                       key->key() == Qt::Key_Escape || key->key() == Qt::Key_Tab ||
                       key->key() == Qt::Key_Backtab ||
                       (key->key() >= Qt::Key_Home && key->key() <= Qt::Key_PageDown);
    if (!moves) return true;
  }
  return QDialog::eventFilter(watched, event);
}

void Tdata07::Button1Click() {
  if (editable && callerdataset && callerdataset->active()) {
    // Like a bound control: an empty dataset gets its first row.
    if (!callerdataset->isEditing()) {
      if (callerdataset->isEmpty()) callerdataset->append();
      else callerdataset->edit();
    }
    callerdataset->fieldByName(callerfield).setValue(DBEditEh1->toPlainText());
  }
  accept();
}

void Tdata07::Button2Click() { reject(); }

void FreeTextDialogs::editFreeText(RecordSet& target, const QString& fieldid,
                                   const QString& typedtext, bool editable) {
  auto* dialog = new Tdata07(parent_);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->callerdataset = &target;
  dialog->callerfield = fieldid;
  dialog->typedtext = typedtext;
  dialog->editable = editable;
  dialog->exec();
}

}  // namespace quorin
