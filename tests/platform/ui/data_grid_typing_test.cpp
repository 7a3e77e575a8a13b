// Where typing lands in the data grid after the user moves about: a click or a key on another
// row while a row is being edited, in a list sorted by the column being changed; where the
// keyboard goes when a window hands the grid a new row or an empty field; how wide a
// pick-list editor opens.
#include "grid_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace quorin;
using namespace quorin::test;

namespace {
// The grid over the stock rows, sorted by name, with the code writable as well.
struct SortedGrid : ShownGrid {
  SortedGrid() {
    grid->column(kCode)->setReadOnly(false);
    rs->setIndexFieldNames("name");
    QApplication::processEvents();
  }
  int rowOf(const char* code) const {
    for (int row = 0; row < rs->recordCount(); ++row)
      if (text(row, "code") == QLatin1String(code)) return row;
    return -1;
  }
  void click(int row, int col) {
    view()->scrollTo(grid->model()->index(row, col));
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, cellCentre(row, col));
    QApplication::processEvents();
  }
  // code|name of every row, in the order shown.
  QStringList shown() const {
    QStringList out;
    for (int row = 0; row < rs->recordCount(); ++row) out << text(row, "code") + u'|' + text(row, "name");
    return out;
  }
};

struct MoveCase {
  const char* rowA;       // the row whose name is changed first
  const char* newName;    // sorts it to another place (or not)
  const char* rowB;       // the row clicked next
  int columnB;
  const char* typed;      // typed into row B
  QStringList expected;   // code|name in the order shown afterwards
};

// Opens the editor of the current cell and puts a text in it (Chinese cannot be typed here).
void editCurrent(SortedGrid& g, const QString& text) {
  QTest::keyClick(g.view(), Qt::Key_F2);
  auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(line, nullptr);
  line->setText(text);
}

TEST(DataGridTyping, AfterTabAndAClickTheTextGoesWholeIntoTheClickedCell) {
  // Sorted by name: Steel pipe (B-02), 水泥, 砂石 (E-05), 螺纹钢 (C-03), 钢管 (D-04).
  const MoveCase cases[] = {
      // A goes from the top to the bottom: the rows below it rise by one.
      {"B-02", "龙", "E-05", kCode, "X1",
       {"A-01|水泥", "X1|砂石", "C-03|螺纹钢", "D-04|钢管", "B-02|龙"}},
      // A goes from the bottom to the top: the rows above it sink by one.
      {"D-04", "Aa", "A-01", kName, "ok",
       {"D-04|Aa", "A-01|ok", "B-02|Steel pipe", "E-05|砂石", "C-03|螺纹钢"}},
      // A stays where it was.
      {"E-05", "砂石2", "C-03", kCode, "Y2",
       {"B-02|Steel pipe", "A-01|水泥", "E-05|砂石2", "Y2|螺纹钢", "D-04|钢管"}},
      // B was the last row, A takes its place.
      {"A-01", "龙", "D-04", kCode, "Z3",
       {"B-02|Steel pipe", "E-05|砂石", "C-03|螺纹钢", "Z3|钢管", "A-01|龙"}},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(std::string(c.rowA) + " then " + c.rowB);
    SortedGrid g;
    g.click(g.rowOf(c.rowA), kName);
    editCurrent(g, QString::fromUtf8(c.newName));
    g.key(Qt::Key_Tab);  // stores the name; the next cell opens for editing
    ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
    g.click(g.rowOf(c.rowB), c.columnB);
    EXPECT_EQ(g.text(g.rs->currentRow(), "code"), QString::fromLatin1(c.rowB));
    EXPECT_EQ(g.view()->currentIndex().row(), g.rs->currentRow());
    EXPECT_EQ(g.view()->currentIndex().column(), c.columnB);
    // One row highlighted: the clicked one.
    EXPECT_EQ(g.grid->selectedRowCount(), 1);
    EXPECT_TRUE(g.view()->selectionModel()->isRowSelected(g.rs->currentRow(), {}));
    g.type(QString::fromLatin1(c.typed));
    g.key(Qt::Key_Return);
    g.rs->post();
    EXPECT_EQ(g.shown(), c.expected);
    EXPECT_TRUE(g.failures.isEmpty()) << g.failures.join(u'\n').toStdString();
  }
}

TEST(DataGridTyping, ArrowKeysGoToTheRowThatWasNextWhereverItMoved) {
  SortedGrid g;
  // 水泥 renamed to the end: Down goes to 砂石 (E-05), the row that was below it.
  g.click(g.rowOf("A-01"), kName);
  editCurrent(g, QStringLiteral("龙"));
  g.key(Qt::Key_Down);
  EXPECT_EQ(g.rowOf("A-01"), 4);
  EXPECT_EQ(g.text(g.rs->currentRow(), "code"), QStringLiteral("E-05"));
  EXPECT_EQ(g.view()->currentIndex().row(), g.rs->currentRow());

  // 砂石 (E-05) renamed to the top: Up goes to Steel pipe (B-02), the row that was above it.
  editCurrent(g, QStringLiteral("Aa"));
  g.key(Qt::Key_Up);
  EXPECT_EQ(g.rowOf("E-05"), 0);
  EXPECT_EQ(g.text(g.rs->currentRow(), "code"), QStringLiteral("B-02"));
  EXPECT_EQ(g.view()->currentIndex().row(), g.rs->currentRow());
  EXPECT_EQ(g.shown(), (QStringList{"E-05|Aa", "B-02|Steel pipe", "C-03|螺纹钢", "D-04|钢管", "A-01|龙"}));
}

