// The data grid driven as a user drives it: keys and clicks on the offscreen platform.
#include "grid_fixture.h"

#include "platform/db/db_error.h"
#include "platform/ui/ellipsis_edit.h"
#include "platform/ui/grid_find_dialog.h"
#include "platform/ui/grid_header.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>
#include <gtest/gtest.h>
#include <random>

using namespace quorin;
using namespace quorin::test;

namespace {
// Reference sum for the footer checks. It walks every record in its current order and adds each
// cell of the named field through cellToDouble. It knows nothing of the grid's running total, so
// it can be compared with that total after any change.
double bruteSum(RecordSet& rs, const char* field) {
  const int f = rs.fieldIndex(field);
  double s = 0;
  for (int r = 0; r < rs.recordCount(); ++r) s += cellToDouble(rs.cell(r, f));
  return s;
}
}  // namespace

// ----- footer -----

TEST(DataGridFooter, SumsFollowEditsAppendsDeletesAndCancels) {
  // The fixture's rows sum to 1216.5 in inqty. Row 0 holds 1000 (shown as "1,000.00") and row 1
  // holds 12.25; the steps below build on these values.
  ShownGrid g;
  RecordSet& rs = *g.rs;
  ASSERT_TRUE(g.grid->footerVisible());
  EXPECT_DOUBLE_EQ(g.grid->footerValue("inqty"), 1216.5);
  EXPECT_EQ(g.grid->footerText(kIn), "1,216.50");
  EXPECT_EQ(g.grid->footerText(kOut), "252.25");
  EXPECT_EQ(g.grid->footerText(kName), "");  // no footer there

  // Each step acts on the grid or the record set and names the inqty sum and its formatted text
  // expected afterwards. The outqty footer is checked against bruteSum instead of a fixed number.
  struct Step {
    const char* what;
    std::function<void()> act;
    double inSum;
    const char* inText;
  };
  // The steps run in order on one grid, so each expected sum builds on the last. 1216.5 - 1000 +
  // 1500 = 1716.5; retyping the same cell gives 1216.5 - 1000 + 2000.5 = 2217. Cancel drops row
  // 0's pending edit, back to 1216.5. Appending 100 gives 1316.5, and deleting row 1 removes 12.25
  // for 1304.25. Clearing row 0 removes 1000 for 304.25. After the descending sort the first
  // record holds 200, so setting it to 1 leaves 105.25.
  const Step steps[] = {
      {"typed into the first row", [&] { g.focusCell(0, kIn); g.type("1500"); g.key(Qt::Key_Return); }, 1716.5,
       "1,716.50"},
      {"the same cell again", [&] { g.focusCell(0, kIn); g.type("2000.5"); g.key(Qt::Key_Return); }, 2217,
       "2,217.00"},
      {"cancelled", [&] { rs.cancel(); }, 1216.5, "1,216.50"},
      {"appended a row", [&] { rs.append(); rs.fieldByName("inqty").setValue(100); rs.post(); }, 1316.5,
       "1,316.50"},
      {"deleted the second row", [&] { rs.moveTo(1); g.focusCell(1, kName); g.key(Qt::Key_Delete, Qt::ControlModifier); },
       1304.25, "1,304.25"},
      {"cleared a value", [&] { rs.moveTo(0); rs.edit(); rs.fieldByName("inqty").clear(); rs.post(); }, 304.25,
       "304.25"},
      {"sorted", [&] { g.grid->sortByColumn(kIn, false); }, 304.25, "304.25"},
      {"edited after the sort", [&] { rs.first(); rs.edit(); rs.fieldByName("inqty").setValue(1); rs.post(); },
       105.25, "105.25"},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_DOUBLE_EQ(g.grid->footerValue("inqty"), s.inSum) << s.what;
    EXPECT_EQ(g.grid->footerText(kIn), s.inText) << s.what;
    // No step touches outqty, yet appends, deletes and the sort change which rows it sums over. So
    // it is compared with a fresh full sum after every step.
    EXPECT_DOUBLE_EQ(g.grid->footerValue("outqty"), bruteSum(rs, "outqty")) << s.what;
  }
  EXPECT_DOUBLE_EQ(g.grid->footerValue("INQTY"), 105.25);  // field names ignore case
  EXPECT_DOUBLE_EQ(g.grid->footerValue("name"), 0);        // no footer sums it
}

// Whatever happens to the rows, the running sum agrees with adding up all rows again.
TEST(DataGridFooter, RunningSumAgreesWithFullSumOverRandomChanges) {
  ShownGrid g;
  RecordSet& rs = *g.rs;
  // A fixed seed gives the same sequence on every run, so a failing step number always points at
  // the same operation.
  std::mt19937 rng(7);
  for (int i = 0; i < 400; ++i) {
    // Seven outcomes, with editing weighted twice. 0 and 1 edit, 2 appends with a value, 3 inserts
    // an empty row, 4 deletes, 5 cancels. 6 posts and, in one case of four, also re-sorts by inqty
    // in a random direction.
    const int op = int(rng() % 7);
    const int n = rs.recordCount();
    // A random current row is chosen before each operation, so edits and deletes spread across the
    // set. With no rows the move is skipped, since a modulo by zero would be undefined.
    if (n > 0) rs.moveTo(int(rng() % unsigned(n)));
    switch (op) {
      case 0: case 1:
        // Edits are left unposted, so later operations run against pending changes as well as
        // posted ones. Dividing by 4 gives quarter steps such as 249.75.
        if (n > 0) { rs.edit(); rs.fieldByName("inqty").setValue(double(rng() % 1000) / 4); }
        break;
      case 2: rs.append(); rs.fieldByName("inqty").setValue(double(rng() % 100)); break;
      case 3: rs.insert(); break;
      case 4: if (n > 0) rs.deleteRecord(); break;
      case 5: rs.cancel(); break;
      case 6: rs.post(); if (rng() % 4 == 0) g.grid->sortByColumn(kIn, rng() % 2 == 0); break;
    }
    // ASSERT stops at the first disagreement, so the step and op in the message are the ones that
    // broke it. The tolerance allows for floating sums added in different orders.
    ASSERT_NEAR(g.grid->footerValue("inqty"), bruteSum(rs, "inqty"), 1e-6) << "after step " << i << " op " << op;
  }
}

