// The business invariants of the check, on the demo business: sound as it is shipped, and each
// invariant broken in turn (inside a transaction that is rolled back) is reported with its rows.
#include "engine/database_check.h"
#include "support/demo_business.h"
#include "support/temp_database.h"

#include <QSet>
#include <gtest/gtest.h>

namespace quorin::test {
namespace {

// Formats a report for failure messages: each finding as "[rule] text" with its rows below, then
// the notes.
QString describe(const CheckReport& report) {
  QStringList out;
  for (const CheckFinding& f : report.findings) out << u'[' + f.rule + QStringLiteral("] ") + f.text + u'\n' + f.rows.join(u'\n');
  out << report.notes;
  return out.join(u'\n');
}

class DatabaseCheck : public ::testing::Test {
 protected:
  // The demo database is built once and shared by the suite. Every case below rolls its changes
  // back, so each later test sees it as shipped.
  static void SetUpTestSuite() { demo = new TempDatabase(demoBusinessScript()); }
  static void TearDownTestSuite() {
    delete demo;
    demo = nullptr;
  }
  static TempDatabase* demo;
};
TempDatabase* DatabaseCheck::demo = nullptr;

TEST_F(DatabaseCheck, TheDemoBusinessIsSound) {
  const CheckReport report = checkDatabase(demo->conn());
  EXPECT_TRUE(report.sound()) << describe(report).toStdString();
  // No note may contain the phrase used for something left unverified.
  EXPECT_TRUE(report.notes.filter(QStringLiteral("未核对")).isEmpty()) << describe(report).toStdString();
}

TEST_F(DatabaseCheck, EachBrokenInvariantIsReportedWithItsRows) {
  struct Case {
    const char* what;
    const char* breaking;        // statements run before the check
    QSet<QString> rules;         // the rules that must report, and no other
    const char* rowText;         // a text one of the reported rows holds
  };
  // rowText follows each rule's row layout. For postedOnceRule that is code, status and the number
  // of confirmation log lines: CK00000010 at 100 with 0 lines. For counterRule it is code or
  // table, the highest value in use, and the counter.
  const Case cases[] = {
      {"a code two tables use",
       "insert into iorder_h (rowid, DocCode, FormID, DocDate, PeriodID, DocStatus, ct) "
       "values ('300140', 'RK00000001', 3001, '2026-12-01', '2026-12', 0, 1)",
       {uniqueCodeRule()}, "RK00000001\timatdoc_h"},
      {"a confirmed document never posted",
       "delete from log_imatdoc_h where doccode='CK00000010' and event='确认'", {postedOnceRule()}, "CK00000010\t100\t0"},
      {"a confirmed document posted twice",
       "insert into log_imatdoc_h (formid, doccode, event) values (2006, 'QC00000006', '确认')", {postedOnceRule()},
       "QC00000006\t100\t2"},
      {"an unconfirmed document posted",
       "insert into log_iorder_h (formid, doccode, event) values (3001, 'PO00000007', '确认')", {postedOnceRule()},
       "PO00000007\t0\t1"},
      {"a status taken back after posting: the stock and the log disagree with it",
       "update imatdoc_h set DocStatus=0 where DocCode='QC00000006'", {postedOnceRule(), balanceRule()},
       "QC00000006\t0\t1"},
      {"a document counter behind its codes", "update gdoctype set curcode=10 where formid=2003", {counterRule()},
       "CK00000012\t12\t10"},
      {"the row-id counter behind the rows", "update _sysParameters set nodeid=300100 where nodename='rowid'",
       {counterRule()}, "imatdoc_h\t300101\t300100"},
      {"a closing stock that is not opening plus movements",
       "update imatstbalance set stock=stock+1 where periodid='2026-12' and stcode='04' and matcode='0204001'",
       {balanceRule()}, "04\t0204001"},
      {"an opening stock that is not the closed period's closing",
       "update imatstbalance set prestock=prestock+5, stock=stock+5 where periodid='2026-12' and stcode='01' and "
       "matcode='0301001'",
       {balanceRule()}, "01\t0301001"},
      {"a carried stock row lost",
       "delete from imatstbalance where periodid='2026-12' and stcode='02' and matcode='0302001'", {balanceRule()},
       "02\t0302001"},
      {"a ledger balance that is not opening plus debit minus credit",
       "update fsubbalance set balance=balance+7 where periodid='2026-12' and acctcode='2202'", {balanceRule()}, "2202"},
  };
  Connection& conn = demo->conn();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    conn.beginTrans();
    CheckReport report;
    try {
      // The check runs inside the same transaction as the breaking statements, so it sees them.
      conn.executeScript(QString::fromUtf8(c.breaking));
      report = checkDatabase(conn);
    } catch (...) {
      // If the statements or the check throw, the transaction is rolled back before rethrowing, so
      // the shared database is not left broken for later cases.
      conn.rollbackTrans();
      throw;
    }
    conn.rollbackTrans();
    QSet<QString> rules;
    QStringList rows;
    for (const CheckFinding& f : report.findings) {
      rules.insert(f.rule);
      rows += f.rows;
    }
    // The sets must be equal: a missing rule and an extra rule both fail.
    EXPECT_EQ(rules, c.rules) << describe(report).toStdString();
    // At least one reported row must contain the expected text.
    EXPECT_FALSE(rows.filter(QString::fromUtf8(c.rowText)).isEmpty()) << describe(report).toStdString();
  }
  // Nothing of the cases stayed behind.
  EXPECT_TRUE(checkDatabase(conn).sound());
}

}  // namespace
}  // namespace quorin::test