TEST(DataGridTyping, AnEditorStaysInItsRowWhenAPostMovesTheRow) {
  SortedGrid g;
  // An owner posts the row while the user is still in it (as sum fields do): the row moves,
  // and the cell being edited goes with it.
  QObject::connect(g.rs.get(), &RecordSet::fieldChanged, g.rs.get(), [&g](const QString& field) {
    if (field != QLatin1String("name") || !g.rs->isEditing()) return;
    g.rs->post();
    g.rs->edit();
  });
  g.click(g.rowOf("B-02"), kName);
  editCurrent(g, QStringLiteral("龙"));
  g.key(Qt::Key_Tab);
  EXPECT_EQ(g.rowOf("B-02"), 4);
  EXPECT_EQ(g.rs->currentRow(), 4);
  EXPECT_EQ(g.view()->currentIndex(), g.grid->model()->index(4, kIn));
  g.type("9");
  g.key(Qt::Key_Return);
  EXPECT_EQ(g.text(4, "inqty"), QStringLiteral("9"));
  EXPECT_EQ(g.text(g.rowOf("A-01"), "inqty"), QStringLiteral("12.25"));  // the row now first
  EXPECT_EQ(g.text(g.rowOf("A-01"), "code"), QStringLiteral("A-01"));
}

TEST(DataGridTyping, TheKeyboardGoesToTheNewRowsFirstWritableCellOrTheNamedField) {
  ShownGrid g;  // code is read-only: name is the first writable column
  g.view()->clearFocus();
  ASSERT_TRUE(g.grid->appendRow());
  g.grid->focusFirstEditableCell();
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), g.view());
  EXPECT_EQ(g.view()->currentIndex(), g.grid->model()->index(5, kName));
  g.type("new");
  g.key(Qt::Key_Return);
  EXPECT_EQ(g.text(5, "name"), QStringLiteral("new"));

  g.view()->clearFocus();
  EXPECT_TRUE(g.grid->focusField("INQTY"));
  EXPECT_EQ(QApplication::focusWidget(), g.view());
  EXPECT_EQ(g.view()->currentIndex(), g.grid->model()->index(5, kIn));
  g.grid->column(kIn)->setVisible(false);
  EXPECT_FALSE(g.grid->focusField("inqty"));
  EXPECT_FALSE(g.grid->focusField("nosuchfield"));

  // Focusing the grid itself hands the keyboard to its table.
  g.view()->clearFocus();
  g.grid->setFocus();
  EXPECT_EQ(QApplication::focusWidget(), g.view());
}

TEST(DataGridTyping, APickListEditorIsAtLeastAsWideAsItsLongestItem) {
  ShownGrid g;
  GridColumn* name = g.grid->column(kName);
  name->setWidth(40);
  const QString longest = QStringLiteral("一个很长很长的选择项目");
  name->setPickList({QStringLiteral("短"), longest});
  g.focusCell(1, kName);
  g.key(Qt::Key_F2);
  QWidget* focus = QApplication::focusWidget();
  auto* box = qobject_cast<QComboBox*>(focus);
  if (!box && focus) box = qobject_cast<QComboBox*>(focus->parentWidget());
  ASSERT_NE(box, nullptr);
  EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(longest));
  EXPECT_GE(box->geometry().left(), 0);
  EXPECT_LE(box->geometry().right(), std::max(g.viewport()->width(), box->width()));

  // In the last column the editor reaches to the left instead, staying inside the table.
  g.grid->column(kIn)->setWidth(300);
  GridColumn* flag = g.grid->column(4);
  flag->setCheckBoxes(false);
  flag->setWidth(30);
  flag->setPickList({longest});
  g.key(Qt::Key_Escape);
  g.focusCell(1, 4);
  g.key(Qt::Key_F2);
  focus = QApplication::focusWidget();
  box = qobject_cast<QComboBox*>(focus);
  if (!box && focus) box = qobject_cast<QComboBox*>(focus->parentWidget());
  ASSERT_NE(box, nullptr);
  EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(longest));
  EXPECT_LE(box->geometry().right(), g.viewport()->width() - 1);

  // Short items in a wide column: the editor covers the whole cell, and still does once the
  // events after opening it (where a box adjusting to its contents shrinks itself) have run.
  g.key(Qt::Key_Escape);
  name->setWidth(160);
  name->setPickList({QStringLiteral("="), QStringLiteral("<")});
  g.focusCell(1, kName);
  g.key(Qt::Key_F2);
  focus = QApplication::focusWidget();
  box = qobject_cast<QComboBox*>(focus);
  if (!box && focus) box = qobject_cast<QComboBox*>(focus->parentWidget());
  ASSERT_NE(box, nullptr);
  QTest::qWait(60);
  EXPECT_GE(box->width(), g.view()->columnWidth(kName) - 2);  // less the grid line
}

}  // namespace
