// Opening a period and the period end on the fixture business: states, refusals, carried
// balances, all or nothing, and two processes closing the same period at once.
#include "engine/period_operations.h"
#include "periods/periods_fixture.h"
#include "platform/db/db_error.h"
#include "support/tool_run.h"
#include "support/test_backend.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace quorin::test {
namespace {

using Kind = RecordingUserPort::Kind;

// Rows come back as "stcode|matcode|cv1|prestock|stock", and an empty cv1 leaves an empty field,
// as in "S1|M1||15|9". Ordering by the three key columns lets each test compare against a fixed
// list.
QStringList stockOf(TempDatabase& db, const QString& periodid) {
  return db.rows(QStringLiteral("select stcode, matcode, cv1, prestock, stock from imatstbalance where periodid='") +
                 periodid + QStringLiteral("' order by stcode, matcode, cv1"));
}

TEST(PeriodEnd, CarriesNonZeroStockAndLedgerIntoTheNextPeriodAndClosesThePeriod) {
  PeriodsDb f;
  // A successful period end writes nothing to the user port. Only refusals and failures produce
  // entries there.
  EXPECT_EQ(periodend(f.ctx, QStringLiteral("张三"), QStringLiteral("2026-03")), PeriodOutcome::Done);
  EXPECT_TRUE(f.port.entries().empty());
  // S1/M1: carried 15, April out 6 -> 9 (the stale 999 replaced); S1/M1/A and S2/M3 are new
  // rows; S2/M2 6 carried unchanged; S1/M2 (0) is not carried; S2/M1 had nothing carried and
  // keeps only its April receipt of 7.
  EXPECT_EQ(stockOf(f.db, QStringLiteral("2026-04")),
            (QStringList{"S1|M1||15|9", "S1|M1|A|2|2", "S2|M1||0|7", "S2|M2||6|6", "S2|M3||4|4"}));
  // Ledger: A1 carried 100 + 30 - 10; A3 -20 new; A2 (0) not carried.
  EXPECT_EQ(f.db.rows(QStringLiteral("select acctcode, cv, cvvalue, prebalance, balance from fsubbalance "
                                     "where periodid='2026-04' order by acctcode")),
            (QStringList{"A1|||100|120", "A3|||-20|-20"}));
  // The period end closes March but leaves April at 未启用. Opening the next period is a separate
  // operation; OpeningAPeriodOpensItAndLogsTheUser covers it.
  EXPECT_EQ(f.db.rows(QStringLiteral("select periodid, state from gperiod where periodid in ('2026-03','2026-04') "
                                     "order by periodid")),
            (QStringList{"2026-03|已结账", "2026-04|未启用"}));
  // Exactly one log row is written, naming the user, the 结账 operation and the period that was
  // closed.
  EXPECT_EQ(f.db.rows(QStringLiteral("select username, doctype, periodid from log_gperiod")),
            QStringList{"张三|结账|2026-03"});
  // The period itself keeps its figures.
  EXPECT_EQ(stockOf(f.db, QStringLiteral("2026-03")).size(), 5);
}

TEST(PeriodEnd, DecemberCarriesIntoJanuaryOfTheNextYear) {
  PeriodsDb f;
  // 2026-12 is open in the fixture, so this period end runs. The next period is the following
  // January, and its only carried row is S1/M1 at 3.
  EXPECT_EQ(periodend(f.ctx, QStringLiteral("admin"), QStringLiteral("2026-12")), PeriodOutcome::Done);
  EXPECT_EQ(stockOf(f.db, QStringLiteral("2027-01")), QStringList{"S1|M1||3|3"});
  EXPECT_EQ(f.db.rows(QStringLiteral("select state from gperiod where periodid='2026-12'")), QStringList{"已结账"});
}

TEST(PeriodEnd, RunningItAgainOnTheNextPeriodKeepsExistingRows) {
  // Closing March twice is refused; the April rows made by the first run stay as they are.
  PeriodsDb f;
  ASSERT_EQ(periodend(f.ctx, QStringLiteral("admin"), QStringLiteral("2026-03")), PeriodOutcome::Done);
  // March is now 已结账, so the second call meets the same state check as any closed period and is
  // refused.
  EXPECT_EQ(periodend(f.ctx, QStringLiteral("admin"), QStringLiteral("2026-03")), PeriodOutcome::Refused);
  EXPECT_EQ(stockOf(f.db, QStringLiteral("2026-04")).size(), 5);
  // The log still has one row, so the refused run wrote no log entry.
  EXPECT_EQ(f.db.rows(QStringLiteral("select count(*) from log_gperiod")), QStringList{"1"});
}

// One refusal case. op picks sp_openperiod for "open" and periodend otherwise, and text is the
// exact warning expected.
struct Refusal {
  const char* op;       // "open" or "end"
  const char* periodid;
  const char* text;
};

TEST(PeriodOperations, RefusalsWarnUnderAttentionAndChangeNothing) {
  // The quote-bearing period id must be refused like an unknown period and change nothing, the
  // same as 2030-01.
  const Refusal cases[] = {
      {"end", "2026-04", "该期间不处于打开状态，不能结账！！"},   // 未启用
      {"end", "2026-02", "该期间不处于打开状态，不能结账！！"},   // 已结账
      {"end", "2030-01", "该期间不处于打开状态，不能结账！！"},   // no such period
      {"end", "2026-03' or '1'='1", "该期间不处于打开状态，不能结账！！"},
      {"open", "2026-03", "该期间不处于未未启用状态！"},           // already open
      {"open", "2026-02", "该期间不处于未未启用状态！"},
      {"open", "2031-05", "该期间不处于未未启用状态！"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(std::string(c.op) + " " + c.periodid);
    // Each case gets a fresh fixture, so one case cannot leave changes that the next case would
    // see.
    PeriodsDb f;
    const QStringList before = f.db.rows(QStringLiteral("select * from imatstbalance order by 1,2,3,4"));
    const QString periodid = QString::fromUtf8(c.periodid);
    const PeriodOutcome outcome = QLatin1String(c.op) == QLatin1String("open")
                                      ? sp_openperiod(f.ctx, QStringLiteral("admin"), periodid)
                                      : periodend(f.ctx, QStringLiteral("admin"), periodid);
    EXPECT_EQ(outcome, PeriodOutcome::Refused);
    // Exactly one port entry, a warning titled 注意, carries the refusal text.
    ASSERT_EQ(f.port.entries().size(), 1u);
    EXPECT_EQ(f.port.entries()[0].kind, Kind::Warning);
    EXPECT_EQ(f.port.entries()[0].text, QString::fromUtf8(c.text));
    EXPECT_EQ(f.port.entries()[0].title, QStringLiteral("注意"));
    EXPECT_EQ(f.db.rows(QStringLiteral("select * from imatstbalance order by 1,2,3,4")), before);
    EXPECT_EQ(f.db.rows(QStringLiteral("select count(*) from log_gperiod")), QStringList{"0"});
    // The four fixture periods keep their states, whichever operation was refused.
    EXPECT_EQ(f.db.rows(QStringLiteral("select periodid, state from gperiod order by 1")),
              (QStringList{"2026-02|已结账", "2026-03|打开", "2026-04|未启用", "2026-12|打开"}));
    // A refusal must not leave a transaction open on the shared connection.
    EXPECT_FALSE(f.db.conn().inTransaction());
  }
}

TEST(PeriodOperations, OpeningAPeriodOpensItAndLogsTheUser) {
  PeriodsDb f;
  EXPECT_EQ(sp_openperiod(f.ctx, QStringLiteral("李四"), QStringLiteral("2026-04")), PeriodOutcome::Done);
  EXPECT_TRUE(f.port.entries().empty());
  EXPECT_EQ(f.db.rows(QStringLiteral("select state from gperiod where periodid='2026-04'")), QStringList{"打开"});
  EXPECT_EQ(f.db.rows(QStringLiteral("select username, doctype, periodid from log_gperiod")),
            QStringList{"李四|打开|2026-04"});
  // Opened, it can be closed.
  EXPECT_EQ(periodend(f.ctx, QStringLiteral("李四"), QStringLiteral("2026-04")), PeriodOutcome::Done);
}

// The trigger aborts every insert into tempfsubbalance. The ledger carry-forward then fails after
// the stock carry has already run, and periodend throws DbError instead of returning an outcome.
TEST(PeriodEnd, AFailingStatementRollsEverythingBack) {
  PeriodsDb f;
  // The ledger's carry-forward fails after the stock has already been carried.
  f.db.conn().executeScript(QStringLiteral(
      "CREATE TRIGGER injected_failure BEFORE INSERT ON tempfsubbalance "
      "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
  const QStringList before = f.db.rows(QStringLiteral("select * from imatstbalance order by 1,2,3,4"));
  try {
    periodend(f.ctx, QStringLiteral("admin"), QStringLiteral("2026-03"));
    // Reached only if periodend returned normally, which counts as a test failure.
    ADD_FAILURE() << "the period end did not fail";
  } catch (const DbError& e) {
    EXPECT_TRUE(e.text().contains(QStringLiteral("injected failure"))) << e.text().toStdString();
  }
  // After the failure, all of these must be back as before: no open transaction, stock rows
  // unchanged, the work table empty, March still open, and no log row.
  EXPECT_FALSE(f.db.conn().inTransaction());
  EXPECT_EQ(f.db.rows(QStringLiteral("select * from imatstbalance order by 1,2,3,4")), before);
  EXPECT_EQ(f.db.rows(QStringLiteral("select count(*) from tempimatstbalance")), QStringList{"0"});
  EXPECT_EQ(f.db.rows(QStringLiteral("select state from gperiod where periodid='2026-03'")), QStringList{"打开"});
  EXPECT_EQ(f.db.rows(QStringLiteral("select count(*) from log_gperiod")), QStringList{"0"});
  // Mended, the same period end goes through.
  f.db.conn().executeScript(QStringLiteral("DROP TRIGGER injected_failure"));
  EXPECT_EQ(periodend(f.ctx, QStringLiteral("admin"), QStringLiteral("2026-03")), PeriodOutcome::Done);
  EXPECT_EQ(stockOf(f.db, QStringLiteral("2026-04")).first(), QStringLiteral("S1|M1||15|9"));
}

// Two tool processes end the same period at once, each under its own --user.
TEST(PeriodEnd, TwoProcessesAtOnceCloseThePeriodOnce) {
  PeriodsDb f;
  QProcess a, b;
  const QStringList args{QStringLiteral("period"), f.db.path(), QStringLiteral("end"), QStringLiteral("2026-03")};
  a.start(toolPath(), args + QStringList{QStringLiteral("--user"), QStringLiteral("甲")});
  b.start(toolPath(), args + QStringList{QStringLiteral("--user"), QStringLiteral("乙")});
  ASSERT_TRUE(a.waitForFinished(60000));
  ASSERT_TRUE(b.waitForFinished(60000));
  // With one exit code 0 and one 1, the sum is 1. A sum of 0 would mean both closed the period,
  // and 2 would mean neither did.
  const int codes = a.exitCode() + b.exitCode();
  EXPECT_EQ(codes, 1) << "exit codes " << a.exitCode() << " and " << b.exitCode();
  // Whichever process exited with 1 is the refused one, and its stderr must hold the not-open
  // refusal.
  QProcess& refused = a.exitCode() == 1 ? a : b;
  EXPECT_EQ(QString::fromUtf8(refused.readAllStandardError()).trimmed(), QStringLiteral("该期间不处于打开状态，不能结账！！"));
  // Only one log row may exist, and the April rows must match a single run.
  EXPECT_EQ(f.db.rows(QStringLiteral("select doctype, periodid from log_gperiod")), QStringList{"结账|2026-03"});
  EXPECT_EQ(stockOf(f.db, QStringLiteral("2026-04")),
            (QStringList{"S1|M1||15|9", "S1|M1|A|2|2", "S2|M1||0|7", "S2|M2||6|6", "S2|M3||4|4"}));
}

}  // namespace
}  // namespace quorin::test
