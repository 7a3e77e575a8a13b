// Look-ups from a single-table list into another one: Enter with a typed prefix, the ellipsis
// button, premise values, returning one row or several, the free-text dialog, and links that
// open a list restricted to the current row's values.
#include "templates/common/free_text_dialog.h"
#include "type01_fixture.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace quorin::test {
namespace {

class Type01LookupTest : public Type01Test {
 protected:
  // The look-up window the last action opened, when it is still open.
  Ttype01* lookupWindow(Ttype01* caller) {
    settle();
    Ttype01* w = newest();
    return w == caller ? nullptr : w;
  }
  // A new order line with the cursor in the given column.
  Ttype01* newLine(const char* field) {
    Ttype01* w = open(12);
    if (w == nullptr) return nullptr;
    click(w, w->BT_ADD);
    focusCell(w, w->client_hdtable->currentRow(), field);
    return w;
  }
};

TEST_F(Type01LookupTest, EnterWithAPrefixOfOneRowFillsTheRowWithoutShowingTheList) {
  Ttype01* w = newLine("matcode");
  ASSERT_NE(w, nullptr);
  const int row = w->client_hdtable->currentRow();
  type(w, "B02");
  key(w, Qt::Key_Return);
  settle();
  EXPECT_EQ(text(w, row, "matcode"), QStringLiteral("B02"));
  EXPECT_EQ(text(w, row, "matname"), QStringLiteral("砂石"));
  EXPECT_EQ(text(w, row, "price"), QStringLiteral("3"));
  // Only the order lines ever showed; the look-up window is gone.
  EXPECT_EQ(shell.added.size(), 1);
  EXPECT_EQ(windows.size(), 2);
  EXPECT_TRUE(windows.last().isNull());
  // The cursor went on to the first column still to be filled: the quantity.
  EXPECT_EQ(w->dbg1->currentColumn(), columnOf(w, "qty"));
  EXPECT_TRUE(port.entries().empty());
}

TEST_F(Type01LookupTest, EnterWithSeveralMatchesShowsTheRestrictedList) {
  Ttype01* w = newLine("matcode");
  ASSERT_NE(w, nullptr);
  const int row = w->client_hdtable->currentRow();
  type(w, "A0");
  key(w, Qt::Key_Return);
  Ttype01* lookup = lookupWindow(w);
  ASSERT_NE(lookup, nullptr);
  EXPECT_TRUE(lookup->isVisible());
  EXPECT_TRUE(lookup->BT_return->isVisible());
  EXPECT_EQ(lookup->windowTitle(), QStringLiteral("11_物料"));
  EXPECT_EQ(lookup->client_hdtable->sql(), QStringLiteral("select * from mat where 1=1  and code like 'A0%'"));
  EXPECT_EQ(lookup->client_hdtable->recordCount(), 2);

  // A double click on the second row hands it back and closes the list.
  QTableView* view = lookup->dbg1->tableView();
  const QPoint at = view->visualRect(lookup->dbg1->model()->index(1, 1)).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
  settle();
  EXPECT_TRUE(windows.last().isNull());
  EXPECT_EQ(text(w, row, "matcode"), QStringLiteral("A02"));
  EXPECT_EQ(text(w, row, "matname"), QStringLiteral("钢板"));
  EXPECT_EQ(text(w, row, "price"), QStringLiteral("20"));
}

TEST_F(Type01LookupTest, EllipsisShowsTheListEvenForOneMatch) {
  Ttype01* w = open(12);
  ASSERT_NE(w, nullptr);
  focusCell(w, 0, "matcode");  // holds A01: one material starts with it
  key(w, Qt::Key_F2);
  clickEllipsis();
  Ttype01* lookup = lookupWindow(w);
  ASSERT_NE(lookup, nullptr);
  EXPECT_TRUE(lookup->isVisible());
  EXPECT_EQ(lookup->client_hdtable->recordCount(), 1);
  EXPECT_EQ(lookup->dbg1->selectedRowCount(), 0);
  click(lookup, lookup->BT_return);
  settle();
  EXPECT_TRUE(windows.last().isNull());
  EXPECT_EQ(text(w, 0, "matname"), QStringLiteral("钢管"));
  // From the ellipsis the cursor lands on the first column to fill itself.
  EXPECT_EQ(w->dbg1->currentColumn(), columnOf(w, "model"));
}

TEST_F(Type01LookupTest, TypedPrefixWithAQuoteStaysAValue) {
  Ttype01* w = newLine("matcode");
  ASSERT_NE(w, nullptr);
  type(w, "Q'");
  key(w, Qt::Key_Return);
  settle();
  EXPECT_EQ(text(w, w->client_hdtable->currentRow(), "matname"), QStringLiteral("撬棍"));
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
}

TEST_F(Type01LookupTest, PremiseValuesRestrictEvenWhenTheLastOneIsEmpty) {
  Ttype01* w = open(12);
  ASSERT_NE(w, nullptr);
  // Row 1 belongs to group G1 with no model: only A01 fits, A02 has a model.
  focusCell(w, 0, "altcode");
  key(w, Qt::Key_F2);
  clickEllipsis();
  Ttype01* lookup = lookupWindow(w);
  ASSERT_NE(lookup, nullptr);
  EXPECT_EQ(lookup->formtype, 0);  // FTFormType 0 opens the list and is handed over as it stands
  EXPECT_EQ(lookup->client_hdtable->sql(),
            QStringLiteral("select * from mat where 1=1  and grp = 'G1' and model = ''"));
  ASSERT_EQ(lookup->client_hdtable->recordCount(), 1);
  EXPECT_EQ(text(lookup, 0, "code"), QStringLiteral("A01"));
}

TEST_F(Type01LookupTest, SeveralPickedRowsFillTheCurrentRowAndNewOnes) {
  Ttype01* w = newLine("matcode");
  ASSERT_NE(w, nullptr);
  key(w, Qt::Key_F2);
  clickEllipsis();
  Ttype01* lookup = lookupWindow(w);
  ASSERT_NE(lookup, nullptr);
  ASSERT_EQ(lookup->client_hdtable->recordCount(), 5);
  QTableView* view = lookup->dbg1->tableView();
  for (int row : {0, 2, 3}) {
    const QPoint at = view->visualRect(lookup->dbg1->model()->index(row, 1)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, row == 0 ? Qt::NoModifier : Qt::ControlModifier, at);
  }
  ASSERT_EQ(lookup->dbg1->selectedRowCount(), 3);
  click(lookup, lookup->BT_return);
  settle();
  EXPECT_TRUE(windows.last().isNull());
  ASSERT_EQ(w->client_hdtable->recordCount(), 5);
  QStringList picked;
  for (int row = 2; row < 5; ++row) picked << text(w, row, "matcode") + "|" + text(w, row, "matname");
  EXPECT_EQ(picked, (QStringList{QStringLiteral("A01|钢管"), QStringLiteral("B01|水泥"),
                                 QStringLiteral("B02|砂石")}));
  click(w, w->BT_save);
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
  EXPECT_EQ(rows("select docitem, matcode from line where rowid > '1' order by docitem"),
            (QStringList{"3|A01", "4|B01", "5|B02"}));
}

TEST_F(Type01LookupTest, ReturnIntoAClosedCallerDoesNothing) {
  Ttype01* w = newLine("matcode");
  ASSERT_NE(w, nullptr);
  key(w, Qt::Key_F2);
  clickEllipsis();
  Ttype01* lookup = lookupWindow(w);
  ASSERT_NE(lookup, nullptr);
  delete w;
  click(lookup, lookup->BT_return);
  settle();
  EXPECT_TRUE(windows.last().isNull());
  EXPECT_TRUE(port.entries().empty());
}

TEST_F(Type01LookupTest, FreeTextDialogWritesTheTextBack) {
  Ttype01* w = open(12);
  ASSERT_NE(w, nullptr);
  w->client_hdtable->edit();
  w->client_hdtable->fieldByName(QStringLiteral("memo")).setValue(QStringLiteral("旧的说明"));
  w->client_hdtable->post();
  focusCell(w, 0, "memo");
  QString shown;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<Tdata07*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("录入数据"));
    shown = dialog->DBEditEh1->toPlainText();
    dialog->DBEditEh1->setPlainText(QStringLiteral("第一行\n第二行"));
    QTest::mouseClick(dialog->Button1, Qt::LeftButton);
  });
  key(w, Qt::Key_Return);
  EXPECT_EQ(shown, QStringLiteral("旧的说明"));
  EXPECT_EQ(text(w, 0, "memo"), QStringLiteral("第一行\n第二行"));
}

