// The document window's lines as a user works them: 取消 on a line added or changed since the
// last save, a cell holding text its number field refuses when 保存 or 确认 is clicked, and
// the header's sums shown in their display format.
#include "document_window_fixture.h"

#include <QLineEdit>

namespace quorin::test {
namespace {

using Kind = RecordingUserPort::Kind;

class DocumentLinesTest : public DocumentWindowTest {
 protected:
  // A saved receipt with two lines (2 and 3 pieces) whose header holds their sum.
  Ttype05* openSavedReceipt() {
    addDocument(QStringLiteral("IN7"), 501, QStringLiteral("2024-03-04"), QStringLiteral("S1"),
                {{QStringLiteral("M1"), 2}, {QStringLiteral("M2"), 3}});
    db.conn().execute(QStringLiteral("update doc_h set sumdigit=5 where doccode='IN7'"));
    return openDocument(501, QStringLiteral("IN7"));
  }
  QString headerSum(Ttype05* w) { return w->client_hdtable->fieldByName(QStringLiteral("sumdigit")).asString(); }
  QString footerSum(Ttype05* w) {
    return w->dbg1->footerText(w->dbg1->columnIndex(w->dbg1->columnByFieldName(QStringLiteral("digit"))));
  }
  // Types into the cell and leaves the editor open, as a user who goes to the tool bar next.
  static void typeIntoCell(Ttype05* w, int row, const char* field, const QString& text) {
    focusCell(w, row, field);
    typeKeys(text);
  }
  // Each key to whatever holds the keyboard: the first one opens a cell's editor.
  static void typeKeys(const QString& text) {
    for (QChar ch : text) QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    QApplication::processEvents();
  }
  static QLineEdit* openCellEditor() { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }
};

// 增加, a material and Enter, a quantity, 取消 → 是, 保存: the added line goes, the header's
// sum is the lines' sum again, and the save stores the document as it was.
TEST_F(DocumentLinesTest, CancelTakesBackALineAddedSinceTheSave) {
  struct Case {
    const char* name;
    bool quantityStored;  // Tab stored the quantity, or its editor was still open
  };
  for (const Case& c : {Case{"quantity stored", true}, Case{"quantity still in its cell", false}}) {
    SCOPED_TRACE(c.name);
    for (const char* table : {"doc_h", "doc_d", "log_doc_h"})
      db.conn().execute(QStringLiteral("delete from ") + QLatin1String(table));
    Ttype05* w = openSavedReceipt();
    ASSERT_NE(w, nullptr);
    click(w, w->BT_ADD);
    typeKeys(QStringLiteral("M1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // posts the line
    QApplication::processEvents();
    if (c.quantityStored) {
      typeCell(w, 2, "digit", QStringLiteral("7"));
      EXPECT_EQ(headerSum(w), QStringLiteral("12"));
    } else {
      typeIntoCell(w, 2, "digit", QStringLiteral("7"));
    }
    port.answerNext(true);
    click(w, w->BT_cancel);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("是否取消单据")});
    EXPECT_EQ(w->client_dttable->recordCount(), 2);
    EXPECT_EQ(headerSum(w), QStringLiteral("5"));
    EXPECT_EQ(footerSum(w), QStringLiteral("5"));
    EXPECT_EQ(w->Label1->text(), QStringLiteral("2 / 2"));

    port.clear();
    click(w, w->BT_save);
    EXPECT_TRUE(port.texts().isEmpty()) << port.texts().join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("select doccode, docitem, matcode, digit from doc_d order by docitem")),
              (QStringList{QStringLiteral("IN7|1|M1|2"), QStringLiteral("IN7|2|M2|3")}));
    EXPECT_EQ(rows(QStringLiteral("select sumdigit, ct from doc_h")), QStringList{QStringLiteral("5|3")});
    port.clear();
    delete w;
  }
}

// A saved line whose quantity was changed goes back to the saved quantity; the other line's
// change stays, and the header's sum follows both.
TEST_F(DocumentLinesTest, CancelTakesBackTheCurrentLinesChangeOnly) {
  Ttype05* w = openSavedReceipt();
  ASSERT_NE(w, nullptr);
  typeCell(w, 0, "digit", QStringLiteral("4"));
  typeCell(w, 1, "digit", QStringLiteral("6"));
  EXPECT_EQ(headerSum(w), QStringLiteral("10"));
  port.answerNext(true);
  click(w, w->BT_cancel);
  EXPECT_EQ(w->client_dttable->text(1, w->client_dttable->fieldIndex(QStringLiteral("digit"))), QStringLiteral("3"));
  EXPECT_EQ(headerSum(w), QStringLiteral("7"));
  EXPECT_EQ(footerSum(w), QStringLiteral("7"));

  // 否 keeps everything as typed.
  port.answerNext(false);
  click(w, w->BT_cancel);
  EXPECT_EQ(headerSum(w), QStringLiteral("7"));
  click(w, w->BT_save);
  EXPECT_EQ(rows(QStringLiteral("select docitem, digit from doc_d order by docitem")),
            (QStringList{QStringLiteral("1|4"), QStringLiteral("2|3")}));
  EXPECT_EQ(rows(QStringLiteral("select sumdigit from doc_h")), QStringList{QStringLiteral("7")});
}

