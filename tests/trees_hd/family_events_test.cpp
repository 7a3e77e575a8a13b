// What the tree windows with header and detail share with the header-and-detail family: the
// record navigator on the detail (the tree follows it in type 20, the grid in type 30), and
// Enter in a header look-up field clearing the values that depend on it before the look-up,
// so that a look-up given up leaves no old name beside a new code.
#include "trees_hd_fixture.h"
#include "support/navigator_driving.h"

namespace quorin::test {
namespace {

// Each header's code field looks up a form no window serves, and names its name field as
// the value that depends on it.
class HeaderLookups : public TreesHdTest {
 protected:
  HeaderLookups()
      : TreesHdTest(QString::fromUtf8(kTreesBusiness) + QStringLiteral(R"SQL(
insert into gfield (formid, fieldid, headflag, statisid, fieldname, data_type, visible, RowNo, ColNo,
                    ControlType, GridControlType, datalink, readonly, keyinput, showongrid, gridlength) values
  (20, 'cltname', 0, 2, '客户名称', 'varchar', 1, 1, 2, 1, 1, 0, 0, 0, 1, 80),
  (30, 'vndname', 0, 2, '供应商名称', 'varchar', 1, 1, 2, 1, 1, 0, 0, 0, 1, 80);
update gfield set ControlType = 3, ft = '99', FTFormType = 99, fK = 'code', seekgroupid = 'cltcode',
                  emptyrefdata = 'cltname'
 where formid = 20 and fieldid = 'cltcode' and headflag = 0;
update gfield set ControlType = 3, ft = '99', FTFormType = 99, fK = 'code', seekgroupid = 'vndcode',
                  emptyrefdata = 'vndname'
 where formid = 30 and fieldid = 'vndcode' and headflag = 0;
)SQL")) {}

  // Enter in the header's look-up field.
  static void enterIn(TemplateFrame* w, HeaderPanel* panel, const char* field) {
    auto* lookup = qobject_cast<DbLookupCombo*>(panel->controlFor(QLatin1String(field)));
    ASSERT_NE(lookup, nullptr) << field;
    lookup->lineEdit()->setFocus();
    QTest::keyClick(lookup->lineEdit(), Qt::Key_Return);
    QApplication::processEvents();
  }
};

TEST_F(TreesHdTest, Type20TheNavigatorMovesTheRecordViewAndTheTreeFollows) {
  Ttype20* w = open20();
  ASSERT_NE(w, nullptr);
  RecordNavigator* nav = w->DBNavigator1;
  EXPECT_EQ(enabledButtons(nav), QStringLiteral("0000"));
  typeInto(w, w->Panel3, "cltcode", QStringLiteral("C1"));
  ASSERT_GT(w->client_dttable->recordCount(), 2);
  press(nav->First);
  EXPECT_EQ(enabledButtons(nav), QStringLiteral("0011"));
  press(nav->Next);
  const QString code = w->client_dttable->fieldByName(QStringLiteral("treecontrol")).asString();
  EXPECT_EQ(w->treePanel->selectedCode(), code);
  EXPECT_EQ(w->Label1->text(), QStringLiteral("2 / %1").arg(w->client_dttable->recordCount()));
  // The record view shows the row the navigator went to.
  auto* unit = qobject_cast<QLineEdit*>(w->panel_v->controlFor(QStringLiteral("unitcode")));
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->text(), w->client_dttable->fieldByName(QStringLiteral("unitcode")).asString());
  press(nav->Last);
  EXPECT_EQ(enabledButtons(nav), QStringLiteral("1100"));
  paint(w, QStringLiteral("type20_navigator"));
}

TEST_F(TreesHdTest, Type30TheNavigatorMovesThroughTheListedRows) {
  Ttype30* w = open30();
  ASSERT_NE(w, nullptr);
  RecordNavigator* nav = w->DBNavigator1;
  EXPECT_EQ(enabledButtons(nav), QStringLiteral("0000"));
  typeInto(w, w->Panel3, "vndcode", QStringLiteral("V1"));
  w->RB_all->click();
  EXPECT_EQ(w->Label1->text(), QStringLiteral("1 / 5"));
  EXPECT_EQ(enabledButtons(nav), QStringLiteral("0011"));
  press(nav->Last);
  EXPECT_EQ(w->Label1->text(), QStringLiteral("5 / 5"));
  EXPECT_EQ(w->dbg1->tableView()->currentIndex().row(), 4);
  EXPECT_EQ(enabledButtons(nav), QStringLiteral("1100"));
  paint(w, QStringLiteral("type30_navigator"));
}

TEST_F(HeaderLookups, EnterInAHeaderLookUpClearsWhatDependsOnItFirst) {
  Ttype20* tree = open20();
  ASSERT_NE(tree, nullptr);
  typeInto(tree, tree->Panel3, "cltname", QStringLiteral("旧名称"));
  enterIn(tree, tree->Panel3, "cltcode");
  EXPECT_EQ(tree->client_hdtable->fieldByName(QStringLiteral("cltname")).asString(), QString());

  Ttype30* prices = open30();
  ASSERT_NE(prices, nullptr);
  typeInto(prices, prices->Panel3, "vndname", QStringLiteral("旧名称"));
  enterIn(prices, prices->Panel3, "vndcode");
  EXPECT_EQ(prices->client_hdtable->fieldByName(QStringLiteral("vndname")).asString(), QString());
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
}

}  // namespace
}  // namespace quorin::test