// ----- titles -----

TEST(DataGridTitles, BarGroupsTitlesOverNeighbouringColumns) {
  ShownGrid g;
  GridHeaderView* header = g.grid->headerView();
  // The fixture's titles contain "|", so the header uses two levels. The part before "|" becomes
  // the group title and the part after becomes the column's own title, as the next two checks
  // show.
  ASSERT_TRUE(header->twoLevels());
  EXPECT_EQ(g.grid->column(kIn)->groupTitle(), "数量");
  EXPECT_EQ(g.grid->column(kIn)->ownTitle(), "入库");
  int first = -1, last = -1;
  // groupSpan writes the first and last column index of the group holding the given column through
  // its two reference arguments. inqty and outqty share one group; name stands alone and spans
  // only itself.
  header->groupSpan(kIn, first, last);
  EXPECT_EQ(first, kIn);
  EXPECT_EQ(last, kOut);
  header->groupSpan(kName, first, last);
  EXPECT_EQ(first, kName);
  EXPECT_EQ(last, kName);

  // The two-level height is kept to show below that one-level titles give a lower header.
  const int twoLevelHeight = header->height();
  // A hidden column inside a group does not split it; a different group does.
  g.grid->clearColumns();
  g.grid->addColumn("inqty", "数量|入库");
  g.grid->addColumn("docdate", "数量|日期")->setVisible(false);
  g.grid->addColumn("outqty", "数量|出库");
  g.grid->addColumn("inqty", "金额|入库");
  // Column 2 is outqty. Its group reaches back over hidden column 1 to column 0. Column 3 shows
  // inqty again, but under another group title, so it forms its own span.
  header->groupSpan(2, first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 2);
  header->groupSpan(3, first, last);
  EXPECT_EQ(first, 3);
  EXPECT_EQ(last, 3);

  // Without any "|" the titles take one level.
  g.grid->clearColumns();
  g.grid->addColumn("name", "名称");
  // The event loop runs so the header can lay itself out again before its height is read.
  QApplication::processEvents();
  EXPECT_FALSE(header->twoLevels());
  EXPECT_LT(header->height(), twoLevelHeight);
}

// ----- check boxes -----

TEST(DataGridCheckBoxes, ClickAndSpaceStoreTheKeys) {
  ShownGrid g;
  // The spy records columnDataChanged, whose first argument is the column index of a stored edit.
  QSignalSpy edited(g.grid.get(), &DataGrid::columnDataChanged);
  RecordSetModel* m = g.grid->model();
  EXPECT_EQ(m->data(m->index(0, kFlag), Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(m->data(m->index(1, kFlag), Qt::CheckStateRole).toInt(), Qt::Unchecked);
  EXPECT_EQ(m->data(m->index(2, kFlag), Qt::CheckStateRole).toInt(), Qt::Unchecked);  // empty reads clear
  EXPECT_EQ(g.grid->cellText(0, kFlag), "");  // the box, not the key, is shown

  struct Case {
    int row;
    bool byClick;
    const char* stored;
  };
  // The cases run in order on one grid, each toggling what the previous one left. Row 1 is clicked
  // from "0" to "1" and back; row 2 goes from empty to "1" to "0" by Space; row 0 is switched off
  // from its checked value. That makes five toggles and five signals.
  const Case cases[] = {{1, true, "1"}, {1, true, "0"}, {2, false, "1"}, {2, false, "0"}, {0, false, "0"}};
  for (const Case& c : cases) {
    if (c.byClick) {
      // Clicks start from the row's name column, so the toggle does not depend on the check cell
      // already being current. Space needs the check cell focused.
      g.focusCell(c.row, kName);
      QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.cellCentre(c.row, kFlag));
    } else {
      g.focusCell(c.row, kFlag);
      g.key(Qt::Key_Space);
    }
    QApplication::processEvents();
    EXPECT_EQ(g.text(c.row, "flag"), c.stored) << "row " << c.row;
  }
  // Each of the five stored toggles reported once, carrying the check column's index.
  EXPECT_EQ(edited.count(), 5);
  EXPECT_EQ(edited.first().first().toInt(), kFlag);

  // A click outside the box only moves the cursor.
  const QString before = g.text(3, "flag");
  // The point lies two pixels inside the cell's top-left corner, away from the centre that was
  // clicked above.
  QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.view()->visualRect(m->index(3, kFlag)).topLeft() + QPoint(2, 2));
  EXPECT_EQ(g.text(3, "flag"), before);
  // The click still makes row 3 current.
  EXPECT_EQ(g.rs->currentRow(), 3);
}

TEST(DataGridCheckBoxes, ReadOnlyColumnOrGridKeepsTheValue) {
  ShownGrid g;
  // Posting first leaves the record set in Browse, so the final state check shows that neither
  // refused toggle opened an edit.
  g.rs->post();
  // Two refusals are tried. First the column alone is read-only and Space is pressed; then the
  // column is writable but the whole grid is read-only and the box is clicked. Row 1's "0" must
  // survive both.
  g.grid->column(kFlag)->setReadOnly(true);
  g.focusCell(1, kFlag);
  g.key(Qt::Key_Space);
  EXPECT_EQ(g.text(1, "flag"), "0");
  g.grid->column(kFlag)->setReadOnly(false);
  g.grid->setReadOnly(true);
  QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.cellCentre(1, kFlag));
  EXPECT_EQ(g.text(1, "flag"), "0");
  EXPECT_EQ(g.rs->state(), RecordSet::State::Browse);
}

