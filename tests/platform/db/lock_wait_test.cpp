// Two connections on one file: the second writer waits while the first holds the write lock.
// Its observer hears of the wait after a moment, with who holds the file when the holder
// announced itself; the wait ends when the lock comes free, when the observer gives up or when
// the time is up, and each ending reaches the caller in the user's words, never SQLite's
// "database is locked", with nothing written.
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/lock_wait.h"
#include "platform/db/work_notice.h"
#include "support/recording_lock_wait_observer.h"
#include "support/temp_database.h"
#include "support/test_backend.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QSysInfo>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace quorin::test {
namespace {

class LockWaitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QUORIN_EMBEDDED_ONLY("the server's own lock waits are not observed");
    db = std::make_unique<TempDatabase>(
        QStringLiteral("create table stock (code varchar(10) primary key, qty integer);"
                       "insert into stock values ('A', 1);"));
    holder.open(db->path());
    waiter.open(db->path());
    setLockWaitObserver(waiter, &observer);
  }

  // The holder takes the file's write lock and keeps it until the test lets go.
  void holdTheFile() {
    holder.beginTrans();
    holder.execute(QStringLiteral("update stock set qty=2"));
  }

  // The waiter's write; the error it ends with, or nullptr when it went through.
  std::unique_ptr<DbError> waiterWrites(int qty) {
    try {
      waiter.execute(QStringLiteral("update stock set qty=%1").arg(qty));
    } catch (const DbError& e) {
      return std::make_unique<DbError>(e);
    }
    return nullptr;
  }

  QString qty() { return db->rows(QStringLiteral("select qty from stock")).join(u','); }

  std::unique_ptr<TempDatabase> db;
  Connection holder;
  Connection waiter;
  RecordingLockWaitObserver observer;
};

TEST_F(LockWaitTest, CancellingEndsTheWaitInChineseAndWritesNothing) {
  const WorkNotice notice(holder, QStringLiteral("张三"), QStringLiteral("期末结账 2026-03"));
  holdTheFile();
  observer.decide = [](const LockWait& w) { return w.waitedMs < kLockWaitMomentMs + 300; };
  const auto error = waiterWrites(3);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->reason(), DbError::Reason::Other);
  EXPECT_EQ(error->text(), QStringLiteral("已取消等待另一用户，本次操作未作任何修改。"));
  EXPECT_FALSE(error->isTransient());  // nobody runs it again behind the user's back

  // Told after the moment, several times, each time who holds the file; then the end, once.
  ASSERT_GE(observer.waits.size(), 2u);
  EXPECT_GE(observer.waits.front().waitedMs, kLockWaitMomentMs);
  for (const LockWait& w : observer.waits) {
    ASSERT_TRUE(w.holder.has_value());
    EXPECT_EQ(w.holder->user, QStringLiteral("张三"));
    EXPECT_EQ(w.holder->work, QStringLiteral("期末结账 2026-03"));
    EXPECT_LE(std::abs(w.holder->started.secsTo(QDateTime::currentDateTime())), 60);
  }
  EXPECT_EQ(observer.ended, 1);

  holder.rollbackTrans();
  EXPECT_EQ(qty(), QStringLiteral("1"));
  // With the file free the same write goes through, and there is no wait to tell of.
  EXPECT_EQ(waiterWrites(4), nullptr);
  EXPECT_EQ(qty(), QStringLiteral("4"));
  EXPECT_EQ(observer.ended, 1);
}

TEST_F(LockWaitTest, ACancelledTransactionLeavesNoneOpen) {
  holdTheFile();
  observer.decide = [](const LockWait&) { return false; };
  try {
    waiter.beginTrans();
    ADD_FAILURE() << "the transaction began while another client held the file";
  } catch (const DbError& e) {
    EXPECT_EQ(e.reason(), DbError::Reason::Other);
  }
  EXPECT_EQ(waiter.transactionDepth(), 0);
  EXPECT_FALSE(waiter.inTransaction());
  holder.commitTrans();
  EXPECT_EQ(waiterWrites(5), nullptr);
  EXPECT_EQ(qty(), QStringLiteral("5"));
}

