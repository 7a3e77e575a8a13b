// quorin-tool against hostile command lines on the demo business: a confirmation into a period
// already ended, passwords in database addresses, dates with something after them, values
// longer than their column, and an init killed half-way.
#include "support/tool_run.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace quorin::test {
namespace {

std::string s(const QString& text) { return text.toStdString(); }

// Each test gets its own copy of one demo database made for the suite.
class ToolArguments : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    templateDir_ = new QTemporaryDir;
    templatePath_ = templateDir_->filePath(QStringLiteral("demo.db"));
    init_ = runTool({QStringLiteral("init"), templatePath_, QStringLiteral("--demo")});
  }
  static void TearDownTestSuite() {
    delete templateDir_;
    templateDir_ = nullptr;
  }
  void SetUp() override {
    ASSERT_EQ(init_.exitCode, 0) << s(init_.err);
    db = dir.filePath(QStringLiteral("demo.db"));
    ASSERT_TRUE(QFile::copy(templatePath_, db));
  }
  QString sql(const QString& statement) { return runTool({QStringLiteral("sql"), db, statement}).out; }

  QTemporaryDir dir;
  QString db;
  static inline QTemporaryDir* templateDir_ = nullptr;
  static inline QString templatePath_;
  static inline ToolRun init_;
};

// The period is ended, then a document dated in it is confirmed: refused, and the closed
// period's closing stock still equals the next period's opening stock.
TEST_F(ToolArguments, ConfirmingIntoAnEndedPeriodIsRefused) {
  ToolRun r = runTool({QStringLiteral("period"), db, QStringLiteral("end"), QStringLiteral("2026-12")});
  ASSERT_EQ(r.exitCode, 0) << s(r.err);
  const QString balances = QStringLiteral(
      "select periodid, stcode, matcode, cv1, prestock, stock from imatstbalance order by 1, 2, 3, 4");
  const QString before = sql(balances);
  ASSERT_EQ(sql(QStringLiteral("select docstatus as s from imatdoc_h where doccode='RK00000006'")),
            QStringLiteral("s\n0\n"));

  r = runTool({QStringLiteral("confirm"), db, QStringLiteral("RK00000006"), QStringLiteral("--yes")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err.trimmed(), QStringLiteral("当前期间未打开"));
  EXPECT_EQ(sql(balances), before);
  EXPECT_EQ(sql(QStringLiteral("select docstatus as s from imatdoc_h where doccode='RK00000006'")),
            QStringLiteral("s\n0\n"));
  EXPECT_EQ(sql(QStringLiteral("select count(*) as n from imatstbalance a join imatstbalance b on "
                               "b.periodid='2027-01' and a.periodid='2026-12' and a.stcode=b.stcode and "
                               "a.matcode=b.matcode and a.cv1=b.cv1 and a.cv2=b.cv2 and a.cv3=b.cv3 and "
                               "a.cv4=b.cv4 and a.cv5=b.cv5 where a.stock<>b.prestock")),
            QStringLiteral("n\n0\n"));
}

// A password in a database address is refused before anything connects, and no message shows it.
TEST_F(ToolArguments, APasswordInAnAddressIsRefusedAndNeverPrinted) {
  const QString refusal = QStringLiteral("数据库地址中不能写密码：请用 PGPASSWORD、~/.pgpass 或服务文件提供密码");
  for (const QString& address : {
           QStringLiteral("POSTGRESQL://quorin:pw-4711@localhost/x"),
           QStringLiteral("Postgres://quorin:pw-4711@localhost/x"),
           QStringLiteral("postgresql://localhost/x?password=pw-4711"),
           QStringLiteral("host=localhost password=pw-4711 dbname=x"),
       }) {
    SCOPED_TRACE(s(address));
    for (const QStringList& args : {QStringList{QStringLiteral("sql"), address, QStringLiteral("select 1")},
                                    QStringList{QStringLiteral("init"), address},
                                    QStringList{QStringLiteral("copy"), db, address},
                                    QStringList{QStringLiteral("copy"), address, address}}) {
      const ToolRun r = runTool(args);
      EXPECT_NE(r.exitCode, 0) << s(args.join(u' '));
      EXPECT_FALSE(r.err.contains(QLatin1String("pw-4711"))) << s(r.err);
      EXPECT_FALSE(r.out.contains(QLatin1String("pw-4711"))) << s(r.out);
    }
    EXPECT_EQ(runTool({QStringLiteral("sql"), address, QStringLiteral("select 1")}).err.trimmed(), refusal);
    EXPECT_FALSE(QFile::exists(address));  // not taken for a file name either
  }
  for (const QString& name : QDir(dir.path()).entryList(QDir::Files))  // no file made of an address
    EXPECT_TRUE(name.startsWith(QLatin1String("demo.db"))) << s(name);
}

// A date parameter is a date, optionally followed by a time of day; anything else is refused.
TEST_F(ToolArguments, DateParametersWithTextAfterTheDateAreRefused) {
  const struct {
    const char* begindate;
    bool accepted;
  } cases[] = {
      {"2026-12-01", true},           {"2026-12-01 00:00:00", true}, {"2026-12-01T08:30", true},
      {"2026/12/01", true},           {"2026-12-01xyz", false},      {"2026-12-01'", false},
      {"2026-12-01 xyz", false},      {"2026-12-01 25:00", false},   {"2026-12-01 00:00:00'--", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.begindate);
    const ToolRun r = runTool({QStringLiteral("function"), db, QStringLiteral("8010"),
                               QStringLiteral("begindate=") + QString::fromUtf8(c.begindate),
                               QStringLiteral("enddate=2026-12-31")});
    if (c.accepted) {
      EXPECT_EQ(r.exitCode, 0) << s(r.err);
    } else {
      EXPECT_EQ(r.exitCode, 1);
      EXPECT_EQ(r.err.trimmed(),
                QStringLiteral("开始日期“") + QString::fromUtf8(c.begindate) + QStringLiteral("”不是有效的日期！"));
    }
  }
}

// Values longer than the column they name or fill are refused with the limit; nothing changes.
TEST_F(ToolArguments, ValuesLongerThanTheirColumnAreRefusedWithTheLimit) {
  const QString longName(100000, u'a');
  ToolRun r = runTool({QStringLiteral("confirm"), db, QStringLiteral("RK00000006"), QStringLiteral("--user"), longName,
                       QStringLiteral("--yes")});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err.trimmed(), QStringLiteral("--user 太长：100000 个字符，_sysuser.usercode 最多 20 个字符"));

  r = runTool({QStringLiteral("period"), db, QStringLiteral("end"), QStringLiteral("2026-12"), QStringLiteral("--user"),
               QString(21, QChar(0x5F20))});  // 21 x 张
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err.trimmed(), QStringLiteral("--user 太长：21 个字符，_sysuser.username 最多 20 个字符"));
  r = runTool({QStringLiteral("period"), db, QStringLiteral("end"), QStringLiteral("2026-12-2026-12")});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err.trimmed(), QStringLiteral("PERIODID 太长：15 个字符，gperiod.periodid 最多 7 个字符"));
  EXPECT_EQ(sql(QStringLiteral("select state from gperiod where periodid='2026-12'")), QStringLiteral("state\n打开\n"));
  EXPECT_EQ(sql(QStringLiteral("select count(*) as n from log_gperiod")), QStringLiteral("n\n0\n"));

  // At the limit it goes through.
  r = runTool({QStringLiteral("period"), db, QStringLiteral("end"), QStringLiteral("2026-12"), QStringLiteral("--user"),
               QString(20, QChar(0x5F20))});
  EXPECT_EQ(r.exitCode, 0) << s(r.err);
}