// ----- editing -----

TEST(DataGridEditing, TypingStartsAnEditAndStoresTheValue) {
  ShownGrid g;
  QSignalSpy edited(g.grid.get(), &DataGrid::columnDataChanged);
  g.focusCell(2, kName);
  g.type("abc");
  EXPECT_TRUE(g.rs->state() == RecordSet::State::Browse);  // nothing stored until the edit ends
  g.key(Qt::Key_Return);
  EXPECT_EQ(g.text(2, "name"), "abc");
  // Return writes the value into the record without posting it, so the record set is left in Edit.
  EXPECT_EQ(g.rs->state(), RecordSet::State::Edit);
  ASSERT_EQ(edited.count(), 1);
  EXPECT_EQ(edited.first().first().toInt(), kName);
  EXPECT_EQ(g.grid->currentColumn(), kIn);  // Enter moved on

  // Escape outside the editor drops the row's pending change.
  g.key(Qt::Key_Escape);
  EXPECT_EQ(g.rs->state(), RecordSet::State::Browse);
  EXPECT_EQ(g.text(2, "name"), "Steel pipe");

  // Opening an editor and leaving it unchanged stores nothing and reports nothing.
  g.focusCell(2, kName);
  // F2 opens the editor on the current value and Return closes it unchanged. The spy count stays
  // at the single earlier report.
  g.key(Qt::Key_F2);
  g.key(Qt::Key_Return);
  EXPECT_EQ(g.rs->state(), RecordSet::State::Browse);
  EXPECT_EQ(edited.count(), 1);
}

TEST(DataGridEditing, ReadOnlyCellsRefuseEdits) {
  struct Case {
    const char* what;
    int col;
    GridOperations ops;
    bool stored;
  };
  // Each case builds a fresh grid, so a refused or stored edit never carries into the next.
  // "stored" is expected from typing through the editor and, equally, from the model's writeCell,
  // which returns whether it wrote.
  const Case cases[] = {
      {"read-only column", kCode, DataGrid::allOperations(), false},
      {"grid without any operation", kName, GridOperations(), false},
      {"grid that only appends", kName, GridOperation::Append, false},
      {"writable column", kName, DataGrid::allOperations(), true},
  };
  for (const Case& c : cases) {
    ShownGrid g;
    g.grid->setAllowedOperations(c.ops);
    // The field is chosen by column: kCode shows code, and every other case uses name.
    const QString before = g.text(1, c.col == kCode ? "code" : "name");
    g.focusCell(1, c.col);
    g.type("zz");
    g.key(Qt::Key_Return);
    const QString after = g.text(1, c.col == kCode ? "code" : "name");
    // The check compares by change rather than by the typed text.
    EXPECT_EQ(after != before, c.stored) << c.what;
    EXPECT_EQ(g.grid->model()->writeCell(1, c.col, "yy"), c.stored) << c.what;
  }
}

TEST(DataGridEditing, NewRowIsEditableWhenOnlyAppendIsAllowed) {
  ShownGrid g;
  // Append alone lets a new row be filled but forbids changing rows already posted.
  g.grid->setAllowedOperations(GridOperation::Append);
  g.focusCell(4, kName);
  g.key(Qt::Key_Down);  // last row: appends
  ASSERT_EQ(g.rs->recordCount(), 6);
  // The appended row is not yet posted, so writing to it counts as part of the append and is
  // allowed.
  EXPECT_TRUE(g.grid->model()->writeCell(5, kName, "新行"));
  g.rs->post();
  // Once posted, the same row is an existing record. Without Update the write is refused and the
  // earlier text stays.
  EXPECT_FALSE(g.grid->model()->writeCell(5, kName, "改"));
  EXPECT_EQ(g.text(5, "name"), "新行");
}

TEST(DataGridEditing, NumbersAreCheckedAndReadWithSeparators) {
  ShownGrid g;
  g.focusCell(1, kIn);
  g.type("abc");
  g.key(Qt::Key_Return);
  // "abc" is refused: row 1 keeps its 12.25, and the fixture collects exactly one failure message.
  EXPECT_EQ(g.text(1, "inqty"), "12.25");
  ASSERT_EQ(g.failures.size(), 1);
  EXPECT_EQ(g.failures[0], "“abc”不是有效的数值");
  // Thousands separators are accepted on input, and the display format adds them back with two
  // decimals: "1,234.5" shows as "1,234.50".
  EXPECT_TRUE(g.grid->model()->writeCell(1, kIn, "1,234.5"));
  EXPECT_EQ(g.grid->cellText(1, kIn), "1,234.50");
  // An empty text is a valid write that stores null, not zero.
  EXPECT_TRUE(g.grid->model()->writeCell(1, kIn, ""));
  EXPECT_TRUE(g.rs->cell(1, g.rs->fieldIndex("inqty")).isNull());
}

