// quorin-tool confirm: exit codes, two processes confirming one document at once, and a
// process killed in the middle of a confirmation.
#include "documents_fixture.h"
#include "support/tool_run.h"
#include "support/test_backend.h"

#include <QElapsedTimer>
#include <QProcess>

namespace quorin::test {
namespace {

// Fixture over DocumentTest: it adds the user zs and runs quorin-tool confirm as a separate
// process against the fixture's database file, so each run sees only what earlier runs committed.
class ConfirmCommandTest : public DocumentTest {
 protected:
  ConfirmCommandTest() {
    // Every run passes --user zs; the log rows take the name 张三 from this row.
    db.conn().execute(QStringLiteral("insert into _sysuser (usercode, username) values ('zs', '张三')"));
  }
  // Builds "confirm <path> <code> --user zs" and appends any extra arguments, such as --yes, after
  // them.
  ToolRun confirmRun(const QString& code, const QStringList& more = {}) {
    return runTool(QStringList{QStringLiteral("confirm"), db.path(), code, QStringLiteral("--user"), QStringLiteral("zs")} + more);
  }
};

TEST_F(ConfirmCommandTest, ExitCodesAndWhatTheyLeave) {
  // Starting stock is 5 of M1 at S1. IN1 adds 2 (to 7), OUT1 takes 9 of those 7 and is blocked,
  // and OUT2 takes 1 at a price that draws the below-cost warning (7 to 6).
  db.conn().execute(QStringLiteral("insert into bal values ('2024-03', 'S1', 'M1', 5)"));
  addDocument(QStringLiteral("IN1"), 501, QStringLiteral("2024-03-04"), QStringLiteral("S1"), {{QStringLiteral("M1"), 2}});
  addDocument(QStringLiteral("OUT1"), 502, QStringLiteral("2024-03-04"), QStringLiteral("S1"), {{QStringLiteral("M1"), 9}}, 20);
  addDocument(QStringLiteral("OUT2"), 502, QStringLiteral("2024-03-04"), QStringLiteral("S1"), {{QStringLiteral("M1"), 1}}, 8);

  // An unknown code ends with exit code 1 and the message on standard error.
  ToolRun r = confirmRun(QStringLiteral("NOPE"));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err.trimmed(), QStringLiteral("单据 NOPE 不存在"));

  r = confirmRun(QStringLiteral("IN1"));
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(rows(QStringLiteral("select stock from bal")), QStringList{QStringLiteral("7")});
  EXPECT_EQ(rows(QStringLiteral("select username, event from log_doc_h")), QStringList{QStringLiteral("张三|确认")});

  // A second confirmation of IN1 is refused because its status is already 100.
  r = confirmRun(QStringLiteral("IN1"));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err.trimmed(), QStringLiteral("单据 IN1 已经确认"));

  r = confirmRun(QStringLiteral("OUT1"), {QStringLiteral("--yes")});  // 9 out of 7: blocking
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err.trimmed(), QStringLiteral("错误: 物料 M1 库存不足"));

  // Without --yes a warning counts as a refusal: exit code 1, and the stock is left at 7.
  r = confirmRun(QStringLiteral("OUT2"));  // below cost: a warning needs --yes
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.startsWith(QStringLiteral("报警: 物料 M1 低于成本\n"))) << r.err.toStdString();
  EXPECT_EQ(rows(QStringLiteral("select stock from bal")), QStringList{QStringLiteral("7")});
  r = confirmRun(QStringLiteral("OUT2"), {QStringLiteral("--yes")});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(rows(QStringLiteral("select stock from bal")), QStringList{QStringLiteral("6")});
  // Ordered by doccode (IN1, OUT1, OUT2): only the blocked OUT1 keeps status 0.
  EXPECT_EQ(rows(QStringLiteral("select docstatus from doc_h order by doccode")),
            (QStringList{QStringLiteral("100"), QStringLiteral("0"), QStringLiteral("100")}));

  // Without a document code the command exits with 2, not the 1 of a refused document.
  r = runTool({QStringLiteral("confirm"), db.path()});
  EXPECT_EQ(r.exitCode, 2);
}

