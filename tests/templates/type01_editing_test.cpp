// The single-table list as a data-entry window: adding rows with their row ids, line numbers
// and initial values, required fields, saving in one transaction, rows the database refuses,
// formulas and footers, the update key, re-reading, the fixed hot keys and reserved form ids.
#include "type01_fixture.h"

namespace quorin::test {
namespace {

using Kind = RecordingUserPort::Kind;

// Form 12 starts with two rows, so the row label reads current row (from 1) over the record count:
// "1 / 2" after opening, "2 / 2" once row index 1 takes the focus.
TEST_F(Type01Test, InitBuildsTheListFromTheFormsRows) {
  Ttype01* w = open(12);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("12_订单明细"));
  EXPECT_EQ(w->listsql, QStringLiteral("select * from line where 1=1 "));
  EXPECT_EQ(w->client_hdtable->sql(), w->listsql);
  // The double space after "*" and the trailing space are part of the expected text, so the
  // comparison is exact; a change to how the gfield statement is assembled must keep them.
  EXPECT_EQ(w->data_gfield->sql(),
            QStringLiteral("select *  from gfield where headflag=0 and formid=12 order by statisid "));
  EXPECT_EQ(w->dbg1->columnCount(), 14);
  EXPECT_EQ(w->dbg1->column(1)->title(), QStringLiteral("物料编码"));
  EXPECT_TRUE(w->dbg1->column(1)->editButton());
  EXPECT_TRUE(w->BT_ADD->isVisible());
  EXPECT_FALSE(w->BT_return->isVisible());
  EXPECT_TRUE(w->BT_link->isVisible());
  EXPECT_EQ(w->client_hdtable->keyFields(), QStringList{QStringLiteral("rowid")});
  EXPECT_EQ(w->Label1->text(), QStringLiteral("1 / 2"));
  // One successful open is expected to add exactly one entry to shell.added.
  EXPECT_EQ(shell.added.size(), 1);
  focusCell(w, 1, "qty");
  EXPECT_EQ(w->Label1->text(), QStringLiteral("2 / 2"));
}

// Every QPointer in windows must be null afterwards, so a window made for a reserved id must also
// be destroyed, not merely left unshown; settle runs after each open so that pending events have
// run before the checks.
TEST_F(Type01Test, ReservedFormIdsOpenNothing) {
  for (int formid : {9001, 9802}) {
    EXPECT_EQ(open(formid), nullptr) << formid;
    settle();
  }
  EXPECT_TRUE(shell.added.isEmpty());
  for (const QPointer<Ttype01>& w : windows) EXPECT_TRUE(w.isNull());
}

// The two existing rows put the added row at index 2, and the count of 3 checks that exactly one
// row was added. The expected docitem 3 is those two rows plus one.
TEST_F(Type01Test, AddedRowGetsRowIdLineNumberAndInitialValuesThenSaves) {
  Ttype01* w = open(12);
  ASSERT_NE(w, nullptr);
  click(w, w->BT_ADD);
  ASSERT_EQ(w->client_hdtable->recordCount(), 3);
  focusCell(w, 2, "matcode");
  type(w, "B02");
  key(w, Qt::Key_Tab);
  focusCell(w, 2, "qty");
  type(w, "4");
  key(w, Qt::Key_Tab);
  click(w, w->BT_save);
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
  // The counter hands out 100001 first; "@date" is no token of this list and stays as text.
  EXPECT_EQ(rows("select rowid, docitem, matcode, qty, createuser, createdate, status, note"
                 " from line where matcode='B02'"),
            QStringList{QStringLiteral("100001|3|B02|4|张三|2024-03-05 10:20:30|new|@date")});
  // The counter row keeps the last id handed out, so after one new row it reads 100001, the same
  // value the row received.
  EXPECT_EQ(rows("select nodeid from _sysParameters where nodename='rowid'"), QStringList{"100001"});
  // A successful save leaves no pending changes in the record set.
  EXPECT_EQ(w->client_hdtable->changeCount(), 0);
}

// The first add sees 2 rows and gets 3, the second sees 3 and gets 4. After deleting row 0 there
// are 3 rows again (2 + 2 − 1), so the next add gets 4 once more; numbering from the highest
// existing docitem would give 5.
TEST_F(Type01Test, LineNumbersCountTheRowsBeforeTheNewOne) {
  Ttype01* w = open(12);
  ASSERT_NE(w, nullptr);
  for (int expected : {3, 4}) {
    click(w, w->BT_ADD);
    EXPECT_EQ(text(w, w->client_hdtable->currentRow(), "docitem"), QString::number(expected));
  }
  // Deleting a row makes room: the next new row takes the count again.
  focusCell(w, 0, "qty");
  click(w, w->BT_Del);
  click(w, w->BT_ADD);
  EXPECT_EQ(text(w, w->client_hdtable->currentRow(), "docitem"), QStringLiteral("4"));
}

// Only the name is typed, leaving the required code empty: the save shows one message naming the
// field, mat keeps its five rows and the edit stays pending.
TEST_F(Type01Test, RequiredFieldStopsTheSave) {
  Ttype01* w = open(11);
  ASSERT_NE(w, nullptr);
  click(w, w->BT_ADD);
  focusCell(w, w->client_hdtable->currentRow(), "name");
  type(w, "pipe");
  key(w, Qt::Key_Tab);
  click(w, w->BT_save);
  EXPECT_EQ(port.texts(Kind::Message), QStringList{QStringLiteral("物料编码是必录数据，没有录入")});
  EXPECT_EQ(rows("select count(*) from mat"), QStringList{"5"});
  EXPECT_TRUE(w->hasUnsavedChanges());
}

// Form 15: an edit of row 0 and a new row F2 whose insert fails.
TEST_F(Type01Test, FailingSaveCommitsNothingAndKeepsTheChanges) {
  Ttype01* w = open(15);
  ASSERT_NE(w, nullptr);
  // An edit the database would take, then a row whose insert cannot run.
  focusCell(w, 0, "name");
  type(w, "new");
  key(w, Qt::Key_Tab);
  click(w, w->BT_ADD);
  focusCell(w, 1, "code");
  type(w, "F2");
  key(w, Qt::Key_Tab);
  click(w, w->BT_save);
  // The database's reason follows.
  EXPECT_EQ(port.texts(Kind::Message), QStringList{QStringLiteral("更新失败：no such table: main.missing_log")});
  // After the failure the table still holds the old name, and both changes (the edit and the
  // insert) stay pending, so the save wrote nothing of either.
  EXPECT_EQ(rows("select code, name from fragile"), QStringList{QStringLiteral("F1|旧名")});
  EXPECT_EQ(w->client_hdtable->changeCount(), 2);
  EXPECT_EQ(text(w, 0, "name"), QStringLiteral("new"));

  // Nothing was lost: once the table can take the row, the same save writes both.
  db.conn().executeScript(QStringLiteral("create table missing_log (code text)"));
  port.clear();
  click(w, w->BT_save);
  EXPECT_TRUE(port.entries().empty());
  EXPECT_EQ(rows("select code, name from fragile order by code"),
            (QStringList{QStringLiteral("F1|new"), QStringLiteral("F2|")}));
}

// A01 repeats an existing code and D01 is new. Unlike a failing statement, a refused row does not
// undo the others: D01 is written, A01 stays at one row, and only the refused row stays pending
// (changeCount 1).
TEST_F(Type01Test, RefusedRowsAreReportedAndStayPending) {
  Ttype01* w = open(11);
  ASSERT_NE(w, nullptr);
  for (const char* code : {"A01", "D01"}) {
    click(w, w->BT_ADD);
    focusCell(w, w->client_hdtable->currentRow(), "code");
    type(w, QString::fromLatin1(code));
    key(w, Qt::Key_Tab);
  }
  click(w, w->BT_save);
  EXPECT_EQ(port.texts(Kind::Warning),
            QStringList{Ttype01::refusedRowsWarning(1, QStringLiteral("UNIQUE constraint failed: mat.code"))});
  EXPECT_EQ(rows("select code from mat where code in ('A01', 'D01') order by code"),
            (QStringList{"A01", "D01"}));
  EXPECT_EQ(rows("select count(*) from mat where code='A01'"), QStringList{"1"});
  EXPECT_EQ(w->client_hdtable->changeCount(), 1);
  EXPECT_TRUE(w->hasUnsavedChanges());
}

// The footer starts at 40. Quantity 3 makes row 0's amount 30 and the footer 50, so the other rows
// add 20 and row 0 held 10 before. Price 2.5 then gives 2.5 × 3 = 7.5 and a footer of 20 + 7.5 =
// 27.5.
TEST_F(Type01Test, FormulaFollowsItsInputsAndTheFooterFollows) {
  Ttype01* w = open(12);
  ASSERT_NE(w, nullptr);
  EXPECT_DOUBLE_EQ(w->dbg1->footerValue(QStringLiteral("amount")), 40);
  focusCell(w, 0, "qty");
  type(w, "3");
  key(w, Qt::Key_Return);
  EXPECT_EQ(text(w, 0, "amount"), QStringLiteral("30"));
  EXPECT_DOUBLE_EQ(w->dbg1->footerValue(QStringLiteral("amount")), 50);
  focusCell(w, 0, "price");
  type(w, "2.5");
  key(w, Qt::Key_Return);
  EXPECT_EQ(text(w, 0, "amount"), QStringLiteral("7.5"));
  EXPECT_DOUBLE_EQ(w->dbg1->footerValue(QStringLiteral("amount")), 27.5);
  click(w, w->BT_save);
  EXPECT_EQ(rows("select price, qty, amount from line where rowid='000101'"),
            QStringList{QStringLiteral("2.5|3|7.5")});
}

// A changed quantity first clears the amount that depends on it, then the amount's formula
// computes it again from the new quantity: the clearing never wipes out the new result.
class Type01ClearingTest : public Type01Test {
 protected:
  // The extra fixture SQL runs after the form's rows are inserted and names amount as the field
  // that a change of qty clears.
  Type01ClearingTest()
      : Type01Test(QStringLiteral("update gfield set emptyrefdata='amount' where formid=12 and fieldid='qty';")) {}
};

// The same input as in the formula test must give the same 30 and 50; had the clearing run after
// the formula, amount would be left empty.
TEST_F(Type01ClearingTest, DependantsAreClearedBeforeTheFormulasSeeTheNewValue) {
  Ttype01* w = open(12);
  ASSERT_NE(w, nullptr);
  focusCell(w, 0, "qty");
  type(w, "3");
  key(w, Qt::Key_Return);
  EXPECT_EQ(text(w, 0, "amount"), QStringLiteral("30"));
  EXPECT_DOUBLE_EQ(w->dbg1->footerValue(QStringLiteral("amount")), 50);
}

// After a new code is typed over the look-up code, the name field is null rather than keeping the
// old text.
TEST_F(Type01Test, TypingOverALookUpCodeClearsItsName) {
  Ttype01* w = open(12);
  ASSERT_NE(w, nullptr);
  focusCell(w, 0, "matcode");
  type(w, "ZZ");
  key(w, Qt::Key_Tab);
  EXPECT_EQ(text(w, 0, "matcode"), QStringLiteral("ZZ"));
  EXPECT_TRUE(w->client_hdtable->cell(0, w->client_hdtable->fieldIndex("matname")).isNull());
}

// The cancel undoes an edit, an added row and the deletion of row 1 (A02): the five rows come back
// as last read, with no pending changes.
TEST_F(Type01Test, CancelRestoresTheLastSavedState) {
  Ttype01* w = open(11);
  ASSERT_NE(w, nullptr);
  focusCell(w, 0, "name");
  type(w, "x");
  key(w, Qt::Key_Return);
  click(w, w->BT_ADD);
  focusCell(w, 1, "price");
  click(w, w->BT_Del);
  click(w, w->BT_cancel);
  EXPECT_EQ(w->client_hdtable->recordCount(), 5);
  EXPECT_EQ(text(w, 0, "name"), QStringLiteral("钢管"));
  EXPECT_EQ(text(w, 1, "code"), QStringLiteral("A02"));
  EXPECT_FALSE(w->hasUnsavedChanges());
}

// Form 14's table has no key, so every column (code, name) becomes the update key, and P2's row is
// found by its old code and name before the new name is written.
TEST_F(Type01Test, TableWithoutKeyIsWrittenBackByAllItsColumns) {
  Ttype01* w = open(14);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->client_hdtable->keyFields(), (QStringList{"code", "name"}));
  focusCell(w, 1, "name");
  type(w, "z");
  key(w, Qt::Key_Tab);
  click(w, w->BT_save);
  EXPECT_TRUE(port.entries().empty());
  EXPECT_EQ(rows("select code, name from plain order by code"),
            (QStringList{QStringLiteral("P1|甲"), QStringLiteral("P2|z")}));
}

