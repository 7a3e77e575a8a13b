// The header-and-detail window: the header record, link fields choosing the detail rows
// ("int" fields bare, the rest quoted), new rows taking header values, the incomplete-header
// messages, saving with refused rows, the query run, and the window as a look-up target.
#include "headdetail_fixture.h"

namespace quorin::test {
namespace {

using Kind = RecordingUserPort::Kind;

// Form 30 opens with one header record and one detail link field. The detail table stays inactive
// until that link field has a value, so no detail read happens at open.
TEST_F(HeadDetailTest, OpensOnTheHeaderWithTheDetailClosed) {
  Ttype10* w = open(30);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("30_客户价格表"));
  // The trailing space after 1=1 is kept. Each link condition is appended as " and ...", so the
  // first one gives the double space seen in the later SQL checks.
  EXPECT_EQ(w->detailsql, QStringLiteral("select * from custprice where 1=1 "));
  EXPECT_EQ(w->datalinkfields, QStringList{"custcode"});
  // The field definitions of form 30 are read ordered by headflag and then statisid, so header
  // fields and detail columns come from the same query.
  EXPECT_EQ(w->data_gfield->sql(),
            QStringLiteral("select *  from gfield where formid=30 order by headflag,statisid "));
  EXPECT_EQ(w->Panel3->headercount(), 2);
  EXPECT_EQ(w->client_hdtable->recordCount(), 1);
  EXPECT_FALSE(w->client_dttable->active());
  // The shown detail columns: year, matcode, price, qty, amount, createuser.
  EXPECT_EQ(w->dbg1->columnCount(), 6);
  // The amount footer is a sum over the loaded detail rows. Later it reads 12 for customer C02 and
  // 24 once a 4 × 3 row is added.
  EXPECT_EQ(w->dbg1->column(columnOf(w, "amount"))->footerKind(), GridColumn::FooterKind::Sum);
  // The window is handed to the shell exactly once. The look-up test later counts on this to tell
  // whether a second window was added.
  EXPECT_EQ(shell.added.size(), 1);
}

TEST_F(HeadDetailTest, EveryButtonTellsWhatAnIncompleteHeaderStops) {
  Ttype10* w = open(30);
  ASSERT_NE(w, nullptr);
  click(w, w->BT_ADD);
  click(w, w->BT_Del);
  click(w, w->BT_find);
  w->FrosenClick();
  w->GridcontrolClick();
  w->printdesignClick();
  // The messages come in click order: add, delete, query, then frozen columns, grid control and
  // print design. Those last three all give the save message, and delete's has no suffix.
  EXPECT_EQ(port.texts(Kind::Message),
            (QStringList{"主表录入数据不完整,不能增加", "主表录入数据不完整", "主表录入数据不完整,不能查询",
                         "主表录入数据不完整,不能保存", "主表录入数据不完整,不能保存",
                         "主表录入数据不完整,不能保存"}));
  // An incomplete header keeps the query panel shut and the detail closed; none of the refused
  // actions reads anything.
  EXPECT_FALSE(w->Panelquery->isOpen());
  EXPECT_FALSE(w->client_dttable->active());
}

TEST_F(HeadDetailTest, TypedLinkValueReadsTheDetailOnceWhenComplete) {
  Ttype10* w = open(30);
  ASSERT_NE(w, nullptr);
  int reads = 0;
  // Counting afterOpen signals shows how many times the detail was actually read, not just whether
  // it is open.
  QObject::connect(w->client_dttable, &RecordSet::afterOpen, [&reads] { ++reads; });
  typeHeader(w, "custcode", QStringLiteral("C0"), false);
  QTest::keyClicks(headerLine(w, "custcode"), QStringLiteral("1"));
  // The field now holds C01, but typing alone starts no read; the read waits for focus to leave
  // the field.
  EXPECT_EQ(reads, 0);
  key(w, Qt::Key_Tab);
  EXPECT_EQ(reads, 1);
  // The value is quoted because custcode is not an "int" field: "1=1 " + " and custcode='C01'".
  EXPECT_EQ(w->client_dttable->sql(), QStringLiteral("select * from custprice where 1=1  and custcode='C01'"));
  EXPECT_EQ(shown(w, "matcode,year"), (QStringList{"A01|2024", "A02|2024", "B01|2023"}));
  EXPECT_EQ(w->Label1->text(), QStringLiteral("1 / 3"));
  // rowid alone identifies detail rows, so saves and deletes target rows by it.
  EXPECT_EQ(w->client_dttable->keyFields(), QStringList{"rowid"});

  // A quote in the value stays inside the literal.
  typeHeader(w, "custcode", QStringLiteral("D'1"));
  // Each completed change of the link value reads the detail again, here the second time.
  EXPECT_EQ(reads, 2);
  // The single row D'1|A01 shows that the quote became part of the literal and did not end it.
  EXPECT_EQ(shown(w, "custcode,matcode"), QStringList{"D'1|A01"});
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
}

TEST_F(HeadDetailTest, TwoLinkFieldsLoadOnceBothAreFilledAndIntIsComparedBare) {
  Ttype10* w = open(32);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->datalinkfields, (QStringList{"custcode", "year"}));
  typeHeader(w, "custcode", QStringLiteral("C01"));
  // With two link fields, the detail stays closed until both have a value.
  EXPECT_FALSE(w->client_dttable->active());
  typeHeader(w, "year", QStringLiteral("2024"));
  ASSERT_TRUE(w->client_dttable->active());
  // year is an "int" field and is compared bare, while custcode is still quoted.
  EXPECT_EQ(w->client_dttable->sql(),
            QStringLiteral("select * from custprice where 1=1  and custcode='C01' and year=2024"));
  EXPECT_EQ(shown(w, "matcode"), (QStringList{"A01", "A02"}));
  // A typed year that is no number is quoted: it matches nothing and changes nothing else.
  typeHeader(w, "year", QStringLiteral("1 or 1=1"));
  EXPECT_EQ(w->client_dttable->sql(),
            QStringLiteral("select * from custprice where 1=1  and custcode='C01' and year='1 or 1=1'"));
  // The quoted text is compared as a string, so it matches no row and the custcode condition still
  // applies.
  EXPECT_EQ(w->client_dttable->recordCount(), 0);
  // Emptying a link field leaves the detail as it is.
  typeHeader(w, "year", QStringLiteral("2023"));
  const QString before = w->client_dttable->sql();
  typeHeader(w, "custcode", QString());
  EXPECT_EQ(headerLine(w, "custcode")->text(), QString());
  // An emptied link field is not turned into a condition; the last loaded detail and its SQL stay.
  EXPECT_EQ(w->client_dttable->sql(), before);
}