TEST(DataGridEditing, DatesAreCheckedAndStoredInTheirIsoForm) {
  ShownGrid g;
  // The date column is added after the fixture's columns, so its index is the last one.
  GridColumn* date = g.grid->addColumn("docdate", "日期");
  const int col = g.grid->columnCount() - 1;
  date->setDisplayFormat("yyyy-mm-dd");
  const int thisYear = QDate::currentDate().year();
  // This is the current year's last two digits, padded so a year ending in 05 gives "05" rather
  // than "5". The case below must then be stored with the full current year, and month and day
  // padded to two digits.
  const QString twoDigits = QString::number(thisYear % 100).rightJustified(2, u'0');
  struct Case {
    QString typed;
    QString stored;
  };
  const std::vector<Case> cases = {
      {"2024-03-05", "2024-03-05"},
      {"2024/3/5", "2024-03-05"},
      {"2024-03-05 10:20", "2024-03-05 10:20:00"},
      // A two-digit year lies in the century window of the date conventions.
      {twoDigits + "-1-5", QString::number(thisYear) + "-01-05"},
      {"", ""},
  };
  for (const Case& c : cases) {
    // writeCell accepts every case, including slash-separated and unpadded input, and the field is
    // read back in its stored ISO text. A time part gains seconds.
    EXPECT_TRUE(g.grid->model()->writeCell(1, col, c.typed)) << c.typed.toStdString();
    EXPECT_EQ(g.text(1, "docdate"), c.stored) << c.typed.toStdString();
  }
  // The last case wrote an empty text, which stores null.
  EXPECT_TRUE(g.rs->cell(1, g.rs->fieldIndex("docdate")).isNull());

  // Typed through the cell editor: a text that is no date is refused and the cell keeps
  // its value.
  g.grid->model()->writeCell(1, col, "2024-03-05");
  // Each wrong text goes through the editor: one is no date at all, one names a day February
  // lacks, one is a number. Each must leave the stored date unchanged and add one failure naming
  // the typed text.
  for (const char* wrong : {"abc", "2024-02-30", "5.3"}) {
    // Failures are cleared per text, so the size check counts only this attempt.
    g.failures.clear();
    g.focusCell(1, col);
    g.type(QString::fromLatin1(wrong));
    g.key(Qt::Key_Return);
    EXPECT_EQ(g.text(1, "docdate"), "2024-03-05") << wrong;
    ASSERT_EQ(g.failures.size(), 1) << wrong;
    EXPECT_EQ(g.failures[0], QStringLiteral("“%1”不是有效的日期").arg(QString::fromLatin1(wrong)));
  }
}

TEST(DataGridEditing, PickListIsRefilledBeforeEditingAndKeysMapToItems) {
  ShownGrid g;
  GridColumn* name = g.grid->column(kName);
  int asked = 0;
  // aboutToEdit fires with the column before its editor is filled, so this handler can replace the
  // pick list; other columns are ignored.
  QObject::connect(g.grid.get(), &DataGrid::aboutToEdit, [&](int col) {
    ++asked;
    if (col != kName) return;
    // Refilled per current row, as owners do.
    name->clearPickList();
    name->addPickItem(QStringLiteral("行%1-甲").arg(g.rs->currentRow()));
    name->addPickItem(QStringLiteral("行%1-乙").arg(g.rs->currentRow()));
  });
  g.focusCell(3, kName);
  g.key(Qt::Key_F2);
  // The focus may sit on the combo box itself or on a widget inside it, so the parent is tried as
  // well.
  auto* box = qobject_cast<QComboBox*>(QApplication::focusWidget());
  if (!box && QApplication::focusWidget()) box = qobject_cast<QComboBox*>(QApplication::focusWidget()->parentWidget());
  ASSERT_NE(box, nullptr);
  // One edit of one column asks exactly once.
  EXPECT_EQ(asked, 1);
  ASSERT_EQ(box->count(), 2);
  // The items carry the current row number, which shows the list was filled while row 3 was
  // current.
  EXPECT_EQ(box->itemText(1), "行3-乙");
  // Choosing the second item and pressing Return stores that item's text.
  box->setCurrentIndex(1);
  g.key(Qt::Key_Return);
  EXPECT_EQ(g.text(3, "name"), "行3-乙");

  // With a key list the cell shows the item and stores the key.
  GridColumn* flag = g.grid->column(kFlag);
  // Check boxes are turned off, so the column shows text from its lists.
  flag->setCheckBoxes(false);
  // Keys and pick items pair by position: "1" shows as the first item and "0" as the second.
  // Writing an item's text stores its key.
  flag->setKeyList({"1", "0"});
  flag->setPickList({"是", "否"});
  EXPECT_EQ(g.grid->cellText(0, kFlag), "是");
  EXPECT_EQ(g.grid->cellText(1, kFlag), "否");
  EXPECT_TRUE(g.grid->model()->writeCell(1, kFlag, "是"));
  EXPECT_EQ(g.text(1, "flag"), "1");
}

