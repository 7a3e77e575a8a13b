// The tree with header and detail: the header choosing the rows that form the tree, orphans
// as roots, the access rules, adding beside and below a node, deleting a subtree, saving
// with a refused row, the view switch and the return that keeps the window open.
#include "trees_hd_fixture.h"

namespace quorin::test {
namespace {

using Kind = RecordingUserPort::Kind;

class Type20Test : public TreesHdTest {};

TEST_F(Type20Test, HeaderValueBuildsTheTreeOfItsRowsWithOrphansAsRoots) {
  Ttype20* w = open20();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("20_客户组织"));
  EXPECT_EQ(w->treePanel->model()->rowCount(), 0);
  EXPECT_TRUE(w->panel_v->isVisible());
  EXPECT_FALSE(w->dbg1->isVisible());
  EXPECT_TRUE(w->BT_addchild->isVisible());
  EXPECT_EQ(w->BT_ADD->text(), QStringLiteral("增加同级"));

  typeInto(w, w->Panel3, "cltcode", QStringLiteral("C1"));
  EXPECT_EQ(w->client_dttable->sql(),
            QStringLiteral("select * from org where 1=1  and cltcode='C1' order by treecontrol "));
  EXPECT_EQ(treeLines(w->treePanel), (QStringList{"D01 总办", "  P01 王总", "D02 采购部", "  D0201 物资科",
                                                  "    P02 张伟", "P09 孤儿"}));
  // The first node is selected and its row is the current one; the record view shows it.
  EXPECT_EQ(selectedCaption(w->treePanel), QStringLiteral("D01 总办"));
  auto* name = qobject_cast<QLineEdit*>(w->panel_v->controlFor(QStringLiteral("unitname")));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(), QStringLiteral("总办"));
  // Selecting a node moves the record view to its row.
  clickNode(w->treePanel, node(w->treePanel, QStringLiteral("P02")));
  EXPECT_EQ(name->text(), QStringLiteral("张伟"));
  EXPECT_EQ(w->Label1->text(), QStringLiteral("5 / 6"));

  // A quote in the header value stays in its literal.
  typeInto(w, w->Panel3, "cltcode", QStringLiteral("C'2"));
  EXPECT_EQ(treeLines(w->treePanel), QStringList{"D01 工程部"});
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
  paint(w, QStringLiteral("type20"));
}

TEST_F(Type20Test, AccessRulesNarrowTheRowsOfEachUser) {
  engine.setCurrentUser(QStringLiteral("ls"), QStringLiteral("李四"));
  Ttype20* w = open20();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->detailsql, QStringLiteral("select * from org where 1=1  and unitcode like 'D%'"));
  typeInto(w, w->Panel3, "cltcode", QStringLiteral("C1"));
  // Contacts are hidden; a department whose parent is hidden stays reachable.
  EXPECT_EQ(treeLines(w->treePanel), (QStringList{"D01 总办", "D02 采购部", "  D0201 物资科"}));
  w->close();

  // An empty list of prefixes: the user sees nothing of the form.
  engine.setCurrentUser(QStringLiteral("ww"), QStringLiteral("王五"));
  Ttype20* other = open20();
  ASSERT_NE(other, nullptr);
  typeInto(other, other->Panel3, "cltcode", QStringLiteral("C1"));
  EXPECT_TRUE(other->client_dttable->isEmpty());
  EXPECT_EQ(other->treePanel->model()->rowCount(), 0);
}

TEST_F(Type20Test, SiblingsAndChildrenAreCodedUnderTheirParentAndSaved) {
  Ttype20* w = open20();
  ASSERT_NE(w, nullptr);
  typeInto(w, w->Panel3, "cltcode", QStringLiteral("C1"));

  // A child of 物资科 and a sibling of that child.
  clickNode(w->treePanel, node(w->treePanel, QStringLiteral("D0201")));
  click(w, w->BT_addchild);
  EXPECT_EQ(selectedCaption(w->treePanel), QStringLiteral("新ID 新结点"));
  EXPECT_EQ(w->treePanel->TreeView1->currentIndex().parent().data().toString(), QStringLiteral("D0201 物资科"));
  typeInto(w, w->panel_v, "unitcode", QStringLiteral("P03"));
  typeInto(w, w->panel_v, "unitname", QStringLiteral("李娜"));
  // Editing the caption columns renews the caption.
  EXPECT_EQ(selectedCaption(w->treePanel), QStringLiteral("P03 李娜"));
  click(w, w->BT_ADD);
  typeInto(w, w->panel_v, "unitcode", QStringLiteral("P04"));
  // A sibling of a root is a root.
  clickNode(w->treePanel, node(w->treePanel, QStringLiteral("D01")));
  click(w, w->BT_ADD);
  typeInto(w, w->panel_v, "unitcode", QStringLiteral("D03"));
  typeInto(w, w->panel_v, "unitname", QStringLiteral("财务部"));
  EXPECT_EQ(treeLines(w->treePanel),
            (QStringList{"D01 总办", "  P01 王总", "D02 采购部", "  D0201 物资科", "    P02 张伟", "    P03 李娜",
                         "    P04 新结点", "P09 孤儿", "D03 财务部"}));

  click(w, w->BT_save);
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
  EXPECT_EQ(rows(QStringLiteral("select rowid, treecontrol, parentrowid, cltcode, unitcode, unitname from org "
                                "where rowid > '100100' order by rowid")),
            (QStringList{"100101|100003100004100101|100004|C1|P03|李娜",
                         "100102|100003100004100102|100004|C1|P04|新结点", "100103|100103||C1|D03|财务部"}));
}