TEST_F(HeadDetailTest, NewRowsTakeHeaderValuesAndSaveWithTheirFormula) {
  Ttype10* w = open(32);
  ASSERT_NE(w, nullptr);
  typeHeader(w, "custcode", QStringLiteral("C02"));
  typeHeader(w, "year", QStringLiteral("2025"));
  // C02 has no rows for 2025, so the detail is open but empty, and BT_ADD starts the first row.
  EXPECT_EQ(w->client_dttable->recordCount(), 0);
  click(w, w->BT_ADD);
  focusCell(w, 0, "matcode");
  type(w->dbg1, QStringLiteral("Z9"));
  key(w->dbg1, Qt::Key_Tab);
  click(w, w->BT_save);
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
  // The new row got custcode and year from the header, although only matcode was typed.
  EXPECT_EQ(rows("select custcode, year, matcode from custprice where matcode='Z9'"),
            QStringList{"C02|2025|Z9"});

  // Form 30: a row id from the counter, a literal year, the user, and amount = price * qty.
  Ttype10* p = open(30);
  ASSERT_NE(p, nullptr);
  typeHeader(p, "custcode", QStringLiteral("C02"));
  // Before the add, C02's one existing row already sums to 12 in the footer.
  EXPECT_DOUBLE_EQ(p->dbg1->footerValue(QStringLiteral("amount")), 12);
  click(p, p->BT_ADD);
  const int row = p->client_dttable->currentRow();
  focusCell(p, row, "matcode");
  type(p->dbg1, QStringLiteral("ZK1"));  // sorts last, after Z9
  key(p->dbg1, Qt::Key_Tab);
  focusCell(p, row, "price");
  type(p->dbg1, QStringLiteral("4"));
  key(p->dbg1, Qt::Key_Tab);
  focusCell(p, row, "qty");
  type(p->dbg1, QStringLiteral("3"));
  // Return commits the qty cell, and the row's formula then sets amount to 4 × 3 = 12.
  key(p->dbg1, Qt::Key_Return);
  EXPECT_EQ(text(p, row, "amount"), QStringLiteral("12"));
  EXPECT_DOUBLE_EQ(p->dbg1->footerValue(QStringLiteral("amount")), 24);
  click(p, p->BT_save);
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
  EXPECT_EQ(rows("select rowid, custcode, year, matcode, price, qty, amount, createuser from custprice"
                  " where matcode='ZK1'"),
            QStringList{"100002|C02|2024|ZK1|4|3|12|张三"});
  // After a save without errors, no change is left pending in the window.
  EXPECT_FALSE(p->hasUnsavedChanges());
}

