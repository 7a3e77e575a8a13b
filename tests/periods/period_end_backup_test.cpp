// The copy a period end takes first: into "backups" beside the database, before anything
// changed, only the newest automatic copies kept; none for a period end that will be refused,
// and none on a server (said so instead).
#include "engine/period_backup.h"
#include "periods/periods_fixture.h"
#include "support/qstring_print.h"
#include "support/test_backend.h"
#include "support/tool_run.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace quorin::test {
namespace {

// Sets an environment variable for the life of the object.
class ScopedSetting {
 public:
  ScopedSetting(const char* name, const QByteArray& value) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
    qputenv(name, value);
  }
  ~ScopedSetting() {
    if (had_) qputenv(name_, old_);
    else qunsetenv(name_);
  }

 private:
  const char* name_;
  QByteArray old_;
  bool had_;
};

QString stateIn(const QString& file, const QString& periodid) {
  Connection conn;
  conn.open(file, Connection::OpenMode::ReadOnly);
  return conn.scalar(QStringLiteral("select state from gperiod where periodid=:p"), {{"p", periodid}}).toString();
}

TEST(PeriodEndBackup, TheToolCopiesTheDatabaseBeforeThePeriodEndChangesIt) {
  QUORIN_EMBEDDED_ONLY("copies the database file");
  PeriodsDb f;
  const QDir backups(f.db.folder() + QStringLiteral("/backups"));
  const ToolRun end = runTool({"period", f.db.path(), "end", "2026-03"});
  ASSERT_EQ(end.exitCode, 0) << end.err.toStdString();
  const QStringList copies = backups.entryList(QDir::Files);
  ASSERT_EQ(copies.size(), 1) << copies.join(u' ').toStdString();
  EXPECT_TRUE(copies.first().startsWith(QStringLiteral("test-"))) << copies.first().toStdString();
  EXPECT_TRUE(copies.first().endsWith(QStringLiteral("-期末结账2026-03.db"))) << copies.first().toStdString();
  EXPECT_EQ(end.out.trimmed(), QStringLiteral("结账前已自动备份数据库：") + QDir::toNativeSeparators(backups.filePath(copies.first())));
  // The copy is the database as it was before: the period still open there, closed here.
  EXPECT_EQ(stateIn(backups.filePath(copies.first()), QStringLiteral("2026-03")), QStringLiteral("打开"));
  EXPECT_EQ(f.db.rows(QStringLiteral("select state from gperiod where periodid='2026-03'")), QStringList{"已结账"});
  // A refused period end makes no copy.
  EXPECT_EQ(runTool({"period", f.db.path(), "end", "2026-03"}).exitCode, 1);
  EXPECT_EQ(backups.entryList(QDir::Files).size(), 1);
}

TEST(PeriodEndBackup, OnlyTheNewestAutomaticCopiesAreKept) {
  QUORIN_EMBEDDED_ONLY("copies the database file");
  const ScopedSetting kept("QUORIN_BACKUPS_KEPT", "2");
  EXPECT_EQ(keptAutomaticBackups(), 2);
  PeriodsDb f;
  const QDir backups(f.db.folder() + QStringLiteral("/backups"));
  QDir().mkpath(backups.path());
  QFile mine(backups.filePath(QStringLiteral("test-我自己的备份.db")));
  ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
  mine.close();
  QStringList made;
  for (int day = 1; day <= 4; ++day) {
    const PeriodEndBackup b = backupBeforePeriodEnd(f.db.conn(), QStringLiteral("2026-03"), {},
                                                    QDateTime(QDate(2026, 3, day), QTime(18, 0)));
    ASSERT_FALSE(b.file.isEmpty());
    made << QFileInfo(b.file).fileName();
  }
  EXPECT_EQ(made.first(), QStringLiteral("test-20260301-180000-期末结账2026-03.db"));
  EXPECT_EQ(backups.entryList(QDir::Files, QDir::Name),
            (QStringList{made[2], made[3], QStringLiteral("test-我自己的备份.db")}));
  // Not an open period: nothing to copy.
  EXPECT_TRUE(backupBeforePeriodEnd(f.db.conn(), QStringLiteral("2026-04")).file.isEmpty());
  EXPECT_EQ(backups.entryList(QDir::Files).size(), 3);
}

TEST(PeriodEndBackup, AServerDatabaseIsNotCopiedAndTheUserIsToldWhy) {
  if (!onServer()) GTEST_SKIP() << "server only";
  PeriodsDb f;
  const PeriodEndBackup b = backupBeforePeriodEnd(f.db.conn(), QStringLiteral("2026-03"));
  EXPECT_TRUE(b.file.isEmpty());
  EXPECT_EQ(b.note, QStringLiteral("服务器数据库不在本机自动备份：请由服务器管理员用 pg_dump 定期备份。"));
  const ToolRun end = runTool({"period", f.db.path(), "end", "2026-03"});
  EXPECT_EQ(end.exitCode, 0) << end.err.toStdString();
  EXPECT_EQ(end.out.trimmed(), b.note);
}

}  // namespace
}  // namespace quorin::test