TEST(DataGridEditing, EllipsisButtonStoresTheTextThenAsks) {
  ShownGrid g;
  // The name column's editor becomes an EllipsisEdit with a button.
  g.grid->column(kName)->setEditButton(true);
  QString fieldWhenAsked;
  int askedColumn = -1;
  QObject::connect(g.grid.get(), &DataGrid::editButtonClicked, [&](int col) {
    askedColumn = col;
    // The field is read when the signal fires, to show the typed text was written before the
    // handler ran.
    fieldWhenAsked = g.text(2, "name");
    // The look-up writes its result; nothing may overwrite it afterwards.
    g.rs->fieldByName("name").setValue(QStringLiteral("查到的"));
  });
  g.focusCell(2, kName);
  g.type("st");
  // The focused widget is the line edit inside the EllipsisEdit, hence the parent.
  auto* edit = qobject_cast<EllipsisEdit*>(QApplication::focusWidget()->parentWidget());
  ASSERT_NE(edit, nullptr);
  QTest::mouseClick(edit->button(), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(askedColumn, kName);
  EXPECT_EQ(fieldWhenAsked, "st");
  // The value the handler wrote survives the editor closing; the typed "st" does not overwrite it.
  EXPECT_EQ(g.text(2, "name"), "查到的");
}

// ----- keys -----

TEST(DataGridKeys, EnterMovesAcrossColumnsThenToTheNextRow) {
  ShownGrid g;
  // This setup holds for all cases: outqty is hidden and code is read-only, so Enter must skip
  // both.
  g.grid->column(kOut)->setVisible(false);
  g.grid->column(kCode)->setReadOnly(true);
  struct Case {
    int row, col;
    GridOperations ops;
    int wantRow, wantCol, wantRows;
  };
  // From read-only code, Enter moves right to name. The other cases cover a hidden column and the
  // last row with and without Append.
  const Case cases[] = {
      {0, kCode, DataGrid::allOperations(), 0, kName, 5},
      {0, kIn, DataGrid::allOperations(), 0, kFlag, 5},            // skips the hidden column
      {1, kFlag, DataGrid::allOperations(), 2, kName, 5},          // next row, first editable column
      {4, kFlag, GridOperation::Update, 4, kFlag, 5},              // last row, no append: stays
      {4, kFlag, DataGrid::allOperations(), 5, kName, 6},          // last row: a new row
  };
  for (const Case& c : cases) {
    // Cancel drops anything the previous case left pending, so each case starts without an
    // unposted edit or row.
    g.rs->cancel();
    g.grid->setAllowedOperations(c.ops);
    g.focusCell(c.row, c.col);
    g.key(Qt::Key_Return);
    EXPECT_EQ(g.rs->currentRow(), c.wantRow) << c.row << "," << c.col;
    EXPECT_EQ(g.grid->currentColumn(), c.wantCol) << c.row << "," << c.col;
    EXPECT_EQ(g.rs->recordCount(), c.wantRows) << c.row << "," << c.col;
    // The view's current row must follow the record set too.
    EXPECT_EQ(g.view()->currentIndex().row(), c.wantRow);
  }
}

TEST(DataGridKeys, InsertAndDownOnTheLastRowAddRows) {
  ShownGrid g;
  g.focusCell(2, kName);
  // Insert opens a new empty record at the current position rather than at the end.
  g.key(Qt::Key_Insert);
  ASSERT_EQ(g.rs->recordCount(), 6);
  EXPECT_EQ(g.rs->state(), RecordSet::State::Insert);
  EXPECT_EQ(g.rs->currentRow(), 2);
  EXPECT_EQ(g.text(3, "code"), "B-02");  // the old row moved down
  g.rs->cancel();

  // Down from the last of five rows appends a sixth and moves onto it.
  g.focusCell(4, kName);
  g.key(Qt::Key_Down);
  ASSERT_EQ(g.rs->recordCount(), 6);
  EXPECT_EQ(g.rs->currentRow(), 5);
  EXPECT_EQ(g.view()->currentIndex().row(), 5);
  g.key(Qt::Key_Down);  // nothing typed into the new row: no second one
  EXPECT_EQ(g.rs->recordCount(), 6);
  // Once the new row holds a value, Down from it adds a seventh.
  g.type("x");
  g.key(Qt::Key_Return);
  g.focusCell(5, kName);
  g.key(Qt::Key_Down);
  EXPECT_EQ(g.rs->recordCount(), 7);

  // Neither key adds rows when the grid does not allow it.
  g.rs->cancel();
  // With Update alone, neither Down on the last row nor Insert may add a row. The cancel before
  // drops the unposted seventh row, leaving six.
  g.grid->setAllowedOperations(GridOperation::Update);
  g.focusCell(5, kName);
  g.key(Qt::Key_Down);
  g.key(Qt::Key_Insert);
  EXPECT_EQ(g.rs->recordCount(), 6);
}

TEST(DataGridKeys, CtrlDeleteAsksFirst) {
  struct Case {
    GridOperations ops;
    bool answer;
    int questions;
    int rowsLeft;
  };
  // The first two cases differ only in the answer: declining keeps all five rows, and accepting
  // removes one. The third allows only Update and Append, so no question is asked and nothing is
  // removed.
  const Case cases[] = {
      {DataGrid::allOperations(), false, 1, 5},
      {DataGrid::allOperations(), true, 1, 4},
      {GridOperation::Update | GridOperation::Append, true, 0, 5},
  };
  for (const Case& c : cases) {
    ShownGrid g;
    g.grid->setAllowedOperations(c.ops);
    // g.answer is the fixture's reply to the confirmation; each question's text is recorded in
    // g.questions.
    g.answer = c.answer;
    g.focusCell(1, kName);
    g.key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(g.questions.size(), c.questions);
    if (c.questions) {
      EXPECT_EQ(g.questions[0], "删除当前记录吗？");
    }
    EXPECT_EQ(g.rs->recordCount(), c.rowsLeft);
    if (c.rowsLeft == 4) {
      // The row after the deleted one moves up into row 1.
      EXPECT_EQ(g.text(1, "code"), "B-02");
    }
  }
}

// ----- cursor -----

TEST(DataGridCursor, TableAndRecordSetFollowEachOther) {
  ShownGrid g;
  g.grid->setCurrentColumn(kIn);
  g.rs->moveTo(3);
  // Processing events lets the view follow the record set's move.
  QApplication::processEvents();
  EXPECT_EQ(g.view()->currentIndex().row(), 3);
  EXPECT_EQ(g.grid->currentColumn(), kIn);  // the column stays

  // A click moves the record set's row as well as the grid's current column.
  QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.cellCentre(1, kName));
  EXPECT_EQ(g.rs->currentRow(), 1);
  EXPECT_EQ(g.grid->currentColumn(), kName);

  g.focusCell(1, kName);
  g.key(Qt::Key_Down);
  EXPECT_EQ(g.rs->currentRow(), 2);
  // Changing only the column moves the view's index sideways and leaves the record where it was.
  g.grid->setCurrentColumn(kOut);
  EXPECT_EQ(g.view()->currentIndex().column(), kOut);
  EXPECT_EQ(g.rs->currentRow(), 2);
}