TEST_F(Type01LookupTest, FreeTextOfAReadOnlyFormCannotBeChanged) {
  auto rs = std::make_unique<ClientDataset>(db.conn());
  rs->setSql(QStringLiteral("select * from line"));
  rs->open();
  for (bool editable : {false, true}) {
    Tdata07 dialog;
    dialog.callerdataset = rs.get();
    dialog.callerfield = QStringLiteral("memo");
    dialog.typedtext = QStringLiteral("abc");
    dialog.editable = editable;
    dialog.show();
    QApplication::processEvents();
    dialog.DBEditEh1->moveCursor(QTextCursor::End);
    QTest::keyClicks(dialog.DBEditEh1, "de");
    QTest::keyClick(dialog.DBEditEh1, Qt::Key_Backspace);
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    const QString expected = editable ? QStringLiteral("abcd") : QString();
    EXPECT_EQ(dialog.DBEditEh1->toPlainText(), editable ? QStringLiteral("abcd") : QStringLiteral("abc"));
    EXPECT_EQ(rs->fieldByName(QStringLiteral("memo")).asString(), expected) << editable;
  }
}

TEST_F(Type01LookupTest, LinkOpensTheTargetRestrictedToTheCurrentRow) {
  Ttype01* w = open(12);
  ASSERT_NE(w, nullptr);
  focusCell(w, 1, "qty");  // material B01
  QList<QAction*> entries = w->linkmenu->actions();
  ASSERT_EQ(entries.size(), 1);
  EXPECT_EQ(entries[0]->text(), QStringLiteral("查看物料"));
  entries[0]->trigger();
  Ttype01* target = lookupWindow(w);
  ASSERT_NE(target, nullptr);
  EXPECT_TRUE(target->isVisible());
  EXPECT_FALSE(target->BT_return->isVisible());
  EXPECT_EQ(target->client_hdtable->sql(), QStringLiteral("select * from mat where 1=1  and code = 'B01'"));
  ASSERT_EQ(target->client_hdtable->recordCount(), 1);
  EXPECT_EQ(text(target, 0, "name"), QStringLiteral("水泥"));

  // The link's short-cut does the same from the row the cursor is on.
  focusCell(w, 0, "qty");
  key(w, Qt::Key_L, Qt::ControlModifier);
  Ttype01* second = lookupWindow(w);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, target);
  EXPECT_EQ(text(second, 0, "code"), QStringLiteral("A01"));
}

}  // namespace
}  // namespace quorin::test