TEST_F(Type20Test, DeleteTakesTheSubtreeAndSaveWritesItInOneGo) {
  Ttype20* w = open20();
  ASSERT_NE(w, nullptr);
  typeInto(w, w->Panel3, "cltcode", QStringLiteral("C1"));
  clickNode(w->treePanel, node(w->treePanel, QStringLiteral("D02")));
  click(w, w->BT_Del);
  EXPECT_EQ(treeLines(w->treePanel), (QStringList{"D01 总办", "  P01 王总", "P09 孤儿"}));
  EXPECT_EQ(w->client_dttable->changeCount(), 3);
  click(w, w->BT_save);
  EXPECT_EQ(rows(QStringLiteral("select unitcode from org where cltcode='C1' order by treecontrol")),
            (QStringList{"D01", "P01", "P09"}));
}

TEST_F(Type20Test, DropMovesASubtreeUnderAnotherNodeAndRefusesItsOwnDescendants) {
  Ttype20* w = open20();
  ASSERT_NE(w, nullptr);
  typeInto(w, w->Panel3, "cltcode", QStringLiteral("C1"));
  // 采购部 onto its own 物资科: nothing moves.
  clickNode(w->treePanel, node(w->treePanel, QStringLiteral("D02")));
  dropOnto(w->treePanel, node(w->treePanel, QStringLiteral("D0201")));
  EXPECT_EQ(port.texts(Kind::Warning), QStringList{"不能把结点移到它自己或它的下级结点之下"});
  EXPECT_EQ(w->client_dttable->changeCount(), 0);
  // 采购部 with its two levels under 总办: every code below it follows.
  dropOnto(w->treePanel, node(w->treePanel, QStringLiteral("D01")));
  EXPECT_EQ(treeLines(w->treePanel), (QStringList{"D01 总办", "  P01 王总", "  D02 采购部", "    D0201 物资科",
                                                  "      P02 张伟", "P09 孤儿"}));
  click(w, w->BT_save);
  EXPECT_EQ(rows(QStringLiteral("select rowid, treecontrol, parentrowid from org where rowid in "
                                "('100003','100004','100005') order by rowid")),
            (QStringList{"100003|100001100003|100001", "100004|100001100003100004|100003",
                         "100005|100001100003100004100005|100004"}));
  EXPECT_EQ(port.texts(Kind::Warning).size(), 1);
}

TEST_F(Type20Test, RefusedRowIsReportedAndEveryChangeStaysPending) {
  Ttype20* w = open20();
  ASSERT_NE(w, nullptr);
  typeInto(w, w->Panel3, "cltcode", QStringLiteral("C1"));
  clickNode(w->treePanel, node(w->treePanel, QStringLiteral("P01")));
  typeInto(w, w->panel_v, "phone", QStringLiteral("139-9"));
  clickNode(w->treePanel, node(w->treePanel, QStringLiteral("D0201")));
  click(w, w->BT_addchild);
  // Cleared: the required check stops the save with its message, nothing is written.
  typeInto(w, w->panel_v, "unitcode", QString());
  click(w, w->BT_save);
  EXPECT_EQ(port.texts(Kind::Message), QStringList{"编号是必录数据，没有录入"});
  EXPECT_EQ(rows(QStringLiteral("select phone from org where rowid='100002'")), QStringList{"139-1"});

  // The database refuses the new row: a tree is written whole or not at all, so the phone
  // number waits too, and both are written once the row is mended.
  typeInto(w, w->panel_v, "unitcode", QStringLiteral("P05"));
  db.conn().executeScript(QStringLiteral("create trigger org_refuse before insert on org when new.unitcode='P05' "
                                   "begin select raise(abort, '编号已停用'); end;"));
  click(w, w->BT_save);
  EXPECT_EQ(port.texts(Kind::Warning), QStringList{"有 1 行没有保存：编号已停用"});
  EXPECT_EQ(rows(QStringLiteral("select phone from org where rowid='100002'")), QStringList{"139-1"});
  EXPECT_EQ(w->client_dttable->changeCount(), 2);
  clickNode(w->treePanel, node(w->treePanel, QStringLiteral("P05")));
  typeInto(w, w->panel_v, "unitcode", QStringLiteral("P06"));
  click(w, w->BT_save);
  EXPECT_EQ(port.texts(Kind::Warning).size(), 1) << port.texts().join(u'\n').toStdString();
  EXPECT_EQ(rows(QStringLiteral("select phone from org where rowid='100002'")), QStringList{"139-9"});
  EXPECT_EQ(rows(QStringLiteral("select unitcode, treecontrol from org where parentrowid='100004' order by 1")),
            (QStringList{"P02|100003100004100005", "P06|100003100004100101"}));
  EXPECT_EQ(w->client_dttable->changeCount(), 0);
}

