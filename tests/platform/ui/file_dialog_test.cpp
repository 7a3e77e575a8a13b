// What the program's file dialogs and file lists do with the database this process has open:
// its file and the files beside it are known under any name, a dialog refuses them and stays
// open, and lists tell types and icons from names alone, Qt's own lists included.
#include "platform/db/connection.h"
#include "platform/db/open_database_files.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/name_only_icon_provider.h"
#include "window_picture.h"

#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <unistd.h>

namespace quorin::test {
namespace {

class OpenDatabase : public testing::Test {
 protected:
  void SetUp() override {
    dbPath = dir.filePath(QStringLiteral("data2000.db"));
    conn.open(dbPath, Connection::OpenMode::Create);
    conn.executeScript(QStringLiteral("create table t (x integer); insert into t values (1)"));
  }
  QString inFolder(const QString& name) const { return dir.filePath(name); }

  QTemporaryDir dir;
  QString dbPath;
  Connection conn;
};

TEST_F(OpenDatabase, ItsFileAndTheFilesBesideItAreKnownUnderAnyName) {
  ASSERT_EQ(::link(QFile::encodeName(dbPath).constData(), QFile::encodeName(inFolder("hard.db")).constData()), 0);
  ASSERT_TRUE(QFile::link(dbPath + QStringLiteral("-wal"), inFolder(QStringLiteral("soft-wal"))));
  QDir(dir.path()).mkdir(QStringLiteral("sub"));
  const struct {
    QString path;
    bool isDatabase;
  } cases[] = {
      {dbPath, true},
      {dbPath + QStringLiteral("-wal"), true},
      {dbPath + QStringLiteral("-shm"), true},
      {dbPath + QStringLiteral("-journal"), true},  // need not exist
      {inFolder(QStringLiteral("sub/../data2000.db")), true},
      {inFolder(QStringLiteral("hard.db")), true},
      {inFolder(QStringLiteral("soft-wal")), true},
      {inFolder(QStringLiteral("data2000.db.pdf")), false},
      {inFolder(QStringLiteral("data2000.xlsx")), false},
      {inFolder(QStringLiteral("sub/data2000.db")), false},
      {QString(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    EXPECT_EQ(isOpenDatabaseFile(c.path), c.isDatabase);
  }
  conn.close();
  EXPECT_FALSE(isOpenDatabaseFile(dbPath)) << "a closed database is an ordinary file again";
}

TEST_F(OpenDatabase, TheDialogRefusesTheDatabaseAndStaysOpen) {
  for (const QString& name : {QStringLiteral("data2000.db"), QStringLiteral("data2000.db-wal")}) {
    for (FileDialogPurpose purpose : {FileDialogPurpose::Save, FileDialogPurpose::Open}) {
      SCOPED_TRACE(name.toStdString());
      std::unique_ptr<ProgramFileDialog> dialog =
          makeFileDialog(nullptr, purpose, QStringLiteral("导出PDF"), QString(), inFolder(name));
      dialog->show();
      QString told;
      QTimer::singleShot(0, [&told] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          told = box->text();
          keepPicture(box, QStringLiteral("file_dialog_refusal"));
          box->accept();
        }
      });
      dialog->accept();
      EXPECT_EQ(told, openDatabaseFileRefusal(inFolder(name)));
      EXPECT_TRUE(dialog->isVisible());
      EXPECT_NE(dialog->result(), QDialog::Accepted);
    }
  }
  // Another name in the same folder is taken.
  std::unique_ptr<ProgramFileDialog> dialog = makeFileDialog(nullptr, FileDialogPurpose::Save, QStringLiteral("导出PDF"),
                                                             QString(), inFolder(QStringLiteral("销售出库单.pdf")));
  dialog->show();
  dialog->accept();
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(dialog->selectedFiles(), QStringList{inFolder(QStringLiteral("销售出库单.pdf"))});
}

TEST(NameOnlyIcons, TypesComeFromTheNameNotTheContent) {
  QTemporaryDir dir;
  auto write = [&](const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return QFileInfo(f.fileName());
  };
  const QByteArray pdf("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
  NameOnlyIconProvider* icons = NameOnlyIconProvider::shared();
  // A PDF's bytes under a name that says nothing are just a file of that ending.
  EXPECT_EQ(icons->type(write(QStringLiteral("data2000.db-wal"), pdf)), QStringLiteral("DB-WAL 文件"));
  EXPECT_EQ(icons->type(write(QStringLiteral("noending"), pdf)), QStringLiteral("文件"));
  // A known ending gives its type's name, whatever the bytes.
  const QString pdfType = icons->type(write(QStringLiteral("a.pdf"), QByteArray("not a pdf")));
  EXPECT_FALSE(pdfType.isEmpty());
  EXPECT_NE(pdfType, QStringLiteral("PDF 文件")) << "the type database knows .pdf";
  EXPECT_EQ(icons->type(QFileInfo(dir.path())), QStringLiteral("文件夹"));
  EXPECT_FALSE(icons->icon(QFileInfo(dir.path())).isNull());
  EXPECT_FALSE(icons->icon(write(QStringLiteral("x.bin"), pdf)).isNull());
}

TEST(FileListingGuard, ListsQtMakesForItselfGetNameOnlyIconsWhenShown) {
  guardFileListings(*qApp);
  EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
  // As Qt's print dialog does: a file-name box completing over a folder model of its own.
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* fileName = new QLineEdit(&window);
  layout->addWidget(fileName);
  auto* model = new QFileSystemModel(fileName);
  model->setRootPath(QDir::homePath());
  fileName->setCompleter(new QCompleter(model, fileName));
  EXPECT_NE(model->iconProvider(), NameOnlyIconProvider::shared());
  window.show();
  EXPECT_EQ(model->iconProvider(), NameOnlyIconProvider::shared());

  // And a plain QFileDialog, as Qt's own browse buttons make it.
  QFileDialog plain;
  plain.show();
  EXPECT_EQ(plain.iconProvider(), NameOnlyIconProvider::shared());
}

}  // namespace
}  // namespace quorin::test