TEST(DataGridCursor, RefusedPostKeepsTheRow) {
  ShownGrid g;
  // Every post is refused: the beforePost handler throws DbError with a message.
  QObject::connect(g.rs.get(), &RecordSet::beforePost, [] { throw DbError("必须输入名称"); });
  g.rs->moveTo(1);
  g.rs->edit();
  // Row 1 is put into Edit with an empty name, a pending change that leaving the row must try to
  // post.
  g.rs->fieldByName("name").setValue(QString());
  // Clicking row 3 tries to leave the edited row. The failed post keeps both the record set and
  // the view on row 1, and the error text reaches the fixture's failures.
  QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.cellCentre(3, kName));
  QApplication::processEvents();
  EXPECT_EQ(g.rs->currentRow(), 1);
  EXPECT_EQ(g.view()->currentIndex().row(), 1);
  ASSERT_FALSE(g.failures.isEmpty());
  EXPECT_EQ(g.failures.last(), "必须输入名称");
}

// ----- sorting -----

TEST(DataGridSort, TitleClickSortsAndTogglesDirection) {
  ShownGrid g;
  g.rs->moveTo(2);  // B-02
  QHeaderView* header = g.view()->horizontalHeader();
  // The click lands five pixels in from the section's left edge and five above the header's
  // bottom, inside that column's title.
  auto clickTitle = [&](int col) {
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(col) + 5, header->height() - 5));
    QApplication::processEvents();
  };
  // Joins the code column in display order, so the whole order can be compared at once.
  auto codes = [&] {
    QStringList out;
    for (int r = 0; r < g.grid->rowCount(); ++r) out << g.grid->cellText(r, kCode);
    return out.join(',');
  };
  // The first click on a column sorts ascending.
  clickTitle(kCode);
  EXPECT_EQ(codes(), "A-01,B-02,C-03,D-04,E-05");
  EXPECT_EQ(g.rs->fieldByName("code").asString(), "B-02");  // still on the same record
  EXPECT_EQ(g.view()->currentIndex().row(), g.rs->currentRow());
  clickTitle(kCode);
  EXPECT_EQ(codes(), "E-05,D-04,C-03,B-02,A-01");
  clickTitle(kIn);  // another column starts ascending
  EXPECT_EQ(codes(), "D-04,B-02,A-01,E-05,C-03");
  EXPECT_EQ(g.grid->sortColumn(), kIn);
  EXPECT_TRUE(g.grid->sortAscending());

  // With its title button off, clicking the name title leaves the order as it was.
  g.grid->column(kName)->setTitleButton(false);
  clickTitle(kName);
  EXPECT_EQ(codes(), "D-04,B-02,A-01,E-05,C-03");

  // Edits keep the sort and its mark; a sort made elsewhere clears the mark.
  g.grid->model()->writeCell(0, kIn, "5000");
  // Posting the new largest value on row 0 moves D-04 to the end, since the grid keeps its sort
  // after edits.
  g.rs->post();
  EXPECT_EQ(codes(), "B-02,A-01,E-05,C-03,D-04");
  EXPECT_EQ(g.grid->sortColumn(), kIn);
  g.rs->setIndexFieldNames("name");
  // Sorting the record set directly by name leaves no column marked, shown as -1.
  EXPECT_EQ(g.grid->sortColumn(), -1);
}

// ----- multi-select -----

TEST(DataGridSelection, SelectedRowsGiveBookmarksThatSurviveASort) {
  ShownGrid g;
  g.grid->setMultiSelect(true);
  g.focusCell(0, kName);
  // A plain click selects row 1, and a Ctrl-click adds row 3.
  QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.cellCentre(1, kName));
  QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::ControlModifier, g.cellCentre(3, kName));
  ASSERT_EQ(g.grid->selectedRowCount(), 2);
  const int current = g.rs->currentRow();
  // Bookmarks are read by selection index; an index past the selected rows gives -1.
  const int bm0 = g.grid->selectedBookmark(0);
  const int bm1 = g.grid->selectedBookmark(1);
  EXPECT_EQ(g.rs->currentRow(), current);  // reading bookmarks does not move
  EXPECT_EQ(g.grid->selectedBookmark(2), -1);

  // The sort moves the rows, yet the bookmarks still lead to the records picked before: rows 1 and
  // 3 held A-01 and E-05.
  g.grid->sortByColumn(kCode, true);
  g.grid->gotoBookmark(bm0);
  EXPECT_EQ(g.rs->fieldByName("code").asString(), "A-01");
  g.grid->gotoBookmark(bm1);
  EXPECT_EQ(g.rs->fieldByName("code").asString(), "E-05");
  EXPECT_EQ(g.view()->currentIndex().row(), g.rs->currentRow());
}

TEST(DataGridSelection, TheHighlightFollowsTheRowUnlessSeveralRowsAreHeld) {
  ShownGrid g;
  g.grid->setMultiSelect(true);
  // The selected rows are returned sorted, so the order of selection does not matter.
  auto selected = [&] {
    std::vector<int> rows;
    for (const QModelIndex& i : g.view()->selectionModel()->selectedRows()) rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
  };
  QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.cellCentre(1, kName));
  g.rs->moveTo(3);  // moved by the program (a look-up, a find, a re-sort)
  // A single picked row follows a programmatic move: row 3 becomes the only selection.
  EXPECT_EQ(selected(), std::vector<int>{3});

  QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::ControlModifier, g.cellCentre(0, kName));
  ASSERT_EQ(selected(), (std::vector<int>{0, 3}));
  g.rs->moveTo(2);  // walking the picked rows keeps them picked
  EXPECT_EQ(selected(), (std::vector<int>{0, 3}));
  // The current index still moves to row 2, though the selection does not.
  EXPECT_EQ(g.view()->currentIndex().row(), 2);
}

