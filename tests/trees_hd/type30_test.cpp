// The tree-filtered header and detail: the classification tree, the four listing choices for
// the header's supplier, the access rules in every listing, the look-up condition of the first
// listing only, new rows classified under the selected node, and saving.
#include "trees_hd_fixture.h"

namespace quorin::test {
namespace {

using Kind = RecordingUserPort::Kind;

class Type30Test : public TreesHdTest {};

TEST_F(Type30Test, TreeOfTheClassificationFormLeavesOutRowsWithoutParent) {
  Ttype30* w = open30();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("30_供应商价格"));
  EXPECT_EQ(treeLines(w->treePanel), (QStringList{"01 钢材", "  0101 螺纹钢", "  0102 钢板", "02 管材"}));
  EXPECT_EQ(w->treePanel->selectedNode(), -1);
  EXPECT_TRUE(w->RB_child->isChecked());
  EXPECT_FALSE(w->client_dttable->active());
  // Nothing is listed before the header is complete.
  clickNode(w->treePanel, node(w->treePanel, QStringLiteral("01 ")), true);
  EXPECT_EQ(port.texts(Kind::Message), QStringList{"主表录入数据不完整"});
  EXPECT_FALSE(w->client_dttable->active());
}

TEST_F(Type30Test, FourChoicesListTheSuppliersRowsByTheTree) {
  Ttype30* w = open30();
  ASSERT_NE(w, nullptr);
  typeInto(w, w->Panel3, "vndcode", QStringLiteral("V1"));
  EXPECT_FALSE(w->client_dttable->active() && !w->client_dttable->isEmpty());

  const QModelIndex steel = node(w->treePanel, QStringLiteral("01 "));
  clickNode(w->treePanel, steel, true);  // 包含子分类
  EXPECT_EQ(w->client_dttable->sql(),
            QStringLiteral("select * from vprice where 1=1  and vndcode='V1' and matgroup in (select matgroup from "
                           "mgroup where left(treecontrol,6)='200001')"));
  EXPECT_EQ(shown(*w->client_dttable, "matcode"), (QStringList{"M01", "M02", "M03"}));

  w->RB_normal->click();
  clickNode(w->treePanel, steel, true);  // 当前分类
  EXPECT_EQ(shown(*w->client_dttable, "matcode"), QStringList{"M01"});
  clickNode(w->treePanel, node(w->treePanel, QStringLiteral("0102")), true);
  EXPECT_EQ(shown(*w->client_dttable, "matcode"), QStringList{"M03"});

  w->RB_left->click();  // 未分配
  EXPECT_EQ(shown(*w->client_dttable, "matcode"), QStringList{"M05"});
  w->RB_all->click();   // 所有
  EXPECT_EQ(shown(*w->client_dttable, "matcode"), (QStringList{"M01", "M02", "M03", "M04", "M05"}));
  EXPECT_EQ(w->Label1->text(), QStringLiteral("1 / 5"));
  // Selecting a node after 所有 goes back to 包含子分类.
  clickNode(w->treePanel, node(w->treePanel, QStringLiteral("02 ")));
  EXPECT_TRUE(w->RB_child->isChecked());

  // A new supplier empties the grid until the next listing; a quote stays in its literal.
  typeInto(w, w->Panel3, "vndcode", QStringLiteral("V'3"));
  EXPECT_TRUE(w->client_dttable->isEmpty());
  clickNode(w->treePanel, steel, true);
  EXPECT_EQ(shown(*w->client_dttable, "vndcode,matcode"), QStringList{"V'3|M07"});
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
  paint(w, QStringLiteral("type30"));
}

TEST_F(Type30Test, AccessRulesNarrowEveryListing) {
  engine.setCurrentUser(QStringLiteral("ls"), QStringLiteral("李四"));
  Ttype30* w = open30();
  ASSERT_NE(w, nullptr);
  typeInto(w, w->Panel3, "vndcode", QStringLiteral("V1"));
  w->RB_all->click();
  EXPECT_EQ(shown(*w->client_dttable, "matcode"), (QStringList{"M01", "M02", "M03"}));
  clickNode(w->treePanel, node(w->treePanel, QStringLiteral("02 ")), true);
  EXPECT_TRUE(w->client_dttable->isEmpty());
  w->close();

  engine.setCurrentUser(QStringLiteral("ww"), QStringLiteral("王五"));
  Ttype30* other = open30();
  ASSERT_NE(other, nullptr);
  typeInto(other, other->Panel3, "vndcode", QStringLiteral("V1"));
  other->RB_all->click();
  EXPECT_EQ(shown(*other->client_dttable, "matcode"), QStringList{"M02"});
}

TEST_F(Type30Test, LookUpValuesNarrowTheFirstListingOnly) {
  RecordSet caller;
  caller.addField(QStringLiteral("matcode"), FieldType::Text, 20);
  caller.addField(QStringLiteral("price"), FieldType::Float);
  caller.createDataSet();
  caller.append();
  caller.post();
  FormRequest request;
  request.returnMode = true;
  request.callerdataset = &caller;
  request.fklist = QStringLiteral("matcode;price");
  request.seeklist = QStringLiteral("matcode;price");
  request.premissfields = QStringLiteral("vndcode;matgroup");
  request.premissvalues = QStringLiteral("V1;0101");

  // One row matches: it is returned and no window is shown.
  EXPECT_EQ(open30(request), nullptr);
  EXPECT_EQ(caller.fieldByName(QStringLiteral("matcode")).asString(), QStringLiteral("M02"));
  EXPECT_EQ(caller.fieldByName(QStringLiteral("price")).asFloat(), 20.0);
  EXPECT_TRUE(shell.added.isEmpty());

  // Two rows: the window shows them; the next listing uses the header and the tree only.
  request.premissvalues = QStringLiteral("V1;0'1");
  db.conn().execute(QStringLiteral("update vprice set matgroup='0''1' where matcode in ('M04','M05')"));
  Ttype30* w = open30(request);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->lookupcond, QStringLiteral(" and vndcode ='V1' and matgroup ='0''1'"));
  EXPECT_EQ(shown(*w->client_dttable, "matcode"), (QStringList{"M04", "M05"}));
  w->RB_all->click();
  EXPECT_EQ(shown(*w->client_dttable, "matcode"), (QStringList{"M01", "M02", "M03", "M04", "M05"}));
  w->dbg1->tableView()->setCurrentIndex(w->dbg1->model()->index(2, 0));
  click(w, w->BT_return);
  EXPECT_EQ(caller.fieldByName(QStringLiteral("matcode")).asString(), QStringLiteral("M03"));
}