TEST_F(ConfirmCommandTest, ADocumentOfAClosedPeriodIsRefused) {
  addDocument(QStringLiteral("IN1"), 501, QStringLiteral("2024-03-04"), QStringLiteral("S1"), {{QStringLiteral("M1"), 2}});
  db.conn().execute(QStringLiteral("update gperiod set state='已结账' where periodid='2024-03'"));
  // Even with --yes, a closed period refuses the document before any posting.
  const ToolRun r = confirmRun(QStringLiteral("IN1"), {QStringLiteral("--yes")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err.trimmed(), QStringLiteral("当前期间未打开"));
  EXPECT_TRUE(rows(QStringLiteral("select * from bal")).isEmpty());
  EXPECT_TRUE(rows(QStringLiteral("select * from log_doc_h")).isEmpty());
  // The status stays 0 and ct keeps the 2 that addDocument gave it, so nothing touched the header.
  EXPECT_EQ(rows(QStringLiteral("select docstatus, ct from doc_h")), QStringList{QStringLiteral("0|2")});
}

// Each round starts two processes on one fresh document at the same moment. The sorted exit codes
// must be one 0 and one 1, so exactly one of them posts it.
TEST_F(ConfirmCommandTest, TwoProcessesConfirmingOneDocumentPostItOnce) {
  for (int round = 0; round < 3; ++round) {
    const QString code = QStringLiteral("IN%1").arg(round);
    addDocument(code, 501, QStringLiteral("2024-03-04"), QStringLiteral("S1"), {{QStringLiteral("M1"), 2}, {QStringLiteral("M2"), 3}});
    QProcess a, b;
    const QStringList args{QStringLiteral("confirm"), db.path(), code, QStringLiteral("--user"), QStringLiteral("zs")};
    a.start(toolPath(), args);
    b.start(toolPath(), args);
    ASSERT_TRUE(a.waitForFinished(60000));
    ASSERT_TRUE(b.waitForFinished(60000));
    QList<int> codes{a.exitCode(), b.exitCode()};
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (QList<int>{0, 1})) << round;
  }
  EXPECT_EQ(rows(QStringLiteral("select matcode, stock from bal order by matcode")),
            (QStringList{QStringLiteral("M1|6"), QStringLiteral("M2|9")}));
  EXPECT_EQ(rows(QStringLiteral("select count(*) from log_doc_h where event='确认'")), QStringList{QStringLiteral("3")});
  EXPECT_EQ(rows(QStringLiteral("select count(*) from posted")), QStringList{QStringLiteral("6")});
}

TEST_F(ConfirmCommandTest, AProcessKilledDuringAConfirmationLeavesAllOrNothing) {
  // A slow step over many lines, so the kill lands while the steps run. (The counter starts as
  // a real: the legacy "+" of a column of unknown type is a real on the server.)
  db.conn().execute(QStringLiteral(
      "insert into _systransgroupdetail (transgroupcode, sortid, datatable, updatesql) values ('IN', 4, 'vline', "
      "'update bal set stock=stock+0 where matcode=''&matcode&'' and (with recursive c(x) as (select 1.0 union all "
      "select x+1 from c where x<3000) select count(*) from c) > 0')"));
  // 400 lines of quantity 1, each run through the slow step, so a whole posting leaves stock 400.
  QList<QPair<QString, double>> lines;
  for (int i = 0; i < 400; ++i) lines.append({QStringLiteral("M1"), 1});
  int sawNothing = 0, sawAll = 0;
  for (int round = 0; round < 4; ++round) {
    const QString code = QStringLiteral("K%1").arg(round);
    // Each round uses its own store S<round>, so the stock of one round does not mix with
    // another's.
    addDocument(code, 501, QStringLiteral("2024-03-04"), QStringLiteral("S%1").arg(round), lines);
    QProcess p;
    p.start(toolPath(), {QStringLiteral("confirm"), db.path(), code, QStringLiteral("--user"), QStringLiteral("zs")});
    ASSERT_TRUE(p.waitForStarted());
    // Rounds 0 to 2 wait 150, 300 and 450 ms before the kill. Round 3 kills at once, and the test
    // needs at least one round to leave nothing.
    QTest::qWait(round == 3 ? 0 : 150 + 150 * round);
    p.kill();
    p.waitForFinished(60000);
    const QString status = rows(QStringLiteral("select docstatus from doc_h where doccode='") + code + u'\'').value(0);
    const QStringList stock = rows(QStringLiteral("select stock from bal where stcode='S%1'").arg(round));
    const QStringList logged = rows(QStringLiteral("select count(*) from log_doc_h where doccode='") + code + u'\'');
    // Status 100 means the whole confirmation committed. Anything else must show no trace of it:
    // status 0, no balance row and no log row.
    if (status == QLatin1String("100")) {
      ++sawAll;
      EXPECT_EQ(stock, QStringList{QStringLiteral("400")}) << round;
      EXPECT_EQ(logged, QStringList{QStringLiteral("1")}) << round;
    } else {
      ++sawNothing;
      EXPECT_EQ(status, QStringLiteral("0")) << round;
      EXPECT_TRUE(stock.isEmpty()) << round;
      EXPECT_EQ(logged, QStringList{QStringLiteral("0")}) << round;
    }
  }
  EXPECT_GT(sawNothing, 0);
  // The database stays usable: a later confirmation of a killed document completes.
  port.answerNext(true);
  EXPECT_EQ(confirm(501, QStringLiteral("K3")), ConfirmResult::Confirmed);
  EXPECT_EQ(rows(QStringLiteral("select stock from bal where stcode='S3'")), QStringList{QStringLiteral("400")});
}

}  // namespace
}  // namespace quorin::test
