// quorin-tool backup, restore and check, run as their own processes: what each leaves on disk
// when it succeeds, and that a failure leaves nothing half done.
#include "engine/new_database.h"
#include "support/qstring_print.h"
#include "support/server_database.h"
#include "support/temp_database.h"
#include "support/test_backend.h"
#include "support/tool_run.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorin::test {
namespace {

// Damages the middle of a file the way a failing disk does: the file still opens as a database.
void damage(const QString& path) {
  // The file is opened ReadWrite, not WriteOnly, so it is not truncated. Only the 64 bytes from
  // the midpoint become 0xff; in a 40 000-byte file those are bytes 20 000 to 20 063. The start of
  // the file is untouched.
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  f.seek(f.size() / 2);
  f.write(QByteArray(64, '\xff'));
}

class BackupRestore : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test here starts the tool as a separate process, so without the binary the test is
    // skipped rather than failed.
    if (!QFile::exists(toolPath())) GTEST_SKIP() << "quorin-tool is not built";
  }
  // Every path resolves inside the fixture's QTemporaryDir, which is removed with the fixture, so
  // each test starts in an empty folder.
  QString file(const QString& name) const { return dir.filePath(name); }
  // A database file with the system schema and `rows` rows of its own in table t, closed again.
  QString makeDatabase(const QString& name, int rows) {
    const QString path = file(name);
    // The empty database brings the system schema. Table t is added afterwards, in a transaction
    // of its own.
    createDatabase(path, DatabaseContent::Empty);
    Connection conn;
    conn.open(path);
    conn.beginTrans();
    conn.execute(QStringLiteral("create table t (n integer, note text)"));
    // The recursive CTE yields 1..k, one row each. Every note is a long text, so 3000 rows fill
    // many pages and damage() lands on row data rather than on the header.
    conn.execute(QStringLiteral("with recursive c(n) as (select 1 union all select n+1 from c where n<:k) "
                                "insert into t select n, printf('第 %d 行的备注，写得长一些好占满几页', n) from c"),
                 {{"k", rows}});
    // The rows must be committed before the path is returned, because the tool reads the file from
    // another process once this connection is gone.
    conn.commitTrans();
    return path;
  }
  static qint64 rowsIn(const QString& path) {
    Connection conn;
    // Read-only, so counting rows never changes the file whose contents are being verified.
    conn.open(path, Connection::OpenMode::ReadOnly);
    return conn.scalar(QStringLiteral("select count(*) from t")).toLongLong();
  }
  // Used only in failure messages, to show every file the folder held.
  QStringList filesHere() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }

  QTemporaryDir dir;
};