TEST_F(LockWaitTest, TimingOutSaysSoInChinese) {
  holdTheFile();
  Connection unobserved;  // as quorin-tool runs: nobody to tell
  unobserved.open(db->path());
  setLockWaitTimeout(unobserved, 300);
  setLockWaitTimeout(waiter, kLockWaitMomentMs + 300);
  struct Case {
    Connection* conn;
    const char* name;
  };
  for (const Case& c : {Case{&waiter, "observed"}, Case{&unobserved, "unobserved"}}) {
    SCOPED_TRACE(c.name);
    try {
      c.conn->execute(QStringLiteral("update stock set qty=6"));
      ADD_FAILURE() << "the write went through while another client held the file";
    } catch (const DbError& e) {
      EXPECT_EQ(e.reason(), DbError::Reason::Busy);
      EXPECT_EQ(e.text(), QStringLiteral("另一用户正在处理数据，等待超时，请稍后再试。"));
      EXPECT_FALSE(e.text().contains(QLatin1String("locked")));
    }
  }
  // No notice: the holder is not known.
  ASSERT_FALSE(observer.waits.empty());
  EXPECT_FALSE(observer.waits.back().holder.has_value());
  EXPECT_EQ(observer.ended, 1);
  holder.rollbackTrans();
  EXPECT_EQ(qty(), QStringLiteral("1"));
}

TEST_F(LockWaitTest, TheWaitEndsWhenTheHolderIsDone) {
  holdTheFile();
  observer.decide = [this](const LockWait&) {
    if (holder.inTransaction()) holder.commitTrans();  // another connection: allowed here
    return true;
  };
  EXPECT_EQ(waiterWrites(7), nullptr);
  EXPECT_EQ(observer.ended, 1);
  EXPECT_EQ(qty(), QStringLiteral("7"));
}

TEST_F(LockWaitTest, TheObserverCannotUseTheWaitingConnection) {
  holdTheFile();
  QString refused;
  observer.decide = [&](const LockWait&) {
    try {
      waiter.scalar(QStringLiteral("select qty from stock"));
    } catch (const DbError& e) {
      refused = e.text();
    }
    return false;
  };
  EXPECT_NE(waiterWrites(8), nullptr);
  EXPECT_EQ(refused, QStringLiteral("正在等待另一用户，不能同时执行其他语句"));
  holder.rollbackTrans();
}

TEST_F(LockWaitTest, OwnAndLeftBehindNoticesAreNotTheHolder) {
  // A notice of a process of this computer that has ended, and one of the waiter itself.
  QProcess ended;
  ended.start(QStringLiteral("true"), {});
  ASSERT_TRUE(ended.waitForStarted());
  const qint64 deadPid = ended.processId();
  ASSERT_TRUE(ended.waitForFinished());
  {
    const WorkNotice own(waiter, QStringLiteral("李四"), QStringLiteral("期末结账 2026-04"));
    db->conn().execute(QStringLiteral("insert into _sysworknotice (noticeid, client, username, work, started, host, pid) "
                                      "values ('x', 'gone', '王五', '期末结账 2026-02', '2026-01-01 08:00:00', :host, :pid)"),
                       {{QStringLiteral("host"), QSysInfo::machineHostName()}, {QStringLiteral("pid"), deadPid}});
    holdTheFile();
    observer.decide = [](const LockWait&) { return false; };
    EXPECT_NE(waiterWrites(9), nullptr);
    ASSERT_EQ(observer.waits.size(), 1u);
    EXPECT_FALSE(observer.waits[0].holder.has_value());
    holder.rollbackTrans();
  }
  // The waiter's own notice went with its work; the next notice written here clears the one
  // left behind.
  EXPECT_EQ(db->rows(QStringLiteral("select username from _sysworknotice")), QStringList{QStringLiteral("王五")});
  {
    const WorkNotice next(holder, QStringLiteral("赵六"), QStringLiteral("期末结账 2026-05"));
    EXPECT_EQ(db->rows(QStringLiteral("select username from _sysworknotice")), QStringList{QStringLiteral("赵六")});
  }
  EXPECT_EQ(db->rows(QStringLiteral("select count(*) from _sysworknotice")), QStringList{QStringLiteral("0")});
}

}  // namespace
}  // namespace quorin::test
