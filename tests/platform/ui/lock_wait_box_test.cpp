// The box a user sees while a statement waits for another user's write on the file: what it
// says, that it blocks the other windows but not its own 取消, and that 取消 pressed while a
// real statement waits ends that statement with the Chinese text and nothing written.
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/ui/lock_wait_box.h"
#include "support/temp_database.h"
#include "support/test_backend.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace quorin::test {
namespace {

QPushButton* cancelButton(QProgressDialog* dialog) {
  for (QPushButton* b : dialog->findChildren<QPushButton*>())
    if (b->text() == QStringLiteral("取消")) return b;
  return nullptr;
}

QString labelText(QProgressDialog* dialog) {
  const auto labels = dialog->findChildren<QLabel*>();
  return labels.isEmpty() ? QString() : labels.front()->text();
}

TEST(LockWaitBox, SaysWhoIsWorkingOnWhatOrOnlyThatSomeoneIs) {
  const WorkHolder holder{QStringLiteral("张三"), QStringLiteral("期末结账 2026-03"),
                          QDateTime(QDate(2026, 12, 13), QTime(17, 2, 11))};
  EXPECT_EQ(LockWaitBox::describe(LockWait{2500, holder}),
            QStringLiteral("张三 正在进行“期末结账 2026-03”（17:02:11 开始），请稍候…\n已等待 2 秒"));
  EXPECT_EQ(LockWaitBox::describe(LockWait{400, std::nullopt}),
            QStringLiteral("另一用户正在处理数据，请稍候…\n已等待 0 秒"));
}

TEST(LockWaitBox, ShowsAModalBoxWhoseCancelEndsTheWait) {
  QWidget window;
  window.show();
  LockWaitBox box;
  EXPECT_EQ(box.dialog(), nullptr);
  ASSERT_TRUE(box.waiting(LockWait{500, std::nullopt}));
  QProgressDialog* dialog = box.dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("请稍候"));
  EXPECT_EQ(labelText(dialog), LockWaitBox::describe(LockWait{500, std::nullopt}));
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);

  // The next report updates the text; 取消 makes the one after it end the wait.
  EXPECT_TRUE(box.waiting(LockWait{1500, std::nullopt}));
  EXPECT_TRUE(labelText(dialog).endsWith(QStringLiteral("已等待 1 秒")));
  QPushButton* cancel = cancelButton(dialog);
  ASSERT_NE(cancel, nullptr);
  cancel->click();
  EXPECT_FALSE(box.waiting(LockWait{1600, std::nullopt}));

  box.waitEnded();
  EXPECT_EQ(box.dialog(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(LockWaitBox, CancelPressedWhileAStatementWaitsEndsItWithNothingWritten) {
  QUORIN_EMBEDDED_ONLY("the server's own lock waits are not observed");
  TempDatabase db(QStringLiteral("create table stock (code varchar(10) primary key, qty integer);"
                                 "insert into stock values ('A', 1);"));
  Connection holder;
  holder.open(db.path());
  holder.beginTrans();
  holder.execute(QStringLiteral("update stock set qty=2"));

  Connection waiter;
  waiter.open(db.path());
  LockWaitBox box;
  setLockWaitObserver(waiter, &box);
  // The user presses 取消 once the box is up; the window was painted meanwhile.
  bool boxWasUp = false;
  QTimer press;
  QObject::connect(&press, &QTimer::timeout, [&] {
    if (QProgressDialog* dialog = box.dialog(); dialog && dialog->isVisible()) {
      boxWasUp = true;
      cancelButton(dialog)->click();
    }
  });
  press.start(50);
  try {
    waiter.execute(QStringLiteral("update stock set qty=3"));
    ADD_FAILURE() << "the write went through while another client held the file";
  } catch (const DbError& e) {
    EXPECT_EQ(e.reason(), DbError::Reason::Other);
    EXPECT_EQ(e.text(), QStringLiteral("已取消等待另一用户，本次操作未作任何修改。"));
  }
  press.stop();
  EXPECT_TRUE(boxWasUp);
  EXPECT_EQ(box.dialog(), nullptr);
  holder.rollbackTrans();
  EXPECT_EQ(db.rows(QStringLiteral("select qty from stock")), QStringList{QStringLiteral("1")});
}

}  // namespace
}  // namespace quorin::test
