// The program's file dialogs leave the database's locks alone. SQLite's locks on the file are
// the process's own: a dialog that opened a listed file to tell its type or icon, and closed
// it, dropped them, and another user's process then took the file for unused, checkpointed
// and removed the log the program still wrote to, so a commit was lost. Here the program
// (this process) keeps the database open while a dialog of every export and import lists the
// database's folder and completes a path typed through it; then a second process (quorin-tool)
// looks in and must leave the log in place, the program writes, the second process commits,
// the program closes, and both commits must be in the file.
#include "platform/db/connection.h"
#include "platform/ui/file_dialog.h"
#include "support/tool_run.h"
#include "window_picture.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace quorin::test {
namespace {

struct DialogCase {
  const char* name;
  FileDialogPurpose purpose;
  const char* caption;
  const char* filter;
  bool offeredInDatabaseFolder;  // else it opens beside it and the typed path goes through it
};

// The dialogs of the PDF export, the workbook export and the file import.
const DialogCase kDialogs[] = {
    {"pdf_export", FileDialogPurpose::Save, "导出PDF", "PDF 文件 (*.pdf)", true},
    {"workbook_export", FileDialogPurpose::Save, "另存为", "Excel 工作簿 (*.xlsx)", false},
    {"file_import", FileDialogPurpose::Open, "导入文件", "所有文件 (*)", true},
};

void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

class FileDialogLock : public testing::TestWithParam<DialogCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("data")));
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("exports")));
    dbFolder = root.filePath(QStringLiteral("data"));
    dbPath = QDir(dbFolder).filePath(QStringLiteral("data2000.db"));
    program.open(dbPath, Connection::OpenMode::Create);
    program.executeScript(QStringLiteral("create table note (id integer primary key, who text)"));
    program.execute(QStringLiteral("insert into note (who) values ('program before')"));
    ASSERT_TRUE(QFileInfo::exists(dbPath + QStringLiteral("-wal")));
  }

  // Shows the dialog the way an export shows it, lets it list the database's folder with
  // every type and icon, types a path through that folder until the completion offers the
  // log file, and closes it.
  void browseTheDatabaseFolder(const DialogCase& c) {
    const QString offered = c.offeredInDatabaseFolder ? dbFolder : root.filePath(QStringLiteral("exports"));
    std::unique_ptr<ProgramFileDialog> dialog =
        makeFileDialog(nullptr, c.purpose, QString::fromUtf8(c.caption), QString::fromUtf8(c.filter),
                       QDir(offered).filePath(QStringLiteral("报表.pdf")));
    dialog->setViewMode(QFileDialog::Detail);  // the type column too
    auto* model = dialog->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    auto folderLoaded = [&](const QString& folder) {
      return QTest::qWaitFor([&] {
        for (const QList<QVariant>& args : loaded)
          if (QDir(args.at(0).toString()) == QDir(folder)) return true;
        return false;
      });
    };
    if (c.offeredInDatabaseFolder) {
      ASSERT_TRUE(folderLoaded(dbFolder));
    }

    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setFocus();
    name->clear();
    QCompleter* completer = name->completer();
    ASSERT_NE(completer, nullptr);
    EXPECT_EQ(completer->model(), model) << "the completion reads through the dialog's own model";
    QTest::keyClicks(name, root.path() + QStringLiteral("/da"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return completer->completionCount() > 0; })) << "it offers the folder";
    QTest::keyClicks(name, QStringLiteral("ta/data2000.db-w"));
    ASSERT_TRUE(folderLoaded(dbFolder));
    QTest::keyClicks(name, QStringLiteral("al"));

    // Every entry of the folder with its type and icon, as the detail view shows them.
    const QModelIndex folder = model->index(dbFolder);
    for (int r = 0; r < model->rowCount(folder); ++r) {
      for (int col = 0; col < model->columnCount(folder); ++col) {
        model->data(model->index(r, col, folder), Qt::DisplayRole);
        model->data(model->index(r, col, folder), Qt::DecorationRole);
      }
    }
    QTest::qWait(100);
    keepPicture(dialog.get(), QStringLiteral("file_dialog_%1").arg(QString::fromUtf8(c.name)));
    dialog->reject();
  }

  QTemporaryDir root;
  QString dbFolder;
  QString dbPath;
  Connection program;
};

TEST_P(FileDialogLock, AnotherUsersCommitSurvivesTheProgramsNextWriteAndItsClose) {
  browseTheDatabaseFolder(GetParam());

  // Another user looks in from a second process. Were the program's locks gone, that process
  // would find itself alone on closing, checkpoint and remove the log the program writes to.
  const ToolRun look = runTool({QStringLiteral("sql"), dbPath, QStringLiteral("select 1")});
  ASSERT_EQ(look.exitCode, 0) << look.err.toStdString();
  EXPECT_TRUE(QFileInfo::exists(dbPath + QStringLiteral("-wal")))
      << "the other process removed the log: the program no longer held its lock";

  // The program writes, the other user commits, the program closes.
  EXPECT_NO_THROW(program.execute(QStringLiteral("insert into note (who) values ('program after')")));
  const ToolRun commit = runTool({QStringLiteral("sql"), dbPath,
                                  QStringLiteral("insert into note (who) values ('other user')")});
  ASSERT_EQ(commit.exitCode, 0) << commit.err.toStdString();
  program.close();

  Connection fresh;
  fresh.open(dbPath, Connection::OpenMode::ReadOnly);
  QStringList who;
  for (int id = 1; id <= 3; ++id)
    who << fresh.scalar(QStringLiteral("select who from note where id = %1").arg(id)).toString();
  EXPECT_EQ(who.join(QStringLiteral(" | ")).toStdString(), "program before | program after | other user")
      << "a commit was lost";
}

INSTANTIATE_TEST_SUITE_P(Exports, FileDialogLock, testing::ValuesIn(kDialogs),
                         [](const testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorin::test
