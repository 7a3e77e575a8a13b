// Typing in the 物料 list after moving about with Tab and the mouse: what the user types
// goes whole into the cell they clicked, also when the row they left moves because the list
// is sorted by the column they changed.
#include "type01_fixture.h"

namespace quorin::test {
namespace {

class Type01TypingTest : public Type01Test {
 protected:
  // Clicks a cell of the list as the user does.
  static void clickCell(Ttype01* w, int row, const char* field) {
    QTableView* view = w->dbg1->tableView();
    const QModelIndex index = w->dbg1->model()->index(row, columnOf(w, field));
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
    QApplication::processEvents();
  }
  QStringList materials() { return rows("select code, name, grp from mat order by rowid"); }
};

struct TypingCase {
  const char* codeOfA;      // row A
  const char* editedField;  // the cell of row A that is changed first
  const char* typedIntoA;
  const char* clickedCode;  // row B
  const char* clickedField;
  const char* typedIntoB;
  QStringList expected;     // code|name|grp of every material after saving, by rowid
};

TEST_F(Type01TypingTest, AfterTabAndAClickTypingGoesWholeIntoTheClickedCell) {
  const TypingCase cases[] = {
      // The changed code moves A01 to the end of the sorted list.
      {"A01", "code", "Z9", "B01", "name", "xyz",
       {"Z9|钢管|G1", "A02|钢板|G1", "B01|xyz|G2", "B02|砂石|G2", "Q'1|撬棍|G3"}},
      // The changed code moves A02 in front of every other row.
      {"A02", "code", "0", "B02", "grp", "kk",
       {"A01|钢管|G1", "0|钢板|G1", "B01|水泥|G2", "B02|砂石|kk", "Q'1|撬棍|G3"}},
      // A column the list is not sorted by: nothing moves.
      {"A01", "name", "pp", "B02", "code", "C7",
       {"A01|pp|G1", "A02|钢板|G1", "B01|水泥|G2", "C7|砂石|G2", "Q'1|撬棍|G3"}},
      // Row B above row A.
      {"Q'1", "grp", "G9", "A01", "name", "up",
       {"A01|up|G1", "A02|钢板|G1", "B01|水泥|G2", "B02|砂石|G2", "Q'1|撬棍|G9"}},
  };
  for (const TypingCase& c : cases) {
    SCOPED_TRACE(std::string(c.editedField) + " then " + c.clickedCode);
    db.conn().executeScript(QStringLiteral(
        "update mat set code=case rowid when '000001' then 'A01' when '000002' then 'A02' when '000003' then 'B01'"
        " when '000004' then 'B02' else 'Q''1' end,"
        " name=case rowid when '000001' then '钢管' when '000002' then '钢板' when '000003' then '水泥'"
        " when '000004' then '砂石' else '撬棍' end,"
        " grp=case rowid when '000001' then 'G1' when '000002' then 'G1' when '000003' then 'G2'"
        " when '000004' then 'G2' else 'G3' end"));
    Ttype01* w = open(11);
    ASSERT_NE(w, nullptr);
    clickCell(w, rowOf(w, c.codeOfA), c.editedField);
    type(w, QString::fromLatin1(c.typedIntoA));
    key(w, Qt::Key_Tab);  // stores the value; the next cell opens for editing
    const int rowB = rowOf(w, c.clickedCode);
    ASSERT_GE(rowB, 0);
    clickCell(w, rowB, c.clickedField);
    type(w, QString::fromLatin1(c.typedIntoB));
    key(w, Qt::Key_Tab);
    click(w, w->BT_save);
    EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
    EXPECT_EQ(materials(), c.expected);
    w->close();
    settle();
    port.clear();
  }
}

TEST_F(Type01TypingTest, ARowThatMovesLeavesTheCursorWithTheClickedRow) {
  Ttype01* w = open(11);
  ASSERT_NE(w, nullptr);
  // Editing the code of B01 and going on with Enter keeps the editing in the same row, which
  // moves to where its new code sorts.
  clickCell(w, rowOf(w, "B01"), "code");
  type(w, "A00");
  key(w, Qt::Key_Return);
  RecordSet& rs = *w->client_hdtable;
  EXPECT_EQ(text(w, rs.currentRow(), "code"), QStringLiteral("A00"));
  // A click elsewhere posts the row; the row under the mouse is current, in the table too.
  clickCell(w, rowOf(w, "B02"), "name");
  EXPECT_EQ(text(w, rs.currentRow(), "code"), QStringLiteral("B02"));
  const QModelIndex current = w->dbg1->tableView()->currentIndex();
  EXPECT_EQ(current.row(), rs.currentRow());
  EXPECT_EQ(current.column(), columnOf(w, "name"));
  EXPECT_EQ(w->Label1->text(), QString::number(rs.currentRow() + 1) + QStringLiteral(" / 5"));
}

}  // namespace
}  // namespace quorin::test
