// The single-table list when saving meets other users: a database another connection holds
// locked, a row another user deleted; and where the keyboard goes after 增加 and after a
// required-field message, and the counter of an empty result.
#include "type01_fixture.h"

#include <QCursor>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include "platform/db/sqlite/sqlite_connection.h"
#include "platform/ui/lock_wait_box.h"
#include <sqlite3.h>

namespace quorin::test {
namespace {

using Kind = RecordingUserPort::Kind;

// Stands in for SQLite's waiting on a lock: notes what the user saw meanwhile and gives up at
// once instead of after the connection's timeout.
struct LockWait {
  int calls = 0;
  bool busyCursor = true;
  static int handler(void* self, int) {
    auto* wait = static_cast<LockWait*>(self);
    ++wait->calls;
    const QCursor* cursor = QApplication::overrideCursor();
    wait->busyCursor = wait->busyCursor && cursor != nullptr && cursor->shape() == Qt::WaitCursor;
    return 0;
  }
};

class Type01LockTest : public Type01Test {
 protected:
  // The user renames A01 to "pipe" while another user holds the database's write lock.
  Ttype01* editWhileAnotherUserWrites() {
    Ttype01* w = open(11);
    if (!w) return nullptr;
    focusCell(w, 0, "name");
    type(w, "pipe");
    key(w, Qt::Key_Tab);
    other.open(db.path());
    other.beginTrans();
    other.execute(QStringLiteral("update mat set price=11 where code='A02'"));
    return w;
  }
  Connection other;
};

TEST_F(Type01LockTest, ASaveThatMeetsALockShowsItIsBusyThenSaysWhyAndKeepsTheChanges) {
  Ttype01* w = editWhileAnotherUserWrites();
  ASSERT_NE(w, nullptr);
  LockWait wait;
  sqlite3_busy_handler(sqliteHandle(db.conn()), &LockWait::handler, &wait);

  click(w, w->BT_save);
  EXPECT_GT(wait.calls, 0);
  EXPECT_TRUE(wait.busyCursor);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // and not afterwards
  EXPECT_EQ(port.texts(Kind::Message),
            QStringList{QStringLiteral("更新失败：另一用户正在处理数据，等待超时，请稍后再试。")});
  EXPECT_EQ(w->client_hdtable->changeCount(), 1);
  EXPECT_EQ(text(w, 0, "name"), QStringLiteral("pipe"));

  // Once the other user is done, the same save goes through.
  other.commitTrans();
  port.clear();
  click(w, w->BT_save);
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
  EXPECT_EQ(rows("select name, price from mat where code in ('A01', 'A02') order by code"),
            (QStringList{QStringLiteral("pipe|10"), QStringLiteral("钢板|11")}));
}

TEST_F(Type01LockTest, ASaveThatWaitsForAnotherUserCanBeGivenUpInTheWaitBox) {
  Ttype01* w = editWhileAnotherUserWrites();
  ASSERT_NE(w, nullptr);
  LockWaitBox box;
  setLockWaitObserver(db.conn(), &box);
  // The user reads the box and presses its 取消.
  QString shown;
  QTimer press;
  QObject::connect(&press, &QTimer::timeout, [&] {
    QProgressDialog* dialog = box.dialog();
    if (!dialog || !dialog->isVisible()) return;
    shown = dialog->labelText();
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
      if (b->text() == QStringLiteral("取消")) b->click();
  });
  press.start(50);
  click(w, w->BT_save);
  press.stop();
  setLockWaitObserver(db.conn(), nullptr);

  EXPECT_TRUE(shown.startsWith(QStringLiteral("另一用户正在处理数据，请稍候…"))) << shown.toStdString();
  EXPECT_EQ(port.texts(Kind::Message),
            QStringList{QStringLiteral("更新失败：已取消等待另一用户，本次操作未作任何修改。")});
  EXPECT_EQ(box.dialog(), nullptr);
  EXPECT_EQ(w->client_hdtable->changeCount(), 1);
  other.rollbackTrans();
  EXPECT_EQ(rows("select name from mat where code='A01'"), QStringList{QStringLiteral("钢管")});
}

TEST_F(Type01Test, CancelAfterARefusedRowShowsWhatTheDatabaseHoldsNow) {
  Ttype01* w = open(11);
  ASSERT_NE(w, nullptr);
  // The user changes A01 and B01 while another user deletes A01 and renames B02.
  focusCell(w, 0, "name");
  type(w, "pipe");
  key(w, Qt::Key_Tab);
  focusCell(w, 2, "name");
  type(w, "cement");
  key(w, Qt::Key_Tab);
  db.conn().execute(QStringLiteral("delete from mat where code='A01'"));
  db.conn().execute(QStringLiteral("update mat set name='沙子' where code='B02'"));
  click(w, w->BT_save);
  EXPECT_EQ(port.texts(Kind::Warning),
            QStringList{Ttype01::refusedRowsWarning(1, QStringLiteral("记录已被其他用户修改或删除"))});
  EXPECT_EQ(w->client_hdtable->recordCount(), 5);

  // 取消 gives up the refused change: the row the database no longer has leaves the list,
  // and the list shows the table as it is now.
  focusCell(w, 2, "name");  // B01, saved
  click(w, w->BT_cancel);
  EXPECT_FALSE(w->hasUnsavedChanges());
  QStringList listed;
  for (int row = 0; row < w->client_hdtable->recordCount(); ++row)
    listed << text(w, row, "code") + u'|' + text(w, row, "name");
  EXPECT_EQ(listed, (QStringList{"A02|钢板", "B01|cement", "B02|沙子", "Q'1|撬棍"}));
  EXPECT_EQ(text(w, w->client_hdtable->currentRow(), "code"), QStringLiteral("B01"));
  EXPECT_EQ(w->Label1->text(), QStringLiteral("2 / 4"));

  // Without a refusal, 取消 only drops the changes, as it always has.
  db.conn().execute(QStringLiteral("insert into mat (rowid, code, name) values ('000009', 'C01', '新')"));
  focusCell(w, 0, "name");
  type(w, "plate");
  key(w, Qt::Key_Tab);
  click(w, w->BT_cancel);
  EXPECT_EQ(w->client_hdtable->recordCount(), 4);
  EXPECT_EQ(text(w, 0, "name"), QStringLiteral("钢板"));
}

TEST_F(Type01Test, AfterAddTheKeyboardIsInTheNewRowsFirstWritableCell) {
  // The line number is read-only here: the first writable column is the material code.
  db.conn().execute(QStringLiteral("update gfield set readonly=1 where formid=12 and fieldid='docitem'"));
  Ttype01* w = open(12);
  ASSERT_NE(w, nullptr);
  focusCell(w, 0, "qty");
  w->dbg1->tableView()->clearFocus();
  click(w, w->BT_ADD);
  EXPECT_EQ(QApplication::focusWidget(), w->dbg1->tableView());
  const QModelIndex current = w->dbg1->tableView()->currentIndex();
  EXPECT_EQ(current.row(), w->client_hdtable->currentRow());
  EXPECT_EQ(current.column(), columnOf(w, "matcode"));
  // What the user types goes there at once.
  type(w, "A02");
  key(w, Qt::Key_Tab);
  click(w, w->BT_save);
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
  EXPECT_EQ(rows("select matcode from line where docitem=3"), QStringList{"A02"});
}

TEST_F(Type01Test, AfterTheRequiredFieldMessageTheGridWaitsInTheEmptyCell) {
  Ttype01* w = open(11);
  ASSERT_NE(w, nullptr);
  click(w, w->BT_ADD);
  focusCell(w, w->client_hdtable->currentRow(), "price");
  type(w, "3");
  click(w, w->BT_save);  // straight from the editor: what it holds is saved too
  EXPECT_EQ(port.texts(Kind::Message), QStringList{QStringLiteral("物料编码是必录数据，没有录入")});
  EXPECT_EQ(QApplication::focusWidget(), w->dbg1->tableView());
  EXPECT_EQ(w->dbg1->tableView()->currentIndex(),
            w->dbg1->model()->index(w->client_hdtable->currentRow(), columnOf(w, "code")));
  type(w, "D01");
  port.clear();
  click(w, w->BT_save);
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
  EXPECT_EQ(rows("select code, price from mat where code='D01'"), QStringList{"D01|3"});
}

TEST_F(Type01Test, AQueryWithoutRowsCountsZeroOfZero) {
  Ttype01* w = open(11);
  ASSERT_NE(w, nullptr);
  click(w, w->BT_find);
  RecordSet& conditions = *w->client_querytable;
  conditions.append();
  conditions.fieldByName(QStringLiteral("joinflag")).setValue(QStringLiteral("与"));
  conditions.fieldByName(QStringLiteral("fieldid")).setValue(QStringLiteral("code"));
  conditions.fieldByName(QStringLiteral("conflag")).setValue(QStringLiteral("匹配"));
  conditions.fieldByName(QStringLiteral("fieldvalue")).setValue(QStringLiteral("ZZZ"));
  conditions.fieldByName(QStringLiteral("data_type")).setValue(QStringLiteral("varchar"));
  conditions.post();
  click(w, w->BT_find);
  EXPECT_EQ(w->client_hdtable->recordCount(), 0);
  EXPECT_EQ(w->Label1->text(), QStringLiteral("0 / 0"));
}

// 保存 while a price cell holds text that is no number: the user is told why, the cursor stays
// in the cell with the text to put right, and nothing is written; put right, it saves.
TEST_F(Type01Test, APriceHoldingNoNumberStopsTheSaveInItsCell) {
  Ttype01* w = open(11);
  ASSERT_NE(w, nullptr);
  focusCell(w, 0, "name");
  type(w, "pipe");
  key(w, Qt::Key_Tab);
  focusCell(w, 1, "price");
  type(w, "abc");
  for (int attempt = 0; attempt < 2; ++attempt) {
    port.clear();
    click(w, w->BT_save);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("“abc”不是有效的数值")});
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("abc"));
    EXPECT_EQ(w->dbg1->tableView()->currentIndex().row(), 1);
    EXPECT_EQ(w->dbg1->tableView()->currentIndex().column(), columnOf(w, "price"));
  }
  EXPECT_EQ(rows("select name, price from mat where code in ('A01', 'A02') order by code"),
            (QStringList{QStringLiteral("钢管|10"), QStringLiteral("钢板|20")}));

  qobject_cast<QLineEdit*>(QApplication::focusWidget())->clear();
  type(w, "21");
  port.clear();
  click(w, w->BT_save);
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
  EXPECT_EQ(rows("select name, price from mat where code in ('A01', 'A02') order by code"),
            (QStringList{QStringLiteral("pipe|10"), QStringLiteral("钢板|21")}));
}

}  // namespace
}  // namespace quorin::test
