// 导入 in a document window: lines from a spreadsheet join the open document as lines added
// with 增加 would (line numbers, formulas, the header's sums) and 保存 writes them with it.
#include "document_window_fixture.h"
#include "support/qstring_print.h"
#include "support/import_dialog_driving.h"

#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>

namespace quorin::test {
namespace {

// The temporary directory holds the spreadsheet, and its files are removed with the directory when
// the test ends.
class DocumentImportTest : public DocumentWindowTest {
 protected:
  QTemporaryDir dir;
};

TEST_F(DocumentImportTest, LinesJoinTheDocumentAndAreSavedWithIt) {
  // Two existing lines, quantities 2 and 3, so an imported line becomes the third.
  addDocument(QStringLiteral("IN7"), 501, QStringLiteral("2024-03-04"), QStringLiteral("S1"),
              {{QStringLiteral("M1"), 2}, {QStringLiteral("M2"), 3}});
  Ttype05* w = openDocument(501, QStringLiteral("IN7"));
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->import1->isVisible());
  const QString path = dir.filePath(QStringLiteral("lines.csv"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Header row, then M3 and a row with no material; counting the header, the bad row is row 3.
  f.write(QStringLiteral("物料,数量,单价\nM3,4,2.5\n,1,1\n").toUtf8());
  f.close();

  // Run as it stands, the import rejects the whole file: nothing written, one error, no line
  // added. Once acceptedOnly is checked, the good row goes in on its own.
  driveImportDialog(w->import1, [&](ImportDialog& d) {
    ASSERT_TRUE(d.openFile(path));
    ImportResult r = d.runImport();
    EXPECT_EQ(r.written, 0);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].row, 3);
    EXPECT_EQ(r.errors[0].reason, QStringLiteral("物料是必录数据，没有录入"));
    EXPECT_EQ(w->client_dttable->recordCount(), 2);  // nothing added
    d.findChild<QCheckBox*>(QStringLiteral("acceptedOnly"))->setChecked(true);
    r = d.runImport();
    EXPECT_EQ(r.written, 1);
  });
  ASSERT_EQ(w->client_dttable->recordCount(), 3);
  click(w, w->BT_save);
  EXPECT_EQ(db.rows(QStringLiteral("select count(*) from doc_d where doccode='IN7'")), QStringList{QStringLiteral("3")});
  // docitem 3 follows the two existing lines, and total 10 = 4 × 2.5.
  EXPECT_EQ(db.rows(QStringLiteral("select docitem, digit, price, total from doc_d where doccode='IN7' and matcode='M3'")),
            QStringList{QStringLiteral("3|4|2.5|10")});
  // The header sum covers all three lines: 2 + 3 + 4 = 9.
  EXPECT_EQ(db.rows(QStringLiteral("select sumdigit from doc_h where doccode='IN7'")), QStringList{QStringLiteral("9")});
}

}  // namespace
}  // namespace quorin::test