// init killed half-way leaves nothing under the database's name: the next init needs no --force.
TEST(ToolInit, AnInitKilledHalfWayLeavesNoFileBehindTheName) {
  QTemporaryDir dir;
  const QString db = dir.filePath(QStringLiteral("office.db"));
  for (int delayMs : {0, 50, 200}) {
    SCOPED_TRACE(delayMs);
    QProcess p;
    p.start(toolPath(), {QStringLiteral("init"), db, QStringLiteral("--demo")});
    ASSERT_TRUE(p.waitForStarted());
    // Until the database is being built (or the process is done), then a little longer.
    for (int i = 0; i < 500 && p.state() == QProcess::Running &&
                    QDir(dir.path()).entryList({QStringLiteral("office.db*")}, QDir::Files).isEmpty();
         ++i)
      QThread::msleep(10);
    QThread::msleep(delayMs);
    const bool killedEarly = p.state() == QProcess::Running;
    p.kill();
    p.waitForFinished(60000);
    if (killedEarly) {
      EXPECT_FALSE(QFile::exists(db));
    }
    QFile::remove(db);
  }
  const ToolRun r = runTool({QStringLiteral("init"), db});
  EXPECT_EQ(r.exitCode, 0) << s(r.err);
}

}  // namespace
}  // namespace quorin::test