// ----- frozen columns -----

TEST(DataGridFrozen, FirstColumnsStayWhenScrollingSideways) {
  ShownGrid g;
  // The grid is narrow, so the columns overflow and a horizontal scroll bar appears.
  g.grid->resize(260, 200);
  QApplication::processEvents();
  g.grid->setFrozenColumnCount(2);
  QApplication::processEvents();
  // The frozen part is a separate table view named "frozenColumns" laid over the main view. It
  // shows the first two columns and hides the rest.
  QTableView* frozen = g.view()->findChild<QTableView*>("frozenColumns");
  ASSERT_NE(frozen, nullptr);
  EXPECT_TRUE(frozen->isVisible());
  for (int c = 0; c < g.grid->columnCount(); ++c) EXPECT_EQ(frozen->isColumnHidden(c), c >= 2) << c;
  // The expected width is 70 + 100 = 170, the same bound that later keeps a scrolled column clear
  // of the overlay.
  EXPECT_EQ(frozen->width(), 70 + 100);

  QScrollBar* h = g.view()->horizontalScrollBar();
  ASSERT_GT(h->maximum(), 0);
  // Scrolled fully right, the overlay stays at the viewport's left and does not scroll its own
  // columns.
  h->setValue(h->maximum());
  QApplication::processEvents();
  EXPECT_EQ(frozen->x(), g.viewport()->x());
  EXPECT_EQ(frozen->columnViewportPosition(0), 0);

  // Moving onto a scrolled column keeps it clear of the frozen part.
  h->setValue(0);
  g.focusCell(0, kFlag);
  // Three Left presses from flag pass outqty and inqty to reach name, the last frozen column.
  g.key(Qt::Key_Left);
  g.key(Qt::Key_Left);
  g.key(Qt::Key_Left);
  EXPECT_EQ(g.grid->currentColumn(), kName);
  g.key(Qt::Key_Right);
  // Moving Right onto inqty must scroll it so its left edge starts at or beyond the overlay's 170
  // pixels.
  EXPECT_GE(g.view()->visualRect(g.grid->model()->index(0, kIn)).left(), 170);

  // Typing in a frozen column edits there, not under the overlay.
  g.focusCell(1, kName);
  g.type("f");
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, nullptr);
  // The editor is a child of the frozen view, so it appears above the overlay.
  EXPECT_TRUE(frozen->isAncestorOf(editor));
  g.key(Qt::Key_Return);
  EXPECT_EQ(g.text(1, "name"), "f");

  // A count above the column count is clamped to it; zero hides the overlay.
  g.grid->setFrozenColumnCount(99);
  EXPECT_EQ(g.grid->frozenColumnCount(), g.grid->columnCount());
  g.grid->setFrozenColumnCount(0);
  EXPECT_FALSE(frozen->isVisible());
}

// ----- looks -----

