// The maintained tree list driven by clicks, keys and drops: codes of new siblings and
// children, deleting a subtree, moving a subtree three levels deep, refused drops, captions,
// rows whose parent is missing, and saving a subtree whole or not at all.
#include "trees/trees_fixture.h"

namespace quorin::test {
namespace {

class Type02Window : public TreesTest {
 protected:
  explicit Type02Window(const QString& extra = QString()) : TreesTest(extra) {}
  Ttype02* openTree() {
    Ttype02* w = open<Ttype02>(21, 2);
    EXPECT_NE(w, nullptr);
    return w;
  }
  QStringList codes() {
    return rows(QStringLiteral("select grpcode, treecontrol, parentrowid from grp order by grpcode"));
  }
};

const QStringList kOriginalCodes = {
    "A|100001|", "A1|100001100002|100001", "A11|100001100002100004|100002", "A2|100001100005|100001",
    "B|100003|", "X|999999100006|999999"};

TEST_F(Type02Window, CaptionsComeFromTheTreeSettingAndOrphansShowAsRootsUntilCancel) {
  Ttype02* w = openTree();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(captions(w->treePanel), (QStringList{"A 钢材", "  A1 螺纹钢", "    A11 HRB400", "  A2 钢板", "B 建材", "X 孤儿"}));
  EXPECT_EQ(w->windowTitle(), QStringLiteral("21_物料类别"));
  EXPECT_EQ(w->BT_ADD->text(), QStringLiteral("增加同级"));
  EXPECT_EQ(w->BT_addchild->text(), QStringLiteral("增加下级"));

  // The caption follows what is typed into the selected row.
  clickNode(w->treePanel, "100001100005");
  typeInto(w->Panel3, "name", QStringLiteral("中厚板"));
  EXPECT_EQ(w->treePanel->selectedCaption(), QStringLiteral("A2 中厚板"));

  // Cancel rebuilds the tree: the row without its parent is left out now.
  click(w, w->BT_cancel);
  EXPECT_EQ(captions(w->treePanel), (QStringList{"A 钢材", "  A1 螺纹钢", "    A11 HRB400", "  A2 钢板", "B 建材"}));
  EXPECT_EQ(codes(), kOriginalCodes);
}

TEST_F(Type02Window, NewChildrenAndSiblingsTakeTreeIdsAndTheirParentsCodes) {
  Ttype02* w = openTree();
  ASSERT_NE(w, nullptr);
  clickNode(w->treePanel, "100001100002");
  click(w, w->BT_addchild);
  EXPECT_EQ(w->treePanel->selectedCode(), QStringLiteral("100001100002200001"));
  typeInto(w->Panel3, "grpcode", QStringLiteral("A12"));
  typeInto(w->Panel3, "name", QStringLiteral("HRB500"));
  EXPECT_EQ(w->treePanel->selectedCaption(), QStringLiteral("A12 HRB500"));

  click(w, w->BT_ADD);  // beside A12: same parent
  typeInto(w->Panel3, "grpcode", QStringLiteral("A13"));
  typeInto(w->Panel3, "name", QStringLiteral("HRB600"));

  clickNode(w->treePanel, "100003");
  click(w, w->BT_ADD);  // beside a root: a new root coded by its own id
  typeInto(w->Panel3, "grpcode", QStringLiteral("C"));
  typeInto(w->Panel3, "name", QStringLiteral("五金"));

  click(w, w->BT_save);
  EXPECT_TRUE(port.texts().isEmpty()) << port.texts().join(u'\n').toStdString();
  EXPECT_EQ(rows("select rowid, treecontrol, parentrowid, grpcode, name from grp where rowid > '200000' order by rowid"),
            (QStringList{"200001|100001100002200001|100002|A12|HRB500",
                         "200002|100001100002200002|100002|A13|HRB600", "200003|200003||C|五金"}));
  EXPECT_EQ(captions(w->treePanel).mid(0, 4),
            (QStringList{"A 钢材", "  A1 螺纹钢", "    A11 HRB400", "    A12 HRB500"}));
}

TEST_F(Type02Window, DeleteTakesTheWholeSubtree) {
  Ttype02* w = openTree();
  ASSERT_NE(w, nullptr);
  clickNode(w->treePanel, "100001");
  // ctrl+D, the delete hot key.
  QTest::keyClick(w, Qt::Key_D, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(captions(w->treePanel), (QStringList{"B 建材", "X 孤儿"}));
  EXPECT_EQ(w->client_hdtable->fieldByName("grpcode").asString(), QStringLiteral("B"));
  EXPECT_EQ(codes(), kOriginalCodes);  // nothing leaves before saving
  click(w, w->BT_save);
  EXPECT_EQ(rows("select grpcode from grp order by grpcode"), (QStringList{"B", "X"}));
}

TEST_F(Type02Window, DroppingASubtreeRecodesEveryLevelBelowIt) {
  Ttype02* w = openTree();
  ASSERT_NE(w, nullptr);
  clickNode(w->treePanel, "100001");
  dropOnto(w->treePanel, "100003");
  EXPECT_EQ(captions(w->treePanel),
            (QStringList{"B 建材", "  A 钢材", "    A1 螺纹钢", "      A11 HRB400", "    A2 钢板", "X 孤儿"}));
  EXPECT_EQ(w->treePanel->selectedCode(), QStringLiteral("100003"));
  click(w, w->BT_save);
  EXPECT_TRUE(port.texts().isEmpty()) << port.texts().join(u'\n').toStdString();
  EXPECT_EQ(codes(), (QStringList{"A|100003100001|100003", "A1|100003100001100002|100001",
                                  "A11|100003100001100002100004|100002", "A2|100003100001100005|100001",
                                  "B|100003|", "X|999999100006|999999"}));
  // The tree's own codes follow: the moved rows are found again by them.
  clickNode(w->treePanel, "100003100001100002100004");
  EXPECT_EQ(w->client_hdtable->fieldByName("grpcode").asString(), QStringLiteral("A11"));
}

TEST_F(Type02Window, ADropOntoItselfOrItsOwnDescendantIsRefused) {
  Ttype02* w = openTree();
  ASSERT_NE(w, nullptr);
  const QStringList before = captions(w->treePanel);
  clickNode(w->treePanel, "100001");
  for (const char* target : {"100001100002100004", "100001100002", "100001"}) {
    port.clear();
    dropOnto(w->treePanel, target);
    EXPECT_EQ(port.texts(), QStringList{Ttype02::refusedDropText()}) << target;
  }
  EXPECT_EQ(captions(w->treePanel), before);
  EXPECT_EQ(w->client_hdtable->changeCount(), 0);
  EXPECT_TRUE(w->client_hdtable->pendingMoves().empty());
  click(w, w->BT_save);
  EXPECT_EQ(codes(), kOriginalCodes);
}

class Type02RefusedSave : public Type02Window {
 protected:
  Type02RefusedSave()
      : Type02Window(QStringLiteral(
            "create trigger grp_stop before update of treecontrol on grp when old.rowid = '100004' "
            "begin select raise(abort, '不许移动'); end;")) {}
};

TEST_F(Type02RefusedSave, AMoveTheDatabaseRefusesLeavesTheWholeSubtreeWhereItWas) {
  Ttype02* w = openTree();
  ASSERT_NE(w, nullptr);
  clickNode(w->treePanel, "100001");
  dropOnto(w->treePanel, "100003");
  click(w, w->BT_save);
  EXPECT_EQ(port.texts(), QStringList{QStringLiteral("更新失败：不许移动")});
  // Not one row of the subtree moved; the move is still there to save again.
  EXPECT_EQ(codes(), kOriginalCodes);
  EXPECT_EQ(w->client_hdtable->pendingMoves().size(), 1u);
  EXPECT_TRUE(w->hasUnsavedChanges());

  db.conn().execute(QStringLiteral("drop trigger grp_stop"));
  port.clear();
  click(w, w->BT_save);
  EXPECT_TRUE(port.texts().isEmpty());
  EXPECT_EQ(rows("select treecontrol from grp where grpcode = 'A11'"), QStringList{"100003100001100002100004"});
  EXPECT_FALSE(w->hasUnsavedChanges());
}

TEST_F(Type02Window, ARefusedRowIsReportedAndNothingOfTheSubtreeIsWritten) {
  Ttype02* w = openTree();
  ASSERT_NE(w, nullptr);
  // A2 takes the code B already has: the database refuses that row.
  clickNode(w->treePanel, "100001100005");
  typeInto(w->Panel3, "grpcode", QStringLiteral("B"));
  clickNode(w->treePanel, "100001");
  dropOnto(w->treePanel, "100003");
  click(w, w->BT_save);
  EXPECT_EQ(port.texts(), QStringList{QStringLiteral("有 1 行没有保存：UNIQUE constraint failed: grp.grpcode")});
  EXPECT_EQ(codes(), kOriginalCodes);

  // The code put right, the same save writes the edit and the move.
  port.clear();
  clickNode(w->treePanel, "100003100001100005");
  typeInto(w->Panel3, "grpcode", QStringLiteral("A2"));
  click(w, w->BT_save);
  EXPECT_TRUE(port.texts().isEmpty()) << port.texts().join(u'\n').toStdString();
  EXPECT_EQ(rows("select grpcode, treecontrol from grp where rowid in ('100001', '100005') order by rowid"),
            (QStringList{"A|100003100001", "A2|100003100001100005"}));
}

// 取消 takes back only the row being typed: a subtree moved and then deleted stays so, and
// 保存 writes both.
TEST_F(Type02Window, CancelLeavesMovedAndDeletedSubtreesForTheSave) {
  Ttype02* w = openTree();
  ASSERT_NE(w, nullptr);
  clickNode(w->treePanel, "100001100002");
  dropOnto(w->treePanel, "100003");
  clickNode(w->treePanel, "100003100002");
  QTest::keyClick(w, Qt::Key_D, Qt::ControlModifier);
  click(w, w->BT_cancel);
  EXPECT_EQ(captions(w->treePanel), (QStringList{"A 钢材", "  A2 钢板", "B 建材"}));
  EXPECT_TRUE(w->hasUnsavedChanges());
  click(w, w->BT_save);
  EXPECT_EQ(codes(), (QStringList{"A|100001|", "A2|100001100005|100001", "B|100003|", "X|999999100006|999999"}));
}

TEST_F(Type02Window, CancelTakesBackTheRowBeingEditedAndSaveWritesThoseEditedBefore) {
  Ttype02* w = openTree();
  ASSERT_NE(w, nullptr);
  clickNode(w->treePanel, "100001");
  typeInto(w->Panel3, "name", QStringLiteral("钢材甲"));
  clickNode(w->treePanel, "100003");
  typeInto(w->Panel3, "name", QStringLiteral("建材乙"));
  clickNode(w->treePanel, "100001100005");
  typeInto(w->Panel3, "name", QStringLiteral("钢板丙"));
  click(w, w->BT_cancel);
  // The tree is built again as at opening, without the row whose parent is missing.
  EXPECT_EQ(captions(w->treePanel), (QStringList{"A 钢材甲", "  A1 螺纹钢", "    A11 HRB400", "  A2 钢板", "B 建材乙"}));
  EXPECT_TRUE(w->hasUnsavedChanges());
  click(w, w->BT_save);
  EXPECT_TRUE(port.texts().isEmpty()) << port.texts().join(u'\n').toStdString();
  EXPECT_EQ(rows("select grpcode, name from grp where rowid in ('100001', '100003', '100005') order by rowid"),
            (QStringList{"A|钢材甲", "B|建材乙", "A2|钢板"}));

  // A new row being typed goes with its node; the moved subtree stays moved for the save.
  clickNode(w->treePanel, "100001100002");
  dropOnto(w->treePanel, "100003");
  click(w, w->BT_ADD);
  typeInto(w->Panel3, "grpcode", QStringLiteral("C"));
  click(w, w->BT_cancel);
  EXPECT_EQ(captions(w->treePanel).size(), 5);
  click(w, w->BT_save);
  EXPECT_EQ(rows("select count(*) from grp where grpcode = 'C'"), QStringList{"0"});
  EXPECT_EQ(rows("select treecontrol from grp where grpcode = 'A11'"), QStringList{"100003100002100004"});
}

TEST_F(Type02Window, GridViewAndRecordViewSwitchWithCtrlF11) {
  Ttype02* w = openTree();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->dbg1->isVisible());
  EXPECT_TRUE(w->Panel3->isVisible());
  QTest::keyClick(w, Qt::Key_F11, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_TRUE(w->dbg1->isVisible());
  EXPECT_FALSE(w->Panel3->isVisible());
  EXPECT_EQ(w->client_hdtable->recordCount(), 6);
  // In the grid a row cannot leave alone and orphan its subtree: ctrl+Delete does nothing.
  clickNode(w->treePanel, "100001");
  w->dbg1->setFocus();
  QTest::keyClick(w->dbg1->tableView(), Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(w->client_hdtable->recordCount(), 6);
  QTest::keyClick(w, Qt::Key_F11, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_TRUE(w->Panel3->isVisible());
}

}  // namespace
}  // namespace quorin::test