TEST_F(HeadDetailTest, SaveWithAnEmptiedLinkFieldKeepsTheChanges) {
  Ttype10* w = open(30);
  ASSERT_NE(w, nullptr);
  typeHeader(w, "custcode", QStringLiteral("C01"));
  focusCell(w, 0, "price");
  type(w->dbg1, QStringLiteral("99"));
  key(w->dbg1, Qt::Key_Tab);
  typeHeader(w, "custcode", QString());
  click(w, w->BT_save);
  // The save is refused because the link field is empty, so the pending price edit is neither
  // written nor dropped.
  EXPECT_EQ(port.texts(Kind::Message), QStringList{"主表录入数据不完整,不能保存"});
  // The one edited row is still counted as a change; the database still holds the old price 10.
  EXPECT_EQ(w->client_dttable->changeCount(), 1);
  EXPECT_EQ(rows("select price from custprice where rowid='000101'"), QStringList{"10"});
}

// 保存 while a quantity cell holds text that is no number: the message, the cursor in the
// cell with the text, nothing written; put right, the same click saves.
TEST_F(HeadDetailTest, AQuantityHoldingNoNumberStopsTheSaveInItsCell) {
  Ttype10* w = open(30);
  ASSERT_NE(w, nullptr);
  typeHeader(w, "custcode", QStringLiteral("C01"));
  focusCell(w, 1, "qty");
  type(w->dbg1, QStringLiteral("abc"));
  click(w, w->BT_save);
  // The message quotes the text that is no number, and it is the only message shown.
  EXPECT_EQ(port.texts(), QStringList{"“abc”不是有效的数值"});
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), QStringLiteral("abc"));
  // The cursor is back in the editor of row 1, the row that holds the bad text.
  EXPECT_EQ(w->dbg1->tableView()->currentIndex().row(), 1);
  EXPECT_EQ(rows("select qty from custprice where rowid='000102'"), QStringList{"1"});

  editor->clear();
  type(w->dbg1, QStringLiteral("5"));
  // Clearing the port lets the next check see only what the second save reports.
  port.clear();
  click(w, w->BT_save);
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
  EXPECT_EQ(rows("select qty from custprice where rowid='000102'"), QStringList{"5"});
}

TEST_F(HeadDetailTest, ChangingTheLinkValueDropsUnsavedEditsWithoutAsking) {
  Ttype10* w = open(30);
  ASSERT_NE(w, nullptr);
  typeHeader(w, "custcode", QStringLiteral("C01"));
  focusCell(w, 0, "price");
  type(w->dbg1, QStringLiteral("99"));
  key(w->dbg1, Qt::Key_Tab);
  typeHeader(w, "custcode", QStringLiteral("C02"));
  // The reload shows C02's stored price 12. The 99 typed for C01 was discarded with no question
  // asked.
  EXPECT_EQ(shown(w, "matcode,price"), QStringList{"A01|12"});
  EXPECT_FALSE(w->hasUnsavedChanges());
  EXPECT_TRUE(port.entries().empty());
  EXPECT_EQ(rows("select price from custprice where rowid='000101'"), QStringList{"10"});
}

TEST_F(HeadDetailTest, RefusedRowsAreReportedAndStayPendingTheOthersAreWritten) {
  Ttype10* w = open(30);
  ASSERT_NE(w, nullptr);
  typeHeader(w, "custcode", QStringLiteral("C01"));
  for (const char* mat : {"A01", "N1"}) {  // A01 of 2024 exists already
    click(w, w->BT_ADD);
    focusCell(w, w->client_dttable->currentRow(), "matcode");
    type(w->dbg1, QString::fromLatin1(mat));
    key(w->dbg1, Qt::Key_Tab);
  }
  click(w, w->BT_save);
  // One warning counts the rows the database refused and repeats its reason: here the unique key
  // over custcode, year and matcode.
  EXPECT_EQ(port.texts(Kind::Warning),
            QStringList{"有 1 行没有保存：UNIQUE constraint failed: custprice.custcode, custprice.year, "
                        "custprice.matcode"});
  EXPECT_EQ(rows("select count(*) from custprice where custcode='C01' and matcode='N1'"), QStringList{"1"});
  EXPECT_EQ(rows("select count(*) from custprice where custcode='C01' and matcode='A01'"), QStringList{"1"});
  // The written N1 row is no longer pending; only the refused A01 row is still counted as a
  // change.
  EXPECT_EQ(w->client_dttable->changeCount(), 1);
}