TEST_F(BackupRestore, BackupWritesOneCompleteFileAndNeverOverAnother) {
  QUORIN_EMBEDDED_ONLY("copies a database file");
  const QString db = makeDatabase(QStringLiteral("data.db"), 3000);
  // The tool's exit code, standard output and standard error come back in the ToolRun.
  ToolRun r = runTool({"backup", db, file(QStringLiteral("copy.db"))});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  // The success line names the destination with native separators, so the expected text is built
  // the same way.
  EXPECT_EQ(r.out.trimmed(), QStringLiteral("已备份到 ") + QDir::toNativeSeparators(file(QStringLiteral("copy.db"))));
  EXPECT_EQ(rowsIn(file(QStringLiteral("copy.db"))), 3000);
  // An exit code of 0 from check means the copy is sound.
  EXPECT_EQ(runTool({"check", file(QStringLiteral("copy.db"))}).exitCode, 0);

  // A second backup to the same name, to the database itself, into a folder that is not there.
  const QByteArray before = [&] {
    // The first copy's bytes are kept so the three refused backups below can be shown to leave it
    // unchanged.
    QFile f(file(QStringLiteral("copy.db")));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  r = runTool({"backup", db, file(QStringLiteral("copy.db"))});
  // Exit code 1 is used for refused operations; a destination that already exists is never
  // overwritten.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.startsWith(QStringLiteral("文件已存在"))) << r.err.toStdString();
  // The destination here is the source database itself.
  r = runTool({"backup", db, db});
  EXPECT_EQ(r.exitCode, 1);
  // The parent folder does not exist, and the tool must not create it.
  r = runTool({"backup", db, file(QStringLiteral("nowhere/copy.db"))});
  EXPECT_EQ(r.exitCode, 1);
  // Exit code 2 means wrong usage: here the destination argument is missing.
  EXPECT_EQ(runTool({"backup", db}).exitCode, 2);
  QFile kept(file(QStringLiteral("copy.db")));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  // The copy is byte-for-byte identical to the one taken before the failed runs.
  EXPECT_EQ(kept.readAll(), before);
  // Nothing under way was left behind, and the copy carries no log of its own.
  EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*partial*")}).isEmpty()) << filesHere().join(u' ').toStdString();
  // The copy must stand alone, with no write-ahead log file next to it.
  EXPECT_FALSE(QFile::exists(file(QStringLiteral("copy.db-wal"))));
}

TEST_F(BackupRestore, RestoreRefusesWhatIsUnsafeAndKeepsWhatItReplaces) {
  QUORIN_EMBEDDED_ONLY("restores database files");
  // The live database has 10 rows and the backup 2500, so a row count always shows which file a
  // database came from.
  const QString live = makeDatabase(QStringLiteral("live.db"), 10);
  const QString backup = file(QStringLiteral("backup.db"));
  ASSERT_EQ(runTool({"backup", makeDatabase(QStringLiteral("older.db"), 2500), backup}).exitCode, 0);
  // Unsound backups: damaged pages, another program's database, no database at all.
  QFile::copy(backup, file(QStringLiteral("damaged.db")));
  damage(file(QStringLiteral("damaged.db")));
  {
    Connection other;
    // This file is created as a database with a single customers table and no system schema. The
    // enclosing braces close it before the tool runs.
    other.open(file(QStringLiteral("other.db")), Connection::OpenMode::Create);
    other.execute(QStringLiteral("create table customers (name text)"));
  }
  QFile text(file(QStringLiteral("notes.txt")));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("这不是数据库\n");
  text.close();

  // The err field holds only the beginning of standard error, since the tool's messages name the
  // file after it.
  const struct {
    const char* what;
    QStringList args;
    int exitCode;
    const char* err;  // how standard error begins
  } refused[] = {
      {"an existing database without --replace", {"restore", backup, live}, 1, "数据库文件已存在"},
      {"a damaged backup", {"restore", file("damaged.db"), live, "--replace"}, 1, "备份文件“"},
      {"another program's database", {"restore", file("other.db"), live, "--replace"}, 1, "备份文件“"},
      {"a text file", {"restore", file("notes.txt"), live, "--replace"}, 1, "备份文件“"},
      {"a backup that is not there", {"restore", file("none.db"), live, "--replace"}, 1, "备份文件“"},
      {"an unknown option", {"restore", backup, live, "--force"}, 2, "usage"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    const ToolRun r = runTool(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_TRUE(r.err.startsWith(QString::fromUtf8(c.err))) << r.err.toStdString();
    // After every refused restore, the live database still holds its 10 rows, so nothing was
    // partly replaced.
    EXPECT_EQ(rowsIn(live), 10);
  }
  // The four unsound backups share one message prefix. These two lines tell a damaged file from a
  // foreign one by a phrase further into the message.
  EXPECT_TRUE(runTool({"restore", file("damaged.db"), live, "--replace"}).err.contains(QStringLiteral("完整性检查未通过")));
  EXPECT_TRUE(runTool({"restore", file("other.db"), live, "--replace"}).err.contains(QStringLiteral("不是本程序的数据库")));

  // While the program (here: this process) has the database open, nothing is replaced.
  {
    Connection user;
    // This process keeping a connection open counts as the program using the database, and the
    // tool must notice that from outside.
    user.open(live);
    EXPECT_EQ(user.scalar(QStringLiteral("select count(*) from t")).toLongLong(), 10);
    const ToolRun r = runTool({"restore", backup, live, "--replace"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("正在被使用"))) << r.err.toStdString();
    // The open connection still sees the old 10 rows after the refusal.
    EXPECT_EQ(user.scalar(QStringLiteral("select count(*) from t")).toLongLong(), 10);
  }
  // A refused restore does not even make the copy of the old database.
  EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*before-restore*")}).isEmpty());

  // Replaced: the old database is kept beside it under a dated name.
  ToolRun r = runTool({"restore", backup, live, "--replace"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(rowsIn(live), 2500);
  // The old file is kept under the pattern live.before-restore-*.db. The glob matches any stamp,
  // and exactly one file must match because only one restore has succeeded.
  const QStringList keptFiles = QDir(dir.path()).entryList({QStringLiteral("live.before-restore-*.db")});
  ASSERT_EQ(keptFiles.size(), 1);
  // The kept file holds the old 10 rows, so it really is the replaced database.
  EXPECT_EQ(rowsIn(file(keptFiles.first())), 10);
  // Standard output names the kept file, so the user can find it.
  EXPECT_TRUE(r.out.contains(keptFiles.first())) << r.out.toStdString();
  EXPECT_EQ(runTool({"check", live}).exitCode, 0);

  // A new database: no --replace needed, nothing kept.
  r = runTool({"restore", backup, file(QStringLiteral("new.db"))});
  // new.db did not exist, so no --replace is needed.
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(rowsIn(file(QStringLiteral("new.db"))), 2500);
  // No temporary file from the restore or the backup is left in the folder.
  EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*restoring*"), QStringLiteral("*partial*")}).isEmpty());
}

TEST_F(BackupRestore, CheckPrintsEachFindingWithItsRowsAndExitsOneUnlessSound) {
  QUORIN_EMBEDDED_ONLY("damages a database file");
  const QString db = makeDatabase(QStringLiteral("data.db"), 3000);
  {
    Connection conn;
    conn.open(db);
    // Form 501 gets header table doc_h and log table log_doc_h, statuses 0 and 100, and a document
    // counter at 3 with flag IN. IN00000001 is at status 100 with one log line; IN00000002 is at 0
    // with none. The check below reports this as sound.
    conn.executeScript(QStringLiteral(
        "create table doc_h (doccode varchar(20), formid int, docstatus int);"
        "create table log_doc_h (doccode varchar(20), event varchar(10));"
        "insert into gform (formid, formname, hdtable, predocstatus, postdocstatus) values (501, '入库单', 'doc_h', 0, 100);"
        "insert into gdoctype (formid, codeflag, curcode) values (501, 'IN', 3);"
        "insert into doc_h values ('IN00000001', 501, 100), ('IN00000002', 501, 0);"
        "insert into log_doc_h values ('IN00000001', '确认');"));
  }
  ToolRun r = runTool({"check", db});
  EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
  // Of all output lines, exactly one carries the closing summary, and it is the no-problem one.
  EXPECT_EQ(r.out.split(u'\n').filter(QStringLiteral("检查完毕")), QStringList{QStringLiteral("检查完毕，没有发现问题")});

  {
    Connection conn;
    conn.open(db);
    // A second doc_h row reuses code IN00000001, now at status 0.
    conn.execute(QStringLiteral("insert into doc_h values ('IN00000001', 501, 0)"));
  }
  r = runTool({"check", db});
  EXPECT_EQ(r.exitCode, 1);
  // The finding lists each row that uses the code (code, table and form, tab-separated), so the
  // duplicated code appears twice.
  EXPECT_TRUE(r.out.startsWith(QStringLiteral("[单据编号唯一] 1 个单据编号不止一张单据在用\n"
                                               "    单据编号\t表\t窗体\n"
                                               "    IN00000001\tdoc_h\t501\n"
                                               "    IN00000001\tdoc_h\t501\n")))
      << r.out.toStdString();
  // The summary counts two findings, but only the uniqueness finding is checked word for word.
  EXPECT_TRUE(r.out.contains(QStringLiteral("检查完毕，发现 2 处问题"))) << r.out.toStdString();

  // Pages the disk damaged: the file's own check says so and the business checks wait.
  ASSERT_EQ(runTool({"backup", db, file(QStringLiteral("copy.db"))}).exitCode, 0);
  // The copy is damaged rather than data.db, so the database used above stays intact.
  damage(file(QStringLiteral("copy.db")));
  r = runTool({"check", file(QStringLiteral("copy.db"))});
  EXPECT_EQ(r.exitCode, 1);
  // The first finding is the file's own integrity check.
  EXPECT_TRUE(r.out.startsWith(QStringLiteral("[数据库完整性]"))) << r.out.toStdString();
  EXPECT_EQ(runTool({"check", file(QStringLiteral("none.db"))}).exitCode, 1);
  // A missing file fails the check with exit code 1; a missing argument is wrong usage, exit code
  // 2.
  EXPECT_EQ(runTool({"check"}).exitCode, 2);
}

TEST_F(BackupRestore, AServerDatabaseIsDumpedByPgDumpAndRestoredIntoAnEmptyOne) {
  if (!onServer()) GTEST_SKIP() << "server only: pg_dump and pg_restore";
  TempDatabase source(QStringLiteral("create table t (n integer, note text);"
                                     "insert into t values (1, '一'), (2, '二');"));
  ToolRun checked = runTool({"check", source.path()});
  EXPECT_EQ(checked.exitCode, 0) << checked.out.toStdString() << checked.err.toStdString();
  // For a server database, the page and index checks are left to the server and a note says so.
  EXPECT_TRUE(checked.out.contains(QStringLiteral("说明：服务器数据库的页面与索引由服务器自己维护"))) << checked.out.toStdString();
  const QString dump = file(QStringLiteral("server.dump"));
  ToolRun r = runTool({"backup", source.path(), dump});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("pg_dump"))) << r.out.toStdString();
  QFile f(dump);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // A pg_dump custom-format archive starts with this five-byte mark.
  EXPECT_EQ(f.read(5), QByteArray("PGDMP"));  // the custom format's mark
  EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*partial*")}).isEmpty());

  ServerAdmin admin;
  // The process id makes the name unique, so parallel runs do not collide.
  const QString name = QStringLiteral("quorin_restore_%1").arg(QCoreApplication::applicationPid());
  // Any leftover database of this name is dropped first so that the create does not fail.
  admin.run(QStringLiteral("drop database if exists %1 with (force)").arg(name));
  // Built from template0 in UTF8, the database is truly empty, with no objects copied from a local
  // template1.
  admin.run(QStringLiteral("create database %1 template template0 encoding 'UTF8'").arg(name));
  const QString target = uriWithDatabase(admin.baseUri(), name);
  r = runTool({"restore", dump, target});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  {
    Connection restored;
    restored.open(target);
    EXPECT_EQ(restored.scalar(QStringLiteral("select count(*) from t")).toLongLong(), 2);
    EXPECT_EQ(restored.scalar(QStringLiteral("select count(*) from gform")).toLongLong(),
              source.conn().scalar(QStringLiteral("select count(*) from gform")).toLongLong());
  }
  // Never into a database that holds tables, and never "replacing" one.
  r = runTool({"restore", dump, target});
  // The target now holds tables, so a second restore into it is refused.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.startsWith(QStringLiteral("数据库不是空的"))) << r.err.toStdString();
  // For a server database, --replace does not lift that refusal.
  EXPECT_EQ(runTool({"restore", dump, target, "--replace"}).exitCode, 1);
  admin.run(QStringLiteral("drop database if exists %1 with (force)").arg(name));
}

}  // namespace
}  // namespace quorin::test