TEST(DataGridLook, NumbersRightAlignedAndColumnColours) {
  ShownGrid g;
  RecordSetModel* m = g.grid->model();
  g.grid->column(kName)->setColor(QColor(255, 255, 0));
  // Numeric columns align right and text columns left through the model's alignment role. A column
  // colour comes back as the background brush.
  EXPECT_TRUE(m->data(m->index(0, kIn), Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
  EXPECT_TRUE(m->data(m->index(0, kName), Qt::TextAlignmentRole).toInt() & Qt::AlignLeft);
  EXPECT_EQ(m->data(m->index(0, kName), Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 255, 0));
  // Values are shown with thousands separators and two decimals.
  EXPECT_EQ(g.grid->cellText(0, kIn), "1,000.00");
  EXPECT_EQ(g.grid->cellText(0, kOut), "200.50");

  // A picture for eyes: set QUORIN_GRID_SHOT to a file name to keep it.
  g.grid->setFrozenColumnCount(1);
  g.rs->moveTo(1);
  QApplication::processEvents();
  // grab renders the grid offscreen with a frozen column and a current row; the picture is only
  // checked to be non-null.
  const QPixmap shot = g.grid->grab();
  EXPECT_FALSE(shot.isNull());
  if (qEnvironmentVariableIsSet("QUORIN_GRID_SHOT")) shot.save(qEnvironmentVariable("QUORIN_GRID_SHOT"));
}

TEST(DataGridColumns, MovedByDraggingATitleWithTheirSettings) {
  ShownGrid g;
  // The sort, cursor and footer are set up first, so the move below can show each one goes with
  // its column.
  g.grid->sortByColumn(kIn, false);
  g.focusCell(2, kName);
  const int nameWidth = g.grid->column(kName)->width();
  QHeaderView* header = g.view()->horizontalHeader();
  ASSERT_TRUE(header->sectionsMovable());

  // A drag ends in the header moving the section: the column itself moves.
  header->moveSection(kName, kOut);
  // After the event loop, the grid has taken the header's move into its own column list: name now
  // sits at index 3.
  QApplication::processEvents();
  QStringList fields;
  for (int i = 0; i < g.grid->columnCount(); ++i) fields << g.grid->column(i)->fieldName();
  EXPECT_EQ(fields, (QStringList{"code", "inqty", "outqty", "name", "flag"}));
  // Every visual index equals its logical index, so no section stays moved only in the header.
  for (int i = 0; i < g.grid->columnCount(); ++i) EXPECT_EQ(header->visualIndex(i), i);
  EXPECT_EQ(g.view()->columnWidth(3), nameWidth);
  EXPECT_EQ(g.grid->cellText(0, 3), g.text(0, "name"));
  EXPECT_EQ(g.grid->cellText(0, 1), "1,000.00");  // the display format went with inqty
  EXPECT_EQ(g.grid->sortColumn(), 1);            // the sort mark stays on inqty
  EXPECT_EQ(g.grid->currentColumn(), 3);         // the cursor stays on name
  // The footer followed inqty to index 1.
  EXPECT_EQ(g.grid->footerText(1), "1,216.50");

  // Moving back by call; a typed value lands in the field of the column it is typed into.
  g.grid->moveColumn(3, kName);
  // moveColumn puts name back at its old index by call.
  EXPECT_EQ(g.grid->column(kName)->fieldName(), "name");
  EXPECT_TRUE(g.grid->model()->writeCell(0, kName, "改名"));
  EXPECT_EQ(g.text(0, "name"), "改名");
}

TEST(DataGridFind, CtrlFFindsTheNextRowShowingTheTextGoingRound) {
  ShownGrid g;  // C-03 螺纹钢, A-01 水泥, B-02 Steel pipe, E-05 砂石, D-04 钢管
  g.focusCell(0, kName);
  // Ctrl+F opens a GridFindDialog as the grid's child.
  g.key(Qt::Key_F, Qt::ControlModifier);
  auto* dialog = g.grid->findChild<GridFindDialog*>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  // 全部列 and the shown columns by their titles.
  QStringList entries;
  for (int i = 0; i < dialog->columns->count(); ++i) entries << dialog->columns->itemText(i);
  // The first entry searches every column. The others list the shown columns, with group and own
  // title joined by a space.
  EXPECT_EQ(entries, (QStringList{"全部列", "编号", "名称", "数量 入库", "数量 出库", "选择"}));

  struct Step {
    QString text;
    int column;  // entry of the column list
    int row;     // where the grid stands afterwards
    int gridColumn;
    bool found;
  };
  // The steps run in order on one grid. Each search starts after the row the previous one left and
  // wraps past the last row to the first.
  const std::vector<Step> steps = {
      {"钢", 0, 4, kName, true},    // after row 0: 钢管 in row 4
      {"钢", 0, 0, kName, true},    // going round: 螺纹钢 in row 0
      {"PIPE", 0, 2, kName, true},  // without regard to case
      {"3.50", 0, 2, kIn, true},    // only B-02 shows it: going round, its own row comes last
      {"200", 4, 0, kOut, true},    // 出库 only: 200.50 in row 0 (row 3's 200 is 入库)
      {"水泥", 1, 0, kOut, false},  // not in 编号: stays where it was
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.text.toStdString());
    // Before each search, the text, the column entry and the button are set as a user would.
    dialog->findText->setText(s.text);
    dialog->columns->setCurrentIndex(s.column);
    QTest::mouseClick(dialog->findButton, Qt::LeftButton);
    EXPECT_EQ(g.rs->currentRow(), s.row);
    // After a failed search only the row is checked, not the current column.
    if (s.found) {
      EXPECT_EQ(g.grid->currentColumn(), s.gridColumn);
      EXPECT_TRUE(dialog->status->text().isEmpty());
    }
  }
  // The last, failed step left a status naming the text.
  EXPECT_EQ(dialog->status->text(), "找不到“水泥”");

  // In a grid that selects several rows, the found row is the one selected.
  g.grid->setMultiSelect(true);
  dialog->findText->setText("砂石");
  dialog->columns->setCurrentIndex(0);
  // From row 0 the search reaches row 3 and, with multi-select on, makes it the only selected row.
  QTest::mouseClick(dialog->findButton, Qt::LeftButton);
  EXPECT_EQ(g.rs->currentRow(), 3);
  const QModelIndexList selected = g.view()->selectionModel()->selectedRows();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(selected[0].row(), 3);
}

TEST(DataGridColumns, FoundByFieldNameAndRemoved) {
  ShownGrid g;
  // Look-up by field name ignores case and gives null for an unknown field.
  EXPECT_EQ(g.grid->columnByFieldName("INQTY"), g.grid->column(kIn));
  EXPECT_EQ(g.grid->columnByFieldName("nothing"), nullptr);
  g.grid->removeColumn(kIn);
  EXPECT_EQ(g.grid->columnByFieldName("inqty"), nullptr);
  // Removing a column shifts the later ones left, so index kIn now shows outqty.
  EXPECT_EQ(g.grid->cellText(0, kIn), "200.50");  // outqty moved left
  // The removed column's footer is gone, so its sum reads 0, while outqty keeps 252.25.
  EXPECT_DOUBLE_EQ(g.grid->footerValue("inqty"), 0);
  EXPECT_DOUBLE_EQ(g.grid->footerValue("outqty"), 252.25);

  // A column whose field the record set lacks shows nothing and cannot be edited.
  g.grid->addColumn("missing", "无");
  // The new column is last; its missing field gives empty text and a refused write.
  EXPECT_EQ(g.grid->cellText(0, g.grid->columnCount() - 1), "");
  EXPECT_FALSE(g.grid->model()->writeCell(0, g.grid->columnCount() - 1, "x"));
}

TEST(DataGridColumns, HiddenColumnsKeepTheirWidthToShowAgainWith) {
  ShownGrid g;
  GridColumn* c = g.grid->column(kIn);
  // The width is kept while hidden and given back to the table view when the column is shown
  // again.
  c->setWidth(123);
  c->setVisible(false);
  EXPECT_EQ(c->width(), 123);
  c->setVisible(true);
  EXPECT_EQ(c->width(), 123);
  EXPECT_EQ(g.grid->tableView()->columnWidth(kIn), 123);
}
