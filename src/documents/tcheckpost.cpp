/*
 * Builds the posting-warnings dialog, which lists check messages in a read-only grid over an
 * in-memory record set of three text fields, and lets a review turn the user's answer into a yes
 * or no. Init refills that record set: every warn flag is "0", the error flag comes from each
 * message, and any error disables 确定 so that only cancelling is left. CheckpostReview::review
 * makes the dialog on the stack, fills it, and returns true without showing it when there are no
 * messages. Otherwise it returns whether the dialog ended Accepted, either through exec or through
 * the static hook that drives an opened dialog.
 */
#include "documents/tcheckpost.h"

#include "platform/db/datasets/record_set.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/grid_column.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace quorin {

namespace {
// Room the grid's title cell leaves around its text, both sides together, plus a pixel.
constexpr int kTitleMargin = 8;
}  // namespace

Tcheckpost::Tcheckpost(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tcheckpost"));
  setWindowTitle(QStringLiteral("过帐报警"));
  // The dialog lives on the stack in review, so closing it must not delete it as well.
  setAttribute(Qt::WA_DeleteOnClose, false);
  resize(420, 300);
  messages = new RecordSet(this);
  messages->addField(QStringLiteral("warnflag"), FieldType::Text, 1);
  messages->addField(QStringLiteral("errorflag"), FieldType::Text, 1);
  messages->addField(QStringLiteral("infomessage"), FieldType::Text, 400);
  // The field lengths of 1, 1 and 400 fit the values Init writes, and Init cuts the message text
  // to 400 characters.
  messages->createDataSet();

  auto* layout = new QVBoxLayout(this);
  DBGridEh1 = new DataGrid(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  DBGridEh1->setDataSet(messages);
  DBGridEh1->setReadOnly(true);
  struct Col { const char* field; const char* title; int width; bool check; };
  const QFontMetrics titleFont = DBGridEh1->tableView()->horizontalHeader()->fontMetrics();
  for (const Col& c : {Col{"warnflag", "报警", 27, true}, Col{"errorflag", "错误", 35, true},
                       Col{"infomessage", "错误提示", 305, false}}) {
    const QString title = QString::fromUtf8(c.title);
    GridColumn* col = DBGridEh1->addColumn(QString::fromLatin1(c.field), title);
    // The check-box columns are narrow, but never so narrow that their title is cut.
    col->setWidth(std::max(c.width, titleFont.horizontalAdvance(title) + kTitleMargin));
    if (c.check) col->setCheckBoxes(true);
  }
  // Rows 50 px tall with word wrap let long message text wrap inside the 305 px column.
  DBGridEh1->tableView()->verticalHeader()->setDefaultSectionSize(50);
  DBGridEh1->tableView()->setWordWrap(true);
  layout->addWidget(DBGridEh1, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  BT_ok = new QPushButton(QStringLiteral("确定"), this);
  BT_ok->setObjectName(QStringLiteral("BT_ok"));
  BT_exit = new QPushButton(QStringLiteral("取消"), this);
  BT_exit->setObjectName(QStringLiteral("BT_exit"));
  buttons->addWidget(BT_ok);
  buttons->addWidget(BT_exit);
  layout->addLayout(buttons);
  // BT_okClick does nothing, so accept() alone ends the dialog with Accepted.
  connect(BT_ok, &QPushButton::clicked, this, [this] {
    BT_okClick();
    accept();
  });
  connect(BT_exit, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

Tcheckpost::~Tcheckpost() = default;

void Tcheckpost::Init(const std::vector<CheckMessage>& list) {
  // clearAll drops the rows of an earlier Init, so a second call replaces the list instead of
  // adding to it.
  messages->beginUpdate();
  messages->clearAll();
  bool blocking = false;
  for (const CheckMessage& m : list) {
    messages->append();
    messages->fieldByName(QStringLiteral("warnflag")).setValue(QStringLiteral("0"));
    messages->fieldByName(QStringLiteral("errorflag")).setValue(m.errorflag ? QStringLiteral("1") : QStringLiteral("0"));
    messages->fieldByName(QStringLiteral("infomessage")).setValue(m.infomessage.left(400));
    messages->post();
    // Once any message is an error, blocking stays true for the rest of the list.
    blocking = blocking || m.errorflag;
  }
  messages->endUpdate();
  if (!messages->isEmpty()) messages->first();
  // An empty list leaves 确定 enabled.
  BT_ok->setEnabled(!blocking);
}

int Tcheckpost::messageCount() const { return messages->recordCount(); }

std::function<void(Tcheckpost&)>& CheckpostReview::showHook() {
  // A function-local static shared by every review; it stays empty until a caller assigns it.
  static std::function<void(Tcheckpost&)> hook;
  return hook;
}

bool CheckpostReview::review(const std::vector<CheckMessage>& list) {
  Tcheckpost dialog(parent_);
  dialog.Init(list);
  // With no messages the dialog is never shown and the posting goes on.
  if (dialog.messageCount() == 0) return true;
  if (showHook()) {
    // Tests answer the dialog through its buttons while it is open.
    dialog.open();
    showHook()(dialog);
    // A hook that leaves the dialog open counts as a cancel, so review returns false.
    if (dialog.isVisible()) dialog.done(QDialog::Rejected);
    return dialog.result() == QDialog::Accepted;
  }
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace quorin