TEST_F(Type30Test, NewRowsTakeTheSelectedNodeAndSaveReportsRefusedRows) {
  Ttype30* w = open30();
  ASSERT_NE(w, nullptr);
  // Without a selected node, adding does nothing (not even the header check).
  click(w, w->BT_ADD);
  EXPECT_TRUE(port.entries().empty());
  EXPECT_FALSE(w->client_dttable->active());
  typeInto(w, w->Panel3, "vndcode", QStringLiteral("V2"));

  clickNode(w->treePanel, node(w->treePanel, QStringLiteral("0102")), true);
  EXPECT_TRUE(w->client_dttable->isEmpty());
  click(w, w->BT_ADD);
  ASSERT_EQ(w->client_dttable->recordCount(), 1);
  RecordSet& rs = *w->client_dttable;
  EXPECT_EQ(rs.fieldByName(QStringLiteral("matgroup")).asString(), QStringLiteral("0102"));
  EXPECT_EQ(rs.fieldByName(QStringLiteral("vndcode")).asString(), QStringLiteral("V2"));
  const QString rowid = rs.fieldByName(QStringLiteral("rowid")).asString();
  EXPECT_EQ(rowid.size(), 6);
  rs.edit();
  rs.fieldByName(QStringLiteral("matcode")).setValue(QStringLiteral("M09"));
  rs.post();
  // A second row repeats a material of the supplier: the database refuses it.
  click(w, w->BT_ADD);
  rs.edit();
  rs.fieldByName(QStringLiteral("matcode")).setValue(QStringLiteral("M06"));
  rs.post();
  click(w, w->BT_save);
  ASSERT_EQ(port.texts(Kind::Warning).size(), 1);
  EXPECT_TRUE(port.texts(Kind::Warning)[0].startsWith(QStringLiteral("有 1 行没有保存："))) << port.texts()[0].toStdString();
  EXPECT_EQ(rows(QStringLiteral("select rowid, vndcode, matgroup, matcode from vprice where matcode='M09'")),
            QStringList{rowid + QStringLiteral("|V2|0102|M09")});
  EXPECT_EQ(w->client_dttable->changeCount(), 1);
}

