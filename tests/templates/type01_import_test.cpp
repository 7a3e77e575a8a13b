// 导入 in a list window: the dialog shows the mapping and the first rows, the rows go in by the
// rules of typing, and the list shows them afterwards; errors keep the table as it was.
#include "support/qstring_print.h"
#include "support/import_dialog_driving.h"
#include "type01_fixture.h"

#include <QComboBox>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>

namespace quorin::test {
namespace {

// Adds a temporary directory for the files to import. The directory is removed with the fixture.
class Type01ImportTest : public Type01Test {
 protected:
  // Always writes lines.csv, so a second call overwrites the first file. A failed open only marks
  // the test as failed, and the path is still returned.
  QString writeCsv(const QString& text) {
    const QString path = dir.filePath(QStringLiteral("lines.csv"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    return path;
  }
  QTemporaryDir dir;
};

TEST_F(Type01ImportTest, ImportShowsMappingAndPreviewThenTheListShowsTheNewRows) {
  Ttype01* w = open(12);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->import1->isVisible());
  // The import entry must come directly after the spreadsheet export entry in the print menu.
  EXPECT_EQ(w->printmenu->actions().indexOf(w->import1), w->printmenu->actions().indexOf(w->excle1) + 1);
  // Five header columns, one for each mapping row. The quoted "第二,行" stays one cell, and 无关
  // matches no field, so it is not imported.
  const QString path = writeCsv(QStringLiteral("物料编码,单价,数量,备注,无关\nA02,25,3,第一,x\nB02,3,10,\"第二,行\",y\n"));
  driveImportDialog(w->import1, [&](ImportDialog& d) {
    ASSERT_TRUE(d.openFile(path));
    auto* mapping = d.findChild<QTableWidget*>(QStringLiteral("mapping"));
    auto* preview = d.findChild<QTableWidget*>(QStringLiteral("preview"));
    ASSERT_EQ(mapping->rowCount(), 5);
    EXPECT_EQ(qobject_cast<QComboBox*>(mapping->cellWidget(0, 1))->currentText(), QStringLiteral("物料编码 (matcode)"));
    EXPECT_EQ(qobject_cast<QComboBox*>(mapping->cellWidget(4, 1))->currentText(), QStringLiteral("（不导入）"));
    EXPECT_EQ(preview->rowCount(), 2);
    EXPECT_EQ(preview->item(1, 3)->text(), QStringLiteral("第二,行"));
    // The user skips the memo column.
    qobject_cast<QComboBox*>(mapping->cellWidget(3, 1))->setCurrentIndex(0);
    // With memo skipped and 无关 unmatched, three columns remain: material code, price and quantity.
    EXPECT_EQ(d.plan().mappedCount(), 3);
    // A screenshot is saved only when the environment variable names a directory.
    if (!qEnvironmentVariableIsEmpty("QUORIN_SCREENSHOT_DIR"))
      d.grab().save(qEnvironmentVariable("QUORIN_SCREENSHOT_DIR") + QStringLiteral("/import_dialog.png"));
    const ImportResult r = d.runImport();
    EXPECT_EQ(r.written, 2);
    // Every import error turns into a test failure with its text.
    for (const ImportError& e : r.errors) ADD_FAILURE() << importErrorLine(e).toStdString();
  });
  EXPECT_EQ(port.texts(), QStringList{QStringLiteral("已导入 2 行。")});
  // Look-ups copied the names (the typed price after the code overrides the looked-up one),
  // the formula the amounts, the initial values the rest.
  EXPECT_EQ(db.rows(QStringLiteral("select matcode, matname, price, qty, amount, memo, createuser, status from line "
                                   "where matcode in ('A02', 'B02') order by matcode")),
            (QStringList{QStringLiteral("A02|钢板|25|3|75||张三|new"), QStringLiteral("B02|砂石|3|10|30||张三|new")}));
  // The two lines already there plus the two imported ones.
  EXPECT_EQ(w->client_hdtable->recordCount(), 4);
}

TEST_F(Type01ImportTest, ErrorsAreListedAndSavableAndNothingIsWritten) {
  Ttype01* w = open(12);
  ASSERT_NE(w, nullptr);
  const QString path = writeCsv(QStringLiteral("物料编码,数量\nA02,3\nZ99,x\n"));
  const QString errorsPath = dir.filePath(QStringLiteral("errors.xlsx"));
  driveImportDialog(w->import1, [&](ImportDialog& d) {
    ASSERT_TRUE(d.openFile(path));
    const ImportResult r = d.runImport();
    EXPECT_EQ(r.written, 0);
    auto* errors = d.findChild<QTableWidget*>(QStringLiteral("errors"));
    ASSERT_EQ(errors->rowCount(), 2);
    EXPECT_EQ(errors->item(0, 0)->text(), QStringLiteral("3"));
    EXPECT_EQ(errors->item(0, 1)->text(), QStringLiteral("物料编码"));
    EXPECT_EQ(errors->item(0, 2)->text(), QStringLiteral("“Z99”在物料中不存在"));
    EXPECT_EQ(errors->item(1, 2)->text(), QStringLiteral("“x”不是数字"));
    // The dialog stays open after errors, so the user can save the error list.
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.saveErrors(errorsPath));
    const std::optional<SheetTable> saved = readSpreadsheet(errorsPath, QString(), nullptr);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->cell(1, 2).text, QStringLiteral("“Z99”在物料中不存在"));
  });
  // The table still holds only its two lines, so no row went in.
  EXPECT_EQ(db.rows(QStringLiteral("select count(*) from line")), QStringList{QStringLiteral("2")});
  EXPECT_EQ(w->client_hdtable->recordCount(), 2);
}

TEST_F(Type01ImportTest, UnsavedChangesComeFirst) {
  Ttype01* w = open(12);
  ASSERT_NE(w, nullptr);
  // The edit is posted but not saved, which leaves a change pending in the client record set.
  w->client_hdtable->edit();
  w->client_hdtable->fieldByName(QStringLiteral("qty")).setValue(9);
  w->client_hdtable->post();
  w->import1->trigger();
  settle();
  EXPECT_EQ(port.texts(), QStringList{QStringLiteral("请先保存或取消修改，再导入。")});
  // Importing is refused before any dialog opens.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace quorin::test