TEST_F(HeadDetailTest, DeleteAndCancelActOnTheDetail) {
  Ttype10* w = open(30);
  ASSERT_NE(w, nullptr);
  typeHeader(w, "custcode", QStringLiteral("C01"));
  focusCell(w, 1, "price");
  click(w, w->BT_Del);
  // Row 1 of the three rows A01, A02, B01 is A02, so two rows remain once it is deleted.
  EXPECT_EQ(w->client_dttable->recordCount(), 2);
  click(w, w->BT_ADD);
  click(w, w->BT_cancel);
  // Cancel drops the row that BT_ADD just appended and leaves the earlier deletion pending.
  EXPECT_EQ(w->client_dttable->recordCount(), 2);
  click(w, w->BT_save);
  EXPECT_EQ(rows("select matcode from custprice where custcode='C01' order by matcode"),
            (QStringList{"A01", "B01"}));
}

TEST_F(HeadDetailTest, QueryRunAddsTheConditionsToTheQuotedLinkValues) {
  Ttype10* w = open(32);
  ASSERT_NE(w, nullptr);
  typeHeader(w, "custcode", QStringLiteral("C01"));
  typeHeader(w, "year", QStringLiteral("2024"));
  click(w, w->BT_find);
  ASSERT_TRUE(w->Panelquery->isOpen());
  // While the query panel is open, adding is disabled; it comes back once the query has run.
  EXPECT_FALSE(w->BT_ADD->isEnabled());
  RecordSet& conditions = *w->Panelquery->client_querytable;
  conditions.append();
  conditions.fieldByName(QStringLiteral("joinflag")).setValue(QStringLiteral("与"));
  conditions.fieldByName(QStringLiteral("fieldid")).setValue(QStringLiteral("matcode"));
  conditions.fieldByName(QStringLiteral("conflag")).setValue(QStringLiteral("匹配"));
  conditions.fieldByName(QStringLiteral("fieldvalue")).setValue(QStringLiteral("A02"));
  conditions.post();
  click(w, w->BT_find);
  EXPECT_FALSE(w->Panelquery->isOpen());
  EXPECT_TRUE(w->BT_ADD->isEnabled());
  EXPECT_TRUE(w->client_dttable->sql().startsWith(
      QStringLiteral("select * from custprice where 1=1  and custcode='C01' and year='2024'")));
  EXPECT_EQ(shown(w, "matcode"), QStringList{"A02"});
  EXPECT_EQ(w->client_dttable->keyFields(), QStringList{"rowid"});
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
}

TEST_F(HeadDetailTest, FormWithoutLinkFieldsListsWhatTheQueryFinds) {
  Ttype10* w = open(33);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->datalinkfields.isEmpty());
  // A form without link fields leaves the detail closed. The first BT_find opens the panel and the
  // second one runs the empty query.
  EXPECT_FALSE(w->client_dttable->active());
  click(w, w->BT_find);
  click(w, w->BT_find);
  EXPECT_EQ(w->client_dttable->recordCount(), 5);
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
}

