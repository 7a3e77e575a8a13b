// Tree windows and rows still in use: a subtree leaves only when no row of it is used by the
// order lines (whose group is looked up in the tree), and the row counter follows 增加.
#include "trees/trees_fixture.h"

#include <QLabel>

namespace quorin::test {
namespace {

using Kind = RecordingUserPort::Kind;

// An order line names A11, the grandchild of A.
class TreeInUse : public TreesTest {
 protected:
  TreeInUse() : TreesTest(QStringLiteral("update line set grpcode = 'A11', grpname = 'HRB400';")) {}
  QStringList groups() { return rows(QStringLiteral("select grpcode from grp order by grpcode")); }
};

TEST_F(TreeInUse, ASubtreeWithAUsedRowStaysWhole) {
  auto* w = open<Ttype02>(21, 2);
  ASSERT_NE(w, nullptr);
  const QStringList before = captions(w->treePanel);
  for (const char* node : {"100001", "100001100002", "100001100002100004"}) {
    port.clear();
    clickNode(w->treePanel, QString::fromLatin1(node));
    click(w, w->BT_Del);
    EXPECT_EQ(port.texts(Kind::Warning),
              QStringList{QStringLiteral("数据仍在使用，不能删除：\n订单明细（line.grpcode）使用了“A11”")})
        << node;
    EXPECT_EQ(captions(w->treePanel), before) << node;
    EXPECT_EQ(w->client_hdtable->recordCount(), 6) << node;
  }
  EXPECT_FALSE(w->hasUnsavedChanges());

  // A2 beside it is nobody's: it goes as before, on save.
  port.clear();
  clickNode(w->treePanel, QStringLiteral("100001100005"));
  QTest::keyClick(w, Qt::Key_D, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
  click(w, w->BT_save);
  EXPECT_EQ(groups(), (QStringList{"A", "A1", "A11", "B", "X"}));
}

TEST_F(TreeInUse, TheRowCounterCountsTheNewRow) {
  auto* w = open<Ttype02>(21, 2);
  ASSERT_NE(w, nullptr);
  clickNode(w->treePanel, QStringLiteral("100003"));
  EXPECT_TRUE(w->Label1->text().endsWith(QStringLiteral(" / 6"))) << w->Label1->text().toStdString();
  click(w, w->BT_ADD);
  EXPECT_EQ(w->Label1->text(), QStringLiteral("7 / 7"));
  click(w, w->BT_addchild);
  EXPECT_EQ(w->Label1->text(), QStringLiteral("8 / 8"));
  // A row just added is only dropped: nothing to look up.
  click(w, w->BT_Del);
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
  EXPECT_TRUE(w->Label1->text().endsWith(QStringLiteral(" / 7"))) << w->Label1->text().toStdString();
}

TEST_F(TreeInUse, AListedRowInUseStaysInTheTreeFilteredList) {
  // The order lines look the materials up by name as well: 螺纹钢Φ12 (M2, group A1) is used.
  db.conn().executeScript(QStringLiteral(
      "update gfield set GridControlType = 3, ft = '31', FTFormType = 3, fK = 'name', seekgroupid = 'grpname' "
      "where formid = 41 and fieldid = 'grpname';"
      "update line set grpname = '螺纹钢Φ12';"));
  auto* w = open<Ttype03>(31, 3);
  ASSERT_NE(w, nullptr);
  doubleClickNode(w->treePanel, QStringLiteral("100001"));
  ASSERT_TRUE(w->client_hdtable->locate(QStringLiteral("code"), QStringLiteral("M2")));
  click(w, w->BT_Del);
  EXPECT_EQ(port.texts(Kind::Warning),
            QStringList{QStringLiteral("数据仍在使用，不能删除：\n订单明细（line.grpname）使用了“螺纹钢Φ12”")});
  ASSERT_TRUE(w->client_hdtable->locate(QStringLiteral("code"), QStringLiteral("M2")));
  ASSERT_TRUE(w->client_hdtable->locate(QStringLiteral("code"), QStringLiteral("M3")));
  click(w, w->BT_Del);
  click(w, w->BT_save);
  EXPECT_EQ(rows(QStringLiteral("select code from item where code in ('M2', 'M3') order by code")), QStringList{"M2"});
}

}  // namespace
}  // namespace quorin::test
