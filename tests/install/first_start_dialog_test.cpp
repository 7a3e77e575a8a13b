// The dialog before the first login: each of its three choices driven by clicks, what each
// leaves on disk, and that nothing is created unless the user asked for it.
#include "app/first_start_dialog.h"
#include "platform/db/connection.h"
#include "support/recording_user_port.h"
#include "support/temp_database.h"

#include <QCommandLinkButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace quorin::test {
namespace {

using Kind = RecordingUserPort::Kind;

// How many rows a statement counts in a database file.
int count(const QString& path, const QString& sql) {
  Connection conn;
  conn.open(path, Connection::OpenMode::ReadOnly);
  return conn.scalar(sql).toInt();
}

class FirstStartTest : public ::testing::Test {
 protected:
  // The per-user place on a first start: its folder does not exist yet.
  QString newPath() const { return tmp_.filePath(QStringLiteral("share/Quorin/data2000.db")); }
  QString folder() const { return tmp_.filePath(QStringLiteral("share/Quorin")); }

  void click(FirstStartDialog& dialog, QAbstractButton* button) {
    dialog.show();
    QTest::mouseClick(button, Qt::LeftButton);
  }

  QTemporaryDir tmp_;
  RecordingUserPort port_;
};

TEST_F(FirstStartTest, ShowsWhereANewDatabaseGoes) {
  FirstStartDialog dialog(newPath(), port_);
  EXPECT_TRUE(dialog.LB_place->text().contains(QDir::toNativeSeparators(newPath())));
  EXPECT_EQ(dialog.BT_empty->text(), QStringLiteral("新建空白公司数据库"));
  EXPECT_EQ(dialog.BT_demo->text(), QStringLiteral("新建演示数据库"));
  EXPECT_EQ(dialog.BT_open->text(), QStringLiteral("打开已有的数据库文件…"));
}

// Both create buttons make the folder and the file, say how to log in, and hand the new
// file to the login; only the demo button brings the demo business.
TEST_F(FirstStartTest, CreatesTheEmptyOrTheDemoDatabase) {
  for (const bool demo : {false, true}) {
    SCOPED_TRACE(demo ? "demo" : "empty");
    QDir(folder()).removeRecursively();
    port_.clear();
    FirstStartDialog dialog(newPath(), port_);
    click(dialog, demo ? dialog.BT_demo : dialog.BT_empty);

    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(dialog.databasePath(), newPath());
    ASSERT_TRUE(QFile::exists(newPath()));
    EXPECT_EQ(count(newPath(), QStringLiteral("select count(*) from _sysuser where usercode='admin'")), 1);
    const int forms = count(newPath(), QStringLiteral("select count(*) from gform"));
    if (demo) EXPECT_GT(forms, 0);
    else EXPECT_EQ(forms, 0);
    EXPECT_EQ(port_.texts(Kind::Message),
              QStringList{QStringLiteral("已创建数据库：") + QDir::toNativeSeparators(newPath()) +
                          QStringLiteral("\n请以用户 admin、空密码登录，然后在“设置—修改密码”中设置密码。")});
    EXPECT_TRUE(port_.texts(Kind::Error).isEmpty());
  }
}

// The third choice uses the file the user picks, where it is: nothing is copied or created,
// and the picked file is not changed.
TEST_F(FirstStartTest, OpensAnExistingDatabaseFile) {
  TempDatabase existing;
  existing.conn().close();
  QFile before(existing.path());
  ASSERT_TRUE(before.open(QIODevice::ReadOnly));
  const QByteArray bytes = before.readAll();
  before.close();

  FirstStartDialog dialog(newPath(), port_);
  port_.chooseNextFile(existing.path());
  click(dialog, dialog.BT_open);

  EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
  EXPECT_EQ(dialog.databasePath(), existing.path());
  EXPECT_EQ(port_.texts(Kind::OpenFile), QStringList{QStringLiteral("选择数据库文件")});
  EXPECT_TRUE(port_.texts(Kind::Error).isEmpty());
  EXPECT_FALSE(QDir(folder()).exists());
  QFile after(existing.path());
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), bytes);
}

// A file that is no database of the program is refused at once; cancelling the file dialog
// leaves the choice open. The dialog stays, nothing is chosen or created.
TEST_F(FirstStartTest, RefusesAFileThatIsNoDatabaseAndStaysOnCancel) {
  const QString text = tmp_.filePath(QStringLiteral("notes.db"));
  QFile f(text);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a database\n");
  f.close();
  TempDatabase otherProgram(QStringLiteral("create table t (x)"), /*withSchema=*/false);

  FirstStartDialog dialog(newPath(), port_);
  dialog.show();
  port_.chooseNextFile(text);
  QTest::mouseClick(dialog.BT_open, Qt::LeftButton);
  port_.chooseNextFile(otherProgram.path());
  QTest::mouseClick(dialog.BT_open, Qt::LeftButton);
  port_.chooseNextFile(QString());  // cancelled
  QTest::mouseClick(dialog.BT_open, Qt::LeftButton);

  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(dialog.databasePath().isEmpty());
  const QStringList errors = port_.texts(Kind::Error);
  ASSERT_EQ(errors.size(), 2);
  EXPECT_TRUE(errors[0].startsWith(QStringLiteral("所选文件不是可用的数据库：") + QDir::toNativeSeparators(text)))
      << errors[0].toStdString();
  EXPECT_TRUE(errors[1].contains(QStringLiteral("_sysuser"))) << errors[1].toStdString();
  EXPECT_FALSE(QDir(folder()).exists());
}

// Leaving the dialog chooses nothing and creates nothing, not even the folder.
TEST_F(FirstStartTest, ExitCreatesNothing) {
  FirstStartDialog dialog(newPath(), port_);
  click(dialog, dialog.BT_exit);
  EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
  EXPECT_TRUE(dialog.databasePath().isEmpty());
  EXPECT_FALSE(QDir(folder()).exists());
  EXPECT_TRUE(port_.texts().isEmpty());
}

// A file that appeared at the place after the dialog came up (another program, a second
// start) is never written over: the user is told and can choose again.
TEST_F(FirstStartTest, NeverReplacesAFileThatAppearedMeanwhile) {
  FirstStartDialog dialog(newPath(), port_);
  dialog.show();
  QDir().mkpath(folder());
  QFile other(newPath());
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write("someone else's data");
  other.close();

  QTest::mouseClick(dialog.BT_demo, Qt::LeftButton);

  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(dialog.databasePath().isEmpty());
  EXPECT_EQ(port_.texts(Kind::Error), QStringList{QStringLiteral("数据库文件已存在：") + newPath()});
  QFile check(newPath());
  ASSERT_TRUE(check.open(QIODevice::ReadOnly));
  EXPECT_EQ(check.readAll(), QByteArray("someone else's data"));
}

}  // namespace
}  // namespace quorin::test