TEST_F(HeadDetailTest, LookUpWithOneMatchReturnsWithoutShowingTheWindow) {
  // The order-line list of form 34 is the form whose matcode column calls the price list as its
  // look-up.
  auto* lines = qobject_cast<Ttype01*>(openAny(34, 1));
  ASSERT_NE(lines, nullptr);
  QTableView* view = lines->dbg1->tableView();
  // Each look-up starts from the first row's column 1 of the list, and the list window is
  // activated first.
  auto focusMat = [&] {
    activate(lines);
    view->setFocus();
    view->setCurrentIndex(lines->dbg1->model()->index(0, 1));
    QApplication::processEvents();
  };
  // Two of the customer's materials start with A0: the price list opens, restricted.
  focusMat();
  type(view, QStringLiteral("A0"));
  key(view, Qt::Key_Return);
  Ttype10* lookup = newest();
  ASSERT_NE(lookup, nullptr);
  EXPECT_TRUE(lookup->isVisible());
  EXPECT_TRUE(lookup->BT_return->isVisible());
  EXPECT_EQ(lookup->client_dttable->sql(),
            QStringLiteral("select * from custprice where 1=1  and custcode='C01' and matcode like 'A0%'"));
  EXPECT_EQ(headerLine(lookup, "custcode")->text(), QStringLiteral("C01"));
  lookup->close();
  settle();

  // One of them starts with A02: it comes back at once and no window is shown.
  focusMat();
  type(view, QStringLiteral("A02"));
  key(view, Qt::Key_Return);
  settle();
  // A second window slot was recorded, but its pointer is already null: the single-match look-up
  // closed and destroyed its window.
  ASSERT_EQ(windows.size(), 2);
  EXPECT_TRUE(windows.last().isNull());
  EXPECT_EQ(shell.added.size(), 2);  // the list and the first look-up only
  lines->BT_saveClick();
  // The returned A02 and its price 20 were put into the order line, as the saved row shows.
  EXPECT_EQ(rows("select matcode, price from orderline"), QStringList{"A02|20"});
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
}

TEST_F(HeadDetailTest, EnterInAnEmptyDetailStartsARowWithItsInitialValues) {
  Ttype10* w = open(32);
  ASSERT_NE(w, nullptr);
  typeHeader(w, "custcode", QStringLiteral("C02"));
  typeHeader(w, "year", QStringLiteral("2030"));
  ASSERT_EQ(w->client_dttable->recordCount(), 0);
  w->dbg1->tableView()->setFocus();
  key(w->dbg1->tableView(), Qt::Key_Return);
  ASSERT_EQ(w->client_dttable->recordCount(), 1);
  // Return in an empty detail appends a row that already carries the header's custcode and year;
  // matcode is left blank.
  EXPECT_EQ(shown(w, "custcode,year,matcode"), QStringList{"C02|2030|"});
  EXPECT_EQ(w->client_dttable->changeCount(), 1);
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
}

TEST_F(HeadDetailTest, CtrlDDeletesEvenWhileTheQueryPanelIsOpen) {
  Ttype10* w = open(30);
  ASSERT_NE(w, nullptr);
  typeHeader(w, "custcode", QStringLiteral("C01"));
  click(w, w->BT_find);
  // The open query panel disables the delete button, but the delete action itself is still run.
  ASSERT_FALSE(w->BT_Del->isEnabled());
  w->Action1Execute(TemplateFrame::kDeleteAction);
  EXPECT_EQ(w->client_dttable->recordCount(), 2);
  // The keyboard delete removed one of C01's three rows and left it pending, unsaved.
  EXPECT_EQ(w->client_dttable->changeCount(), 1);
}

TEST_F(HeadDetailTest, ALinkFillsTheHeaderAndReadsTheDetail) {
  FormRequest link;
  link.openedByLink = true;
  link.linkFields = QStringList{QStringLiteral("custcode")};
  link.linkValues = QStringList{QStringLiteral("C02")};
  auto* w = qobject_cast<Ttype10*>(openAny(30, 10, link));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(headerLine(w, "custcode")->text(), QStringLiteral("C02"));
  EXPECT_EQ(shown(w, "matcode"), QStringList{"A01"});
  // A window opened by a link is no look-up, so it offers no return button.
  EXPECT_FALSE(w->BT_return->isVisible());
  // The window goes on like any other: a new value reads the detail again.
  typeHeader(w, "custcode", QStringLiteral("C01"));
  EXPECT_EQ(w->client_dttable->recordCount(), 3);
}

TEST_F(HeadDetailTest, ReservedFormIdsCloseAtOnce) {
  // Form id 9802 opens no window and hands nothing to the shell, even after pending events run.
  EXPECT_EQ(open(9802), nullptr);
  settle();
  EXPECT_TRUE(shell.added.isEmpty());
}

TEST_F(HeadDetailTest, PrintButtonShowsTheDiagnosticsWindow) {
  Ttype10* w = open(30);
  ASSERT_NE(w, nullptr);
  w->BT_print->trigger();
  // The print button opens the diagnostics window once, not a print dialog.
  EXPECT_EQ(shell.diagnostics, 1);
}

}  // namespace
}  // namespace quorin::test