TEST_F(Type20Test, IncompleteHeaderStopsAddingAndTheViewSwitchesWithCtrlF11) {
  Ttype20* w = open20();
  ASSERT_NE(w, nullptr);
  click(w, w->BT_ADD);
  click(w, w->BT_find);
  EXPECT_EQ(port.texts(Kind::Message),
            (QStringList{"主表录入数据不完整,不能增加", "主表录入数据不完整,不能查询"}));
  typeInto(w, w->Panel3, "cltcode", QStringLiteral("C1"));
  QTest::keyClick(w, Qt::Key_F11, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_TRUE(w->dbg1->isVisible());
  EXPECT_FALSE(w->panel_v->isVisible());
  QTest::keyClick(w, Qt::Key_F11, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_FALSE(w->dbg1->isVisible());
  EXPECT_TRUE(w->panel_v->isVisible());
}

TEST_F(Type20Test, ReturnHandsTheCurrentRowBackAndKeepsTheWindowOpen) {
  RecordSet caller;
  caller.addField(QStringLiteral("contact"), FieldType::Text, 40);
  caller.addField(QStringLiteral("phone"), FieldType::Text, 20);
  caller.createDataSet();
  caller.append();
  caller.post();
  FormRequest request;
  request.returnMode = true;
  request.callerdataset = &caller;
  request.fklist = QStringLiteral("unitname;phone");
  request.seeklist = QStringLiteral("contact;phone");
  request.premissfields = QStringLiteral("cltcode");
  request.premissvalues = QStringLiteral("C1");
  Ttype20* w = open20(request);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->BT_return->isVisible());
  EXPECT_EQ(w->treePanel->model()->rowCount(), 3);
  clickNode(w->treePanel, node(w->treePanel, QStringLiteral("P01")));
  click(w, w->BT_return);
  EXPECT_EQ(caller.fieldByName(QStringLiteral("contact")).asString(), QStringLiteral("王总"));
  EXPECT_EQ(caller.fieldByName(QStringLiteral("phone")).asString(), QStringLiteral("139-1"));
  EXPECT_TRUE(w->isVisible());
  // A double click on a node returns too.
  const QModelIndex item = node(w->treePanel, QStringLiteral("P02"));
  clickNode(w->treePanel, item, true);
  EXPECT_EQ(caller.fieldByName(QStringLiteral("contact")).asString(), QStringLiteral("张伟"));
  EXPECT_TRUE(w->isVisible());
}

TEST_F(Type20Test, QueryListsInTheGridAndLeavesTheTreeAsItWas) {
  Ttype20* w = open20();
  ASSERT_NE(w, nullptr);
  typeInto(w, w->Panel3, "cltcode", QStringLiteral("C1"));
  click(w, w->BT_find);
  ASSERT_TRUE(w->Panelquery->isOpen());
  EXPECT_FALSE(w->panel_v->isVisible());
  EXPECT_FALSE(w->BT_ADD->isEnabled());
  EXPECT_FALSE(w->BT_addchild->isEnabled());
  // ctrl+F11 hides the panel without running it; the buttons wait for the query.
  QTest::keyClick(w, Qt::Key_F11, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_FALSE(w->Panelquery->isOpen());
  EXPECT_FALSE(w->BT_addchild->isEnabled());

  click(w, w->BT_find);
  RecordSet& conditions = *w->Panelquery->client_querytable;
  conditions.append();
  conditions.fieldByName(QStringLiteral("joinflag")).setValue(QStringLiteral("与"));
  conditions.fieldByName(QStringLiteral("fieldid")).setValue(QStringLiteral("unitcode"));
  conditions.fieldByName(QStringLiteral("conflag")).setValue(QStringLiteral("匹配"));
  conditions.fieldByName(QStringLiteral("fieldvalue")).setValue(QStringLiteral("P"));
  conditions.post();
  click(w, w->BT_find);
  EXPECT_FALSE(w->Panelquery->isOpen());
  EXPECT_TRUE(w->dbg1->isVisible());
  EXPECT_FALSE(w->panel_v->isVisible());
  EXPECT_TRUE(w->BT_addchild->isEnabled());
  EXPECT_TRUE(w->client_dttable->sql().startsWith(QStringLiteral("select * from org where 1=1  and cltcode='C1'")));
  EXPECT_EQ(shown(*w->client_dttable, "unitcode"), (QStringList{"P01", "P02", "P09"}));
  EXPECT_EQ(treeLines(w->treePanel).size(), 6);
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
}

}  // namespace
}  // namespace quorin::test
