// Another user writing to the file while a period end runs: the write waits, and its user is
// told who is closing which period (the period end announces itself before it begins); giving
// up leaves nothing written, and the period end comes out as it would alone.
#include "engine/period_operations.h"
#include "engine/work_progress.h"
#include "periods/periods_fixture.h"
#include "platform/db/db_error.h"
#include "support/recording_lock_wait_observer.h"
#include "support/test_backend.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace quorin::test {
namespace {

// Runs a piece of work once, when the period end reaches the named step (inside its transaction).
struct AtStep : WorkProgress {
  QString name;
  std::function<void()> work;
  void step(const QString& text) override {
    if (text == name && work) std::exchange(work, nullptr)();
  }
};

TEST(PeriodEndWaiting, AnotherUsersWriteIsToldWhoIsClosingWhichPeriodAndCanGiveUp) {
  QUORIN_EMBEDDED_ONLY("the server's own lock waits are not observed");
  PeriodsDb f;
  Connection other;
  other.open(f.db.path());
  RecordingLockWaitObserver observer;
  observer.decide = [](const LockWait& w) { return w.waitedMs < kLockWaitMomentMs + 200; };
  setLockWaitObserver(other, &observer);

  std::unique_ptr<DbError> error;
  AtStep progress;
  progress.name = QStringLiteral("结转期末库存");
  progress.work = [&] {
    try {
      other.execute(QStringLiteral("update imatstbalance set stock=stock+100 where periodid='2026-03'"));
    } catch (const DbError& e) {
      error = std::make_unique<DbError>(e);
    }
  };
  ASSERT_EQ(periodend(f.ctx, QStringLiteral("张三"), QStringLiteral("2026-03"), &progress), PeriodOutcome::Done);

  ASSERT_NE(error, nullptr) << "the other user's write did not wait";
  EXPECT_EQ(error->reason(), DbError::Reason::Other);
  EXPECT_EQ(error->text(), lockWaitCancelledText());
  ASSERT_FALSE(observer.waits.empty());
  ASSERT_TRUE(observer.waits.front().holder.has_value());
  EXPECT_EQ(observer.waits.front().holder->user, QStringLiteral("张三"));
  EXPECT_EQ(observer.waits.front().holder->work, QStringLiteral("期末结账 2026-03"));
  EXPECT_EQ(observer.ended, 1);

  EXPECT_EQ(f.db.rows(QStringLiteral("select stcode, matcode, cv1, prestock, stock from imatstbalance "
                                     "where periodid='2026-04' order by stcode, matcode, cv1")),
            fixtureAprilStockAfterPeriodEnd());
  EXPECT_EQ(f.db.rows(QStringLiteral("select sum(stock) from imatstbalance where periodid='2026-03'")),
            QStringList{QStringLiteral("27")});
  // The notice went with the period end.
  EXPECT_EQ(f.db.rows(QStringLiteral("select count(*) from _sysworknotice")), QStringList{QStringLiteral("0")});
}

}  // namespace
}  // namespace quorin::test