// Both forms list mat. After the outside insert the table holds 6 rows; form 11 still shows the 5
// it read, and only form 16 re-reads on save and shows 6.
TEST_F(Type01Test, SaveReReadsTheListWhenTheFormAsksForIt) {
  Ttype01* plainList = open(11);
  Ttype01* rereading = open(16);
  ASSERT_NE(plainList, nullptr);
  ASSERT_NE(rereading, nullptr);
  // Another user adds a material meanwhile.
  db.conn().execute(QStringLiteral("insert into mat (rowid, code, name) values ('000009', 'E01', '角钢')"));
  // Each window changes a row of its own: a second change of the same column of the same row
  // would be refused as changed by someone else.
  for (Ttype01* w : {plainList, rereading}) {
    focusCell(w, w == plainList ? 0 : 1, "name");
    type(w, "y");
    key(w, Qt::Key_Return);
    click(w, w->BT_save);
  }
  EXPECT_EQ(plainList->client_hdtable->recordCount(), 5);
  EXPECT_EQ(rereading->client_hdtable->recordCount(), 6);
  EXPECT_TRUE(port.entries().empty());
}

// F5 re-reads from the database and drops the pending edit of row 0.
TEST_F(Type01Test, F5ReReadsAndCtrlDDeletes) {
  Ttype01* w = open(11);
  ASSERT_NE(w, nullptr);
  focusCell(w, 0, "name");
  type(w, "x");
  key(w, Qt::Key_Return);
  db.conn().execute(QStringLiteral("insert into mat (rowid, code, name) values ('000009', 'E01', '角钢')"));
  key(w, Qt::Key_F5);
  // Pending changes are dropped; the other user's row is there.
  EXPECT_EQ(w->client_hdtable->recordCount(), 6);
  EXPECT_EQ(text(w, 0, "name"), QStringLiteral("钢管"));
  EXPECT_FALSE(w->hasUnsavedChanges());

  // Ctrl+D deletes the focused row (A02); the row leaves the database only when the save runs.
  focusCell(w, 1, "name");
  key(w, Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(w->client_hdtable->recordCount(), 5);
  click(w, w->BT_save);
  EXPECT_EQ(rows("select code from mat where code='A02'"), QStringList{});
  EXPECT_TRUE(port.entries().empty());
}

// The close question needs a scripted answer each time, because the recording port fails the test
// on an unscripted question. "No" keeps the window open and visible; "yes" closes and destroys it.
TEST_F(Type01Test, ClosingWithUnsavedChangesAsksFirst) {
  Ttype01* w = open(11);
  ASSERT_NE(w, nullptr);
  QPointer<Ttype01> guard(w);
  focusCell(w, 0, "name");
  type(w, "x");
  key(w, Qt::Key_Return);
  port.answerNext(false);
  click(w, w->BT_exit);
  settle();
  ASSERT_FALSE(guard.isNull());
  EXPECT_TRUE(w->isVisible());
  port.answerNext(true);
  click(w, w->BT_exit);
  settle();
  EXPECT_TRUE(guard.isNull());
  // The name is still the saved one, so answering yes closes without writing the edit.
  EXPECT_EQ(rows("select name from mat where code='A01'"), QStringList{QStringLiteral("钢管")});
}

// The first BT_find switches to the condition panel, hiding the grid and disabling save; the
// second runs the conditions. One condition, code 匹配 "B", becomes " and (  ( code like 'B%' ) )"
// appended to listsql, and two materials match.
TEST_F(Type01Test, QueryButtonRunsTheConditionsFromTheBaseStatement) {
  Ttype01* w = open(11);
  ASSERT_NE(w, nullptr);
  focusCell(w, 0, "name");
  type(w, "x");
  key(w, Qt::Key_Return);
  click(w, w->BT_find);
  ASSERT_TRUE(w->Panelquery->isVisible());
  EXPECT_FALSE(w->dbg1->isVisible());
  EXPECT_FALSE(w->BT_save->isEnabled());
  RecordSet& conditions = *w->client_querytable;
  conditions.append();
  conditions.fieldByName(QStringLiteral("joinflag")).setValue(QStringLiteral("与"));
  conditions.fieldByName(QStringLiteral("notflag")).setValue(0);
  conditions.fieldByName(QStringLiteral("fieldid")).setValue(QStringLiteral("code"));
  conditions.fieldByName(QStringLiteral("conflag")).setValue(QStringLiteral("匹配"));
  conditions.fieldByName(QStringLiteral("fieldvalue")).setValue(QStringLiteral("B"));
  conditions.post();
  click(w, w->BT_find);
  EXPECT_FALSE(w->Panelquery->isVisible());
  EXPECT_TRUE(w->BT_save->isEnabled());
  EXPECT_EQ(w->client_hdtable->sql(), w->listsql + QStringLiteral(" and (  ( code like 'B%' ) )"));
  EXPECT_EQ(w->client_hdtable->recordCount(), 2);
  EXPECT_EQ(w->Label1->text(), QStringLiteral("1 / 2"));
  // The run drops the unsaved edit; what it re-read is written back by the same key.
  EXPECT_FALSE(w->hasUnsavedChanges());
  EXPECT_EQ(w->client_hdtable->keyFields(), QStringList{QStringLiteral("rowid")});
}

// The format row belongs to user code zs, whom the test expects to be the current user. Its lists
// give three columns in the order name, code, price, with widths 150, 70, 60, and the third column
// (price) is not visible.
TEST_F(Type01Test, UsersDefaultGridFormatBuildsTheColumns) {
  db.conn().execute(QStringLiteral(
      "insert into userformat (usercode, username, formid, formtype, formatname, formatstr, widthstr,"
      " visstr, dcflag) values ('zs', '张三', 11, 1, '简洁', 'name;code;price;', '150;70;60;', '1;1;0;', 1)"));
  Ttype01* w = open(11);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->formatapplied);
  ASSERT_EQ(w->dbg1->columnCount(), 3);
  EXPECT_EQ(w->dbg1->column(0)->fieldName(), QStringLiteral("name"));
  EXPECT_EQ(w->dbg1->column(0)->width(), 150);
  EXPECT_FALSE(w->dbg1->column(2)->visible());
  // Another user's list keeps the columns of the form.
  engine.setCurrentUser(QStringLiteral("ls"), QStringLiteral("李四"));
  Ttype01* other = open(11);
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(other->formatapplied);
  EXPECT_EQ(other->dbg1->columnCount(), 5);
}

}  // namespace
}  // namespace quorin::test
