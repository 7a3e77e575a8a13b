// The tree-filtered list driven by clicks and keys: the four listing choices, new rows under
// the double-clicked node, and values with quotes in the listing statements.
#include "trees/trees_fixture.h"

#include <QLabel>
#include <QRadioButton>

namespace quorin::test {
namespace {

class Type03Window : public TreesTest {
 protected:
  explicit Type03Window(const QString& extra = QString()) : TreesTest(extra) {}
  Ttype03* openList() {
    Ttype03* w = open<Ttype03>(31, 3);
    EXPECT_NE(w, nullptr);
    return w;
  }
  static QStringList listed(Ttype03* w) {
    QStringList out;
    RecordSet& rs = *w->client_hdtable;
    const int col = rs.fieldIndex(QStringLiteral("code"));
    for (int r = 0; r < rs.recordCount(); ++r) out << rs.text(r, col);
    return out;
  }
  static void clickRadio(QRadioButton* rb) {
    QTest::mouseClick(rb, Qt::LeftButton, Qt::NoModifier, QPoint(6, rb->height() / 2));
    QApplication::processEvents();
  }
};

TEST_F(Type03Window, TheFourListingChoices) {
  Ttype03* w = openList();
  ASSERT_NE(w, nullptr);
  // The tree of form 21 without the row whose parent is missing; the list starts empty.
  EXPECT_EQ(captions(w->treePanel), (QStringList{"A 钢材", "  A1 螺纹钢", "    A11 HRB400", "  A2 钢板", "B 建材"}));
  EXPECT_TRUE(listed(w).isEmpty());
  EXPECT_EQ(w->Label1->text(), QStringLiteral("0/0"));
  EXPECT_TRUE(w->RB_child->isChecked());
  EXPECT_EQ(w->RB_child->text(), QStringLiteral("包含子分类"));
  EXPECT_EQ(w->RB_normal->text(), QStringLiteral("当前分类"));
  EXPECT_EQ(w->RB_left->text(), QStringLiteral("未分配"));
  EXPECT_EQ(w->RB_all->text(), QStringLiteral("所有"));

  doubleClickNode(w->treePanel, "100001");  // 包含子分类: A and all below it
  EXPECT_EQ(listed(w), (QStringList{"M1", "M2", "M3", "M4"}));

  clickRadio(w->RB_normal);
  doubleClickNode(w->treePanel, "100001100002");  // 当前分类: A1 alone
  EXPECT_EQ(listed(w), QStringList{"M2"});
  EXPECT_EQ(w->nodekey, QStringLiteral("A1"));

  clickRadio(w->RB_left);  // 未分配: a class no node has, and no class at all
  EXPECT_EQ(listed(w), (QStringList{"M6", "M7"}));
  EXPECT_FALSE(w->BT_ADD->isEnabled());

  clickRadio(w->RB_all);
  EXPECT_EQ(listed(w), (QStringList{"M1", "M2", "M3", "M4", "M5", "M6", "M7"}));
  EXPECT_EQ(w->Label1->text(), QStringLiteral("1 / 7"));

  // Choosing a node while 所有 is on goes back to 包含子分类.
  clickNode(w->treePanel, "100003");
  EXPECT_TRUE(w->RB_child->isChecked());
  doubleClickNode(w->treePanel, "100003");
  EXPECT_EQ(listed(w), QStringList{"M5"});
}

TEST_F(Type03Window, NewRowsGoUnderTheListedNode) {
  Ttype03* w = openList();
  ASSERT_NE(w, nullptr);
  clickNode(w->treePanel, "100001100005");
  EXPECT_FALSE(w->BT_ADD->isEnabled());  // not before the node's rows are listed
  doubleClickNode(w->treePanel, "100001100005");
  ASSERT_TRUE(w->BT_ADD->isEnabled());
  click(w, w->BT_ADD);
  typeFocused(QStringLiteral("M8"));
  keyFocused(Qt::Key_Tab);
  typeFocused(QStringLiteral("钢板5mm"));
  keyFocused(Qt::Key_Return);
  click(w, w->BT_save);
  EXPECT_TRUE(port.texts().isEmpty()) << port.texts().join(u'\n').toStdString();
  const QStringList saved = rows("select code, name, grpcode, createuser, length(rowid) from item where code = 'M8'");
  EXPECT_EQ(saved, QStringList{"M8|钢板5mm|A2|张三|6"});
  // Listing the parent with its sub-classes shows the new row.
  doubleClickNode(w->treePanel, "100001");
  EXPECT_EQ(listed(w), (QStringList{"M1", "M2", "M3", "M4", "M8"}));
}

TEST_F(Type03Window, CancelTakesBackTheRowBeingEditedAndSaveWritesThoseEditedBefore) {
  Ttype03* w = openList();
  ASSERT_NE(w, nullptr);
  doubleClickNode(w->treePanel, "100001");
  ClientDataset& rs = *w->client_hdtable;
  const QStringList names = {QStringLiteral("杂项甲"), QStringLiteral("螺纹钢乙"), QStringLiteral("HRB丙")};
  for (int row = 0; row < names.size(); ++row) {
    rs.moveTo(row);  // leaving a row posts its edit
    rs.fieldByName(QStringLiteral("name")).setValue(names[row]);
  }
  ASSERT_TRUE(rs.isEditing());
  click(w, w->BT_cancel);
  EXPECT_EQ(rs.text(2, rs.fieldIndex(QStringLiteral("name"))), QStringLiteral("HRB400Φ16"));
  EXPECT_EQ(rs.changeCount(), 2);
  click(w, w->BT_save);
  EXPECT_TRUE(port.texts().isEmpty()) << port.texts().join(u'\n').toStdString();
  EXPECT_EQ(rows("select code, name from item where code in ('M1', 'M2', 'M3') order by code"),
            (QStringList{"M1|杂项甲", "M2|螺纹钢乙", "M3|HRB400Φ16"}));
}

class Type03Quotes : public Type03Window {
 protected:
  Type03Quotes()
      : Type03Window(QStringLiteral(
            "insert into grp values ('100007', '100003100007', '100003', 'Q''1', '引号', null);"
            "insert into item values ('000008', 'M8', '带引号的类', 'Q''1', null);")) {}
};

TEST_F(Type03Quotes, NodeKeysAndCodesWithQuotesListTheirRows) {
  Ttype03* w = openList();
  ASSERT_NE(w, nullptr);
  clickRadio(w->RB_normal);
  doubleClickNode(w->treePanel, "100003100007");
  EXPECT_EQ(listed(w), QStringList{"M8"});
  EXPECT_TRUE(port.texts().isEmpty()) << port.texts().join(u'\n').toStdString();
  clickRadio(w->RB_child);
  doubleClickNode(w->treePanel, "100003");
  EXPECT_EQ(listed(w), (QStringList{"M5", "M8"}));
}

}  // namespace
}  // namespace quorin::test
