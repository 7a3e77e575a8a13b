// The file store: import → save → open gives back the very bytes, a remark alone keeps the
// file, link mode 1 opens at once without a window, unreadable files and failed saves are
// told, and stored names that would leave the folder are refused.
#include "headdetail_fixture.h"
#include "platform/db/open_database_files.h"

#include <QDir>
#include <QPushButton>
#include <QFile>
#include <QRandomGenerator>

namespace quorin::test {
namespace {

using Kind = RecordingUserPort::Kind;

Ttype24* asStore(QWidget* w) { return qobject_cast<Ttype24*>(w); }

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class FileStoreTest : public HeadDetailTest {
 protected:
  // A file with every byte value, NULs included, and some size.
  QString sampleFile(const QString& name, int size) {
    QByteArray bytes(size, '\0');
    QRandomGenerator gen(42);
    for (int i = 0; i < size; ++i) bytes[i] = char(i < 256 ? i : int(gen.bounded(256)));
    const QString path = QDir(disk.path()).filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  QString folder() const { return files.filePath(QStringLiteral("file")); }
  QTemporaryDir disk;  // where the user's own files are
};

TEST_F(FileStoreTest, ImportSaveOpenGivesBackTheSameBytes) {
  Ttype24* w = asStore(openAny(42, 24));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("文件查询"));
  // No stored file: a blank row, and opening does nothing.
  w->BT_open->trigger();
  EXPECT_TRUE(port.entries().empty());

  const QString source = sampleFile(QStringLiteral("合同 2024.pdf"), 300 * 1024);
  port.chooseNextFile(source);
  QTest::mouseClick(w->Button1, Qt::LeftButton);
  EXPECT_EQ(w->Edit1->text(), source);
  w->DBEdit2->setFocus();
  QTest::keyClicks(w->DBEdit2, QStringLiteral("signed"));
  QTest::keyClick(w->DBEdit2, Qt::Key_Tab);
  click(w, w->BT_save);
  EXPECT_EQ(port.texts(Kind::Message), QStringList());
  EXPECT_EQ(rows("select formid, filename, memo from sysfile"), QStringList{"42|合同 2024.pdf|signed"});
  EXPECT_EQ(w->LabelFile->text(), QStringLiteral("合同 2024.pdf"));
  EXPECT_FALSE(w->hasUnsavedChanges());
  paint(w, QStringLiteral("type24"));
  w->close();
  settle();

  // Another window reads the stored file and hands the written copy to the desktop.
  port.clear();
  Ttype24* again = asStore(openAny(42, 24));
  ASSERT_NE(again, nullptr);
  again->BT_open->trigger();
  const QString written = QDir(folder()).filePath(QStringLiteral("合同 2024.pdf"));
  ASSERT_EQ(port.texts(Kind::OpenWithSystem), QStringList{written});
  EXPECT_EQ(readAll(written), readAll(source));
  EXPECT_EQ(readAll(written).size(), 300 * 1024);

  // A remark alone keeps the file.
  again->DBEdit2->setFocus();
  again->DBEdit2->selectAll();
  QTest::keyClicks(again->DBEdit2, QStringLiteral("v2"));
  QTest::keyClick(again->DBEdit2, Qt::Key_Tab);
  click(again, again->BT_save);
  EXPECT_EQ(rows("select count(*), filename, memo from sysfile"), QStringList{"1|合同 2024.pdf|v2"});
  QFile::remove(written);
  port.clear();
  again->BT_open->trigger();
  EXPECT_EQ(readAll(written), readAll(source));
}

TEST_F(FileStoreTest, LinkModeOneOpensTheFileWithoutAWindow) {
  const QString source = sampleFile(QStringLiteral("plan.txt"), 1000);
  Ttype24* w = asStore(openAny(42, 24));
  ASSERT_NE(w, nullptr);
  port.chooseNextFile(source);
  w->Button1Click();
  w->BT_saveClick();
  w->close();
  settle();
  shell.added.clear();
  port.clear();

  FormRequest link;
  link.openedByLink = true;
  link.linkmode = 1;
  EXPECT_EQ(openAny(42, 24, link), nullptr);
  settle();
  EXPECT_TRUE(shell.added.isEmpty());
  EXPECT_EQ(port.texts(Kind::OpenWithSystem), QStringList{QDir(folder()).filePath(QStringLiteral("plan.txt"))});
  EXPECT_EQ(readAll(QDir(folder()).filePath(QStringLiteral("plan.txt"))), readAll(source));
}

TEST_F(FileStoreTest, UnreadableFilesAndFailedSavesAreTold) {
  Ttype24* w = asStore(openAny(43, 24));
  ASSERT_NE(w, nullptr);
  const QString missing = QDir(disk.path()).filePath(QStringLiteral("nothing.doc"));
  port.chooseNextFile(missing);
  w->Button1Click();
  ASSERT_EQ(port.texts(Kind::Error).size(), 1u);
  EXPECT_TRUE(port.texts(Kind::Error).first().startsWith(QStringLiteral("不能读取文件 ") + missing + u'：'));
  EXPECT_TRUE(w->Edit1->text().isEmpty());

  // Form 43 takes no files: the save fails, the user is told, the import stays.
  port.clear();
  port.chooseNextFile(sampleFile(QStringLiteral("x.bin"), 10));
  w->Button1Click();
  click(w, w->BT_save);
  EXPECT_EQ(port.texts(Kind::Message), QStringList{"更新失败"});
  EXPECT_EQ(rows("select count(*) from sysfile"), QStringList{"0"});
  EXPECT_TRUE(w->hasUnsavedChanges());
  EXPECT_FALSE(db.conn().inTransaction());
}

TEST_F(FileStoreTest, StoredNamesThatWouldLeaveTheFolderAreRefused) {
  const char* names[] = {"../evil.txt", "..", "/tmp/evil.txt", "C:\\evil.txt", "C:evil.txt",
                         "sub/evil.txt", "sub\\evil.txt", "evil.txt."};
  int formid = 500;
  for (const char* name : names) {
    db.conn().execute(QStringLiteral("insert into sysfile (formid, filename, filevalue) values (%1, %2, 'x')")
                          .arg(formid)
                          .arg(QLatin1Char('\'') + QString::fromLatin1(name) + QLatin1Char('\'')));
    port.clear();
    Ttype24* w = asStore(openAny(formid, 24));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->LabelFile->text(), QString::fromLatin1(name));
    w->BT_open->trigger();
    EXPECT_EQ(port.texts(Kind::Error), QStringList{Ttype24::badNameText(QString::fromLatin1(name))}) << name;
    EXPECT_TRUE(port.texts(Kind::OpenWithSystem).isEmpty()) << name;
    ++formid;
  }
  EXPECT_FALSE(QFile::exists(files.filePath(QStringLiteral("evil.txt"))));
  EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/evil.txt")));
  EXPECT_TRUE(QDir(folder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST_F(FileStoreTest, ACopyThatCannotBeReplacedIsTold) {
  db.conn().execute(QStringLiteral("insert into sysfile (formid, filename, filevalue) values (42, 'busy.doc', 'new')"));
  // Something that is no file already stands where the copy goes.
  ASSERT_TRUE(QDir().mkpath(QDir(folder()).filePath(QStringLiteral("busy.doc"))));
  Ttype24* w = asStore(openAny(42, 24));
  ASSERT_NE(w, nullptr);
  w->BT_open->trigger();
  EXPECT_EQ(port.texts(Kind::Message), QStringList{"请关闭已经打开的文件以获得新的版本"});
  EXPECT_TRUE(port.texts(Kind::OpenWithSystem).isEmpty());
}

TEST_F(FileStoreTest, StoredFilesGoToTheFolderOfTheServicesNeverBesideTheProgram) {
  db.conn().execute(QStringLiteral("insert into sysfile (formid, filename, filevalue) values (42, 'beside.txt', 'abc')"));
  // An installed program's folder cannot be written: nothing may be put there.
  const QString besideProgram =
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("file/beside.txt"));
  QFile::remove(besideProgram);
  Ttype24* w = asStore(openAny(42, 24));
  ASSERT_NE(w, nullptr);
  w->BT_open->trigger();
  const QString written = QDir(folder()).filePath(QStringLiteral("beside.txt"));
  EXPECT_EQ(port.texts(Kind::OpenWithSystem), QStringList{written});
  EXPECT_EQ(readAll(written), QByteArray("abc"));
  EXPECT_FALSE(QFile::exists(besideProgram));
}

TEST_F(FileStoreTest, AFolderThatCannotBeMadeIsToldByItsName) {
  // A plain file stands where the folder's parent should be: no one, root included, can make
  // the folder, as no one but root can in an installed program's folder.
  QFile blocker(QDir(disk.path()).filePath(QStringLiteral("blocker")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  services.fileFolder = QDir(disk.path()).filePath(QStringLiteral("blocker/file"));
  db.conn().execute(QStringLiteral("insert into sysfile (formid, filename, filevalue) values (42, 'a.txt', 'x')"));
  Ttype24* w = asStore(openAny(42, 24));
  ASSERT_NE(w, nullptr);
  w->BT_open->trigger();
  EXPECT_EQ(port.texts(Kind::Error), QStringList{Ttype24::folderText(services.fileFolder)});
  EXPECT_TRUE(port.texts(Kind::Message).isEmpty());
  EXPECT_TRUE(port.texts(Kind::OpenWithSystem).isEmpty());
}

TEST_F(FileStoreTest, TheOpenDatabaseIsNotImported) {
  if (db.conn().isServer()) GTEST_SKIP() << "the server's files are not ours";
  Ttype24* w = asStore(openAny(42, 24));
  ASSERT_NE(w, nullptr);
  // Reading it would open and close the file behind SQLite's locks.
  for (const QString& chosen : {db.path(), db.path() + QStringLiteral("-wal")}) {
    port.clear();
    port.chooseNextFile(chosen);
    w->Button1Click();
    EXPECT_EQ(port.texts(Kind::Warning), QStringList{openDatabaseFileRefusal(chosen)});
    EXPECT_TRUE(w->Edit1->text().isEmpty());
  }
  EXPECT_FALSE(w->hasUnsavedChanges());
}

}  // namespace
}  // namespace quorin::test