TEST_F(Type30Test, QueryListsTheHeaderRowsTheUserMaySeeAndSelectsAll) {
  engine.setCurrentUser(QStringLiteral("ls"), QStringLiteral("李四"));
  Ttype30* w = open30();
  ASSERT_NE(w, nullptr);
  typeInto(w, w->Panel3, "vndcode", QStringLiteral("V1"));
  click(w, w->BT_find);
  ASSERT_TRUE(w->Panelquery->isOpen());
  RecordSet& conditions = *w->Panelquery->client_querytable;
  conditions.append();
  conditions.fieldByName(QStringLiteral("joinflag")).setValue(QStringLiteral("与"));
  conditions.fieldByName(QStringLiteral("fieldid")).setValue(QStringLiteral("price"));
  conditions.fieldByName(QStringLiteral("conflag")).setValue(QStringLiteral(">="));
  conditions.fieldByName(QStringLiteral("fieldvalue")).setValue(QStringLiteral("20"));
  conditions.post();
  click(w, w->BT_find);
  EXPECT_TRUE(w->RB_all->isChecked());
  EXPECT_EQ(shown(*w->client_dttable, "matcode"), (QStringList{"M02", "M03"}));
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
}

// The supplier's prices with a quantity and an amount computed from them and summed below;
// the header starts on supplier V1.
class Type30Formulas : public TreesHdTest {
 protected:
  Type30Formulas()
      : TreesHdTest(QString::fromUtf8(kTreesBusiness) + QStringLiteral(R"SQL(
alter table vprice add column qty float;
alter table vprice add column amount money;
update vprice set qty = 1, amount = price;
update gfield set initValue = 'V1' where formid = 30 and fieldid = 'vndcode' and headflag = 0;
insert into gfield (formid, fieldid, headflag, statisid, fieldname, data_type, visible, ControlType,
                    GridControlType, datalink, readonly, keyinput, showongrid, gridlength, calcuField,
                    formula, sumfield) values
  (30, 'qty', 1, 6, '数量', 'float', 0, 1, 1, 0, 0, 0, 1, 60, 1, null, 0),
  (30, 'amount', 1, 7, '金额', 'money', 0, 1, 1, 0, 1, 0, 1, 70, 1, '&price&*&qty&', 1);
)SQL")) {}
  static QString value(RecordSet& rs, const char* field) { return rs.fieldByName(QLatin1String(field)).asString(); }
};

TEST_F(Type30Formulas, AQuantityChangedAfterTheQueryOpenedTheDetailComputesItsAmountAndSum) {
  Ttype30* w = open30();
  ASSERT_NE(w, nullptr);
  // 查询 opens the detail before any listing or header change did.
  click(w, w->BT_find);
  click(w, w->BT_find);
  ClientDataset& rs = *w->client_dttable;
  ASSERT_TRUE(rs.active());
  ASSERT_EQ(rs.recordCount(), 5);
  rs.first();  // M01, price 10
  rs.fieldByName(QStringLiteral("qty")).setValue(3);
  EXPECT_EQ(value(rs, "amount"), QStringLiteral("30"));
  EXPECT_DOUBLE_EQ(w->dbg1->footerValue(QStringLiteral("amount")), 30 + 20 + 30 + 40 + 50);
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
}

TEST_F(Type30Formulas, OnlyARealChangeComputesAndAnEmptiedQuantityBecomesZero) {
  Ttype30* w = open30();
  ASSERT_NE(w, nullptr);
  w->RB_all->click();
  ClientDataset& rs = *w->client_dttable;
  ASSERT_EQ(rs.recordCount(), 5);
  rs.first();
  rs.fieldByName(QStringLiteral("qty")).setValue(2);
  EXPECT_EQ(value(rs, "amount"), QStringLiteral("20"));
  // The same quantity again, as a cell left unchanged writes it: the amount set meanwhile stays.
  rs.fieldByName(QStringLiteral("amount")).setValue(99);
  rs.fieldByName(QStringLiteral("qty")).setValue(QStringLiteral("2.0"));
  EXPECT_EQ(value(rs, "amount"), QStringLiteral("99"));
  // Emptied, the quantity is 0 and so is the amount.
  rs.fieldByName(QStringLiteral("qty")).clear();
  EXPECT_EQ(value(rs, "qty"), QStringLiteral("0"));
  EXPECT_EQ(value(rs, "amount"), QStringLiteral("0"));
  // On another row the old value is that row's own.
  rs.next();  // M02, quantity 1, price 20
  rs.fieldByName(QStringLiteral("qty")).setValue(2);
  EXPECT_EQ(value(rs, "amount"), QStringLiteral("40"));
}

}  // namespace
}  // namespace quorin::test
