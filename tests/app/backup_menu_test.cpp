// 备份数据库 and 恢复数据库 in the main window's 设置 menu: the dialogs, the texts the user reads,
// and the files left behind; the restore itself once the session has let go of the database.
#include "app/database_backup_menu.h"
#include "app/main_form.h"
#include "app/session.h"
#include "app/shell_fixture.h"
#include "engine/new_database.h"
#include "support/qstring_print.h"
#include "support/recording_user_port.h"
#include "support/temp_database.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorin::test {
namespace {

using Kind = RecordingUserPort::Kind;

// Each test starts from a fresh temporary database holding one user beside the schema's own, and a
// session on it with an admin logged in; port records every dialog and text the session shows.
class BackupMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.conn().execute(QStringLiteral("insert into _sysuser (usercode, username) values ('zs', '张三')"));
    session = std::make_unique<Session>(port, db.path());
    templates = std::make_unique<RecordingTemplates>(session->registry());
    session->start(QStringLiteral("admin"), QStringLiteral("系统管理员"));
  }
  // Opens the given file read-only, so a backup can be counted without changing it.
  static qint64 usersIn(const QString& path) {
    Connection conn;
    conn.open(path, Connection::OpenMode::ReadOnly);
    return conn.scalar(QStringLiteral("select count(*) from _sysuser")).toLongLong();
  }

  TempDatabase db;
  RecordingUserPort port;
  QTemporaryDir elsewhere;
  std::unique_ptr<Session> session;
  std::unique_ptr<RecordingTemplates> templates;
};

TEST_F(BackupMenuTest, TheSettingsMenuOffersBackupAndRestoreBeforeExit) {
  QStringList items;
  for (QAction* a : session->mainform().ME_main->actions()) items << a->text();
  // The settings menu must hold exactly these four actions, in this order.
  EXPECT_EQ(items, (QStringList{"修改密码", "备份数据库", "恢复数据库", "退出"}));
}

TEST_F(BackupMenuTest, BackupWritesTheChosenFileAndSaysWhere) {
  const QString out = elsewhere.filePath(QStringLiteral("周末备份.db"));
  port.chooseNextFile(QString());  // cancelled: nothing happens
  session->mainform().N5->trigger();
  // A cancelled save records only the save dialog's own text and writes no file.
  EXPECT_EQ(port.texts(), QStringList{"备份数据库"});
  EXPECT_FALSE(QFile::exists(out));

  port.clear();
  port.chooseNextFile(out);
  session->mainform().N5->trigger();
  ASSERT_EQ(port.entries().size(), 2u);
  EXPECT_EQ(port.entries()[0].kind, Kind::SaveFile);
  EXPECT_EQ(port.entries()[1].kind, Kind::Message);
  // The confirmation names the written file in native separators, after a line break.
  EXPECT_EQ(port.entries()[1].text, QStringLiteral("数据库已备份到：\n") + QDir::toNativeSeparators(out));
  // Two users: the schema's admin and the one inserted in SetUp, so the backup is a full copy.
  EXPECT_EQ(usersIn(out), 2);
}

TEST_F(BackupMenuTest, RestoreProvesTheBackupAsksAndThenEndsTheProgram) {
  Tmainform& main = session->mainform();
  main.show();
  QSignalSpy closed(&main, &Tmainform::closed);
  QFile text(elsewhere.filePath(QStringLiteral("notes.txt")));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("不是数据库");
  text.close();
  // A plain text file is offered first; it must be refused with one error that names the backup
  // file and leave no restore pending.
  port.chooseNextFile(text.fileName());
  main.N6->trigger();
  ASSERT_EQ(port.texts(Kind::Error).size(), 1);
  EXPECT_TRUE(port.texts(Kind::Error).first().startsWith(QStringLiteral("备份文件“"))) << port.texts(Kind::Error).first().toStdString();
  EXPECT_TRUE(main.pendingRestore().isEmpty());

  const QString backup = elsewhere.filePath(QStringLiteral("good.db"));
  // A sound backup is made through the menu first, so the restore below has a real file to check.
  port.chooseNextFile(backup);
  main.N5->trigger();
  port.clear();
  port.chooseNextFile(backup);
  // Declining the question must leave nothing pending and the main window open.
  port.answerNext(false);
  main.N6->trigger();
  ASSERT_EQ(port.questions().size(), 1);
  EXPECT_TRUE(port.questions().first().startsWith(QStringLiteral("恢复数据库|用备份“") + QDir::toNativeSeparators(backup)))
      << port.questions().first().toStdString();
  // The question warns that the program closes before the restore.
  EXPECT_TRUE(port.questions().first().contains(QStringLiteral("恢复前程序会关闭")));
  EXPECT_TRUE(main.pendingRestore().isEmpty());
  EXPECT_EQ(closed.count(), 0);

  port.chooseNextFile(backup);
  port.answerNext(true);
  // Agreeing records the backup as pending and closes the main window once; the file swap itself
  // is left to restoreAfterSession, tested below.
  main.N6->trigger();
  EXPECT_EQ(main.pendingRestore(), backup);
  EXPECT_EQ(closed.count(), 1);
}

// The restore is tried twice: while another connection holds the database, where it must fail and
// leave the file as it was, then alone, where it must keep the old file beside it and bring in the
// backup's extra user.
TEST(RestoreAfterSession, ReplacesTheClosedDatabaseOrLeavesItAsItWas) {
  QTemporaryDir dir;
  const QString database = dir.filePath(QStringLiteral("data.db"));
  const QString backup = dir.filePath(QStringLiteral("backup.db"));
  createDatabase(database, DatabaseContent::Empty);
  createDatabase(backup, DatabaseContent::Empty);
  {
    Connection conn;
    conn.open(backup);
    conn.execute(QStringLiteral("insert into _sysuser (usercode, username) values ('zs', '张三')"));
  }
  RecordingUserPort port;
  {
    // Another user still works in it.
    Connection user;
    user.open(database);
    // Reading from the file puts the second connection to use before the restore is attempted.
    user.scalar(QStringLiteral("select count(*) from _sysuser"));
    restoreAfterSession(port, backup, database);
    ASSERT_EQ(port.texts(Kind::Error).size(), 1);
    EXPECT_TRUE(port.texts(Kind::Error).first().startsWith(QStringLiteral("恢复没有完成，数据库保持原样：\n")));
    EXPECT_TRUE(port.texts(Kind::Error).first().contains(QStringLiteral("正在被使用")));
  }
  port.clear();
  restoreAfterSession(port, backup, database);
  ASSERT_EQ(port.texts(Kind::Message).size(), 1) << port.texts().join(u'\n').toStdString();
  // Exactly one kept copy must match the before-restore name pattern; its full path is then
  // expected in the message.
  const QStringList kept = QDir(dir.path()).entryList({QStringLiteral("data.before-restore-*.db")});
  ASSERT_EQ(kept.size(), 1);
  EXPECT_EQ(port.texts(Kind::Message).first(),
            QStringLiteral("数据库已恢复。\n原来的数据库保存在：\n%1\n请重新打开程序。")
                .arg(QDir::toNativeSeparators(dir.filePath(kept.first()))));
  Connection restored;
  restored.open(database, Connection::OpenMode::ReadOnly);
  EXPECT_EQ(restored.scalar(QStringLiteral("select count(*) from _sysuser where usercode='zs'")).toLongLong(), 1);
}

}  // namespace
}  // namespace quorin::test
