// quorin-tool period and function, run as their own processes on the fixture business and on
// the demo business.
#include "periods/periods_fixture.h"
#include "support/tool_run.h"
#include "support/test_backend.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorin::test {
namespace {

TEST(PeriodCommand, OpensEndsAndReportsRefusals) {
  PeriodsDb f;
  const QString file = f.db.path();
  ToolRun open = runTool({"period", file, "open", "2026-04", "--user", "王五"});
  EXPECT_EQ(open.exitCode, 0) << open.err.toStdString();
  EXPECT_EQ(open.err, QString());
  ToolRun end = runTool({"period", file, "end", "2026-03"});
  EXPECT_EQ(end.exitCode, 0) << end.err.toStdString();
  ToolRun again = runTool({"period", file, "end", "2026-03"});
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_EQ(again.err.trimmed(), QStringLiteral("该期间不处于打开状态，不能结账！！"));
  ToolRun reopen = runTool({"period", file, "open", "2026-04"});
  EXPECT_EQ(reopen.exitCode, 1);
  EXPECT_EQ(reopen.err.trimmed(), QStringLiteral("该期间不处于未未启用状态！"));
  EXPECT_EQ(runTool({"period", file, "close", "2026-03"}).exitCode, 2);
  // The log has no order of its own (its times may tie): the two events by kind.
  EXPECT_EQ(f.db.rows(QStringLiteral("select username, doctype, periodid from log_gperiod order by doctype")),
            (QStringList{"王五|打开|2026-04", "quorin-tool|结账|2026-03"}));
}

TEST(FunctionCommand, PrintsTheResultLikeSqlAndDropsItsTables) {
  PeriodsDb f;
  ToolRun r = runTool({"function", f.db.path(), "8010", "begindate=2026-03-11", "enddate=2026-03-31", "stcode=S1"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  // The server folds the names a statement leaves unquoted to lower case; the program finds
  // fields by name without regard to case, so only the printed heading may differ. The rows
  // come in the work table's order, which the server does not keep: compared as a set.
  QStringList out8010 = r.out.split(u'\n', Qt::SkipEmptyParts);
  ASSERT_FALSE(out8010.isEmpty());
  EXPECT_EQ(out8010.takeFirst().toLower(),
            QStringLiteral("stcode\tmatcode\tuom\tcv1\tcv2\tcv3\tcv4\tcv5\tprestock\tindigit\toutdigit\tstock"));
  out8010.sort();
  EXPECT_EQ(out8010, (QStringList{QStringLiteral("S1\tM1\t吨\t\t\t\t\t\t12\t3\t0\t15"),
                                  QStringLiteral("S1\tM1\t吨\tA\t\t\t\t\t2\t0\t0\t2"),
                                  QStringLiteral("S1\tM2\t根\t\t\t\t\t\t0\t0\t0\t0")}));
  ToolRun lines = runTool({"function", f.db.path(), "8009", "begindate=2026-03-01", "enddate=2026-03-31",
                           "matgroup=G12"});
  ASSERT_EQ(lines.exitCode, 0) << lines.err.toStdString();
  const QStringList out = lines.out.split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(out.size(), 2);
  EXPECT_TRUE(out[0].startsWith(QStringLiteral("DocCode\tFormID\tDocType\t"), Qt::CaseInsensitive));
  EXPECT_TRUE(out[1].startsWith(QStringLiteral("CK1\t2003\t")));
  EXPECT_EQ(workTables(f.db), QStringList{});

  ToolRun bad = runTool({"function", f.db.path(), "8010", "begindate=2026-3-1", "enddate=31.3.2026"});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_EQ(bad.err.trimmed(), QStringLiteral("结束日期“31.3.2026”不是有效的日期！"));
  EXPECT_EQ(bad.out, QString());
  EXPECT_EQ(runTool({"function", f.db.path(), "103"}).exitCode, 1);
  EXPECT_EQ(workTables(f.db), QStringList{});
}

// The demo business: the stock balance of its whole life equals the sum of its confirmed
// document lines, whichever day the range starts on, and the period end of December carries
// exactly the non-zero closing stock into January.
TEST(DemoBusiness, StockBalanceAgreesWithConfirmedLinesAndThePeriodEnd) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("demo.db"));
  ASSERT_EQ(runTool({"init", file, "--demo"}).exitCode, 0);
  auto closing = [](const QString& out) {
    QStringList rows;
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts).mid(1)) {
      const QStringList c = line.split(u'\t');
      rows << c[0] + u'|' + c[1] + u'|' + c[11];
    }
    rows.sort();
    return rows;
  };
  ToolRun lines = runTool({"sql", file,
                           "select stcode, matcode, sum(case when h.FormID in (2002,2005) "
                           "then Digit else -Digit end) as k from imatdoc_h h join imatdoc_d d on d.DocCode=h.DocCode "
                           "where h.DocStatus=100 group by stcode, matcode order by 1"});
  ASSERT_EQ(lines.exitCode, 0) << lines.err.toStdString();
  QStringList expected = lines.out.split(u'\n', Qt::SkipEmptyParts).mid(1).replaceInStrings(QStringLiteral("\t"), QStringLiteral("|"));
  expected.sort();
  ASSERT_FALSE(expected.isEmpty());
  for (const char* begin : {"2026-10-01", "2026-11-15", "2026-12-01"}) {
    ToolRun r = runTool({"function", file, "8010", QStringLiteral("begindate=") + QLatin1String(begin),
                         "enddate=2026-12-31"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(closing(r.out), expected) << begin;
  }
  ASSERT_EQ(runTool({"period", file, "end", "2026-12"}).exitCode, 0);
  ToolRun january = runTool({"sql", file,
                             "select stcode, matcode, stock from imatstbalance "
                             "where periodid='2027-01' and prestock=stock order by 1"});
  QStringList carried = january.out.split(u'\n', Qt::SkipEmptyParts).mid(1).replaceInStrings(QStringLiteral("\t"), QStringLiteral("|"));
  carried.sort();
  QStringList nonZero;
  for (const QString& row : expected)
    if (!row.endsWith(QStringLiteral("|0"))) nonZero << row;
  EXPECT_EQ(carried, nonZero);
  EXPECT_EQ(runTool({"period", file, "open", "2027-01"}).exitCode, 0);
}

}  // namespace
}  // namespace quorin::test