// 保存 and 确认 with "abc" in a quantity cell: the user is told why, the cursor stays in the
// cell with the text, nothing is written. Put right, the same click saves.
TEST_F(DocumentLinesTest, ACellHoldingNoNumberStopsSaveAndConfirmWithItsMessage) {
  Ttype05* w = openSavedReceipt();
  ASSERT_NE(w, nullptr);
  QTableView* view = w->dbg1->tableView();
  const int digitColumn = w->dbg1->columnIndex(w->dbg1->columnByFieldName(QStringLiteral("digit")));
  for (QAction* button : {w->BT_save, w->BT_postdata}) {
    SCOPED_TRACE(button->text().toStdString());
    typeIntoCell(w, 1, "digit", QStringLiteral("abc"));
    for (int attempt = 0; attempt < 2; ++attempt) {
      port.clear();
      click(w, button);
      ASSERT_EQ(port.texts(), QStringList{QStringLiteral("“abc”不是有效的数值")});
      EXPECT_EQ(port.entries().front().kind, Kind::Error);
      QLineEdit* editor = openCellEditor();
      ASSERT_NE(editor, nullptr);
      EXPECT_TRUE(view->isAncestorOf(editor));
      EXPECT_EQ(editor->text(), QStringLiteral("abc"));
      EXPECT_EQ(view->currentIndex().row(), 1);
      EXPECT_EQ(view->currentIndex().column(), digitColumn);
    }
    EXPECT_TRUE(rows(QStringLiteral("select * from log_doc_h")).isEmpty());
    EXPECT_EQ(rows(QStringLiteral("select ct, docstatus from doc_h")), QStringList{QStringLiteral("2|0")});
    openCellEditor()->clear();
    QTest::keyClick(openCellEditor(), Qt::Key_3);
  }
  port.clear();
  click(w, w->BT_save);
  EXPECT_TRUE(port.texts().isEmpty()) << port.texts().join(u'\n').toStdString();
  EXPECT_EQ(rows(QStringLiteral("select docitem, digit from doc_d order by docitem")),
            (QStringList{QStringLiteral("1|2"), QStringLiteral("2|3")}));
  EXPECT_EQ(rows(QStringLiteral("select event from log_doc_h")), QStringList{QStringLiteral("修改")});
}

// The header's sum shows in its display format as the grid's footer does; typing in it
// shows the plain number.
TEST_F(DocumentLinesTest, HeaderFieldsShowTheirDisplayFormat) {
  db.conn().execute(QStringLiteral("update gfield set displayformat='#,##0.00' where formid=501 and fieldid in ('sumdigit','digit')"));
  db.conn().execute(QStringLiteral("update gfield set readonly=0 where formid=501 and fieldid='sumdigit'"));
  addDocument(QStringLiteral("IN7"), 501, QStringLiteral("2024-03-04"), QStringLiteral("S1"),
              {{QStringLiteral("M1"), 27000}, {QStringLiteral("M2"), 686.4}});
  db.conn().execute(QStringLiteral("update doc_h set sumdigit=27686.4 where doccode='IN7'"));
  Ttype05* w = openDocument(501, QStringLiteral("IN7"));
  ASSERT_NE(w, nullptr);
  auto* sum = qobject_cast<QLineEdit*>(w->Panel3->controlFor(QStringLiteral("sumdigit")));
  ASSERT_NE(sum, nullptr);
  EXPECT_EQ(sum->text(), QStringLiteral("27,686.40"));
  EXPECT_EQ(footerSum(w), QStringLiteral("27,686.40"));

  sum->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(sum->text(), QStringLiteral("27686.4"));
  sum->selectAll();
  QTest::keyClicks(sum, QStringLiteral("1234.5"));
  QTest::keyClick(sum, Qt::Key_Tab);
  QApplication::processEvents();
  EXPECT_EQ(headerSum(w), QStringLiteral("1234.5"));
  EXPECT_EQ(sum->text(), QStringLiteral("1,234.50"));

  // A change of the lines reaches the shown sum too.
  typeCell(w, 1, "digit", QStringLiteral("0"));
  EXPECT_EQ(sum->text(), QStringLiteral("27,000.00"));
  EXPECT_TRUE(port.texts().isEmpty()) << port.texts().join(u'\n').toStdString();
}

}  // namespace
}  // namespace quorin::test
