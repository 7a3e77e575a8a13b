// The tree code scheme without windows: codes of new rows, subtrees, moved codes, the index
// built from rows (orphans as roots or left out), the listing conditions, and the statements
// tree forms configure with case and two-argument isnull.
#include "engine/tree_codes.h"
#include "engine/tree_index.h"
#include "engine/tree_rows.h"
#include "engine/tree_setting.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

namespace quorin::test {
namespace {

TEST(TreeCodes, RulesOfTheSixCharacterScheme) {
  const QString a = "100001", ab = "100001100002", abc = "100001100002100004";
  EXPECT_EQ(parentCode(abc), ab);
  EXPECT_EQ(parentCode(a), QString());
  EXPECT_TRUE(isRootRow("100001", a));
  EXPECT_FALSE(isRootRow("100002", ab));
  EXPECT_EQ(childCode(ab, "200001"), ab + "200001");
  EXPECT_EQ(siblingCode(ab, "200001"), a + "200001");
  EXPECT_EQ(siblingCode(a, "200001"), QString("200001"));  // beside a root: a new root
  EXPECT_EQ(siblingCode("", "200001"), QString("200001"));
  EXPECT_EQ(parentRowidOf(abc), QString("100002"));
  EXPECT_EQ(parentRowidOf(a), QString());

  struct Drop {
    QString dragged, target;
    bool allowed;
  };
  for (const Drop& d : {Drop{a, "100003", true}, Drop{ab, a, true}, Drop{a, a, false}, Drop{a, abc, false},
                        Drop{ab, abc, false}, Drop{abc, "100003", true}, Drop{"", a, false}})
    EXPECT_EQ(dropAllowed(d.dragged, d.target), d.allowed) << d.dragged.toStdString() << " -> " << d.target.toStdString();

  EXPECT_EQ(movedCode(abc, a, "100003"), "100003" + abc);
  EXPECT_EQ(movedCode(abc, ab, "100003"), QString("100003100002100004"));
  EXPECT_EQ(movedCode(ab, ab, ""), QString("100002"));  // to the top level
}

TEST(TreeSetting, CaptionsKeysAndQuotedConditions) {
  EXPECT_EQ(nodeCaption("A1", "螺纹钢"), QString("A1 螺纹钢"));
  EXPECT_EQ(nodeKeyOfCaption("A1 螺纹钢"), QString("A1"));
  EXPECT_EQ(nodeKeyOfCaption("无空格"), QString());
  EXPECT_EQ(subtreeRowsCondition("grpcode", "grp", "10'001"),
            QString(" and grpcode in (select grpcode from grp where left(treecontrol,6)='10''001')"));
  EXPECT_EQ(nodeRowsCondition("grpcode", "Q' or 1=1 --"), QString(" and grpcode= 'Q'' or 1=1 --'"));
  EXPECT_EQ(treeListOrder("grpcode"), QString(" order by len(treecontrol),grpcode,treecontrol"));
}

class TreeRowsTest : public ::testing::Test {
 protected:
  TreeRowsTest()
      : db(QStringLiteral(
            "create table grp (rowid varchar(6) primary key, treecontrol varchar(60), parentrowid varchar(6),"
            " grpcode varchar(20), name varchar(20));"
            "insert into grp values ('100001','100001','','A','甲'), ('100002','100001100002','100001','A1','乙'),"
            " ('100004','100001100002100004','100002','A11','丙'), ('100003','100003','','B','丁'),"
            " ('100006','999999100006','999999','X','戊');")),
        rows(db.conn()) {
    rows.setSql(QStringLiteral("select * from grp order by len(treecontrol), grpcode"));
    rows.open();
    rows.setKeyFields(QStringLiteral("rowid"));
  }
  QStringList captionsOf(const TreeIndex& index, int parent = -1) {
    QStringList out;
    for (int n : index.childrenOf(parent)) {
      out << index.node(n).caption;
      for (const QString& c : captionsOf(index, n)) out << u'.' + c;
    }
    return out;
  }
  TempDatabase db;
  ClientDataset rows;
};

TEST_F(TreeRowsTest, TheIndexShowsOrphansAsRootsOrLeavesThemOut) {
  TreeIndex index;
  const TreeColumns cols = TreeColumns::of(rows, "grpcode", "name");
  index.build(rows, cols, OrphanRule::AsRoot);
  EXPECT_EQ(captionsOf(index), (QStringList{"A 甲", ".A1 乙", "..A11 丙", "B 丁", "X 戊"}));
  index.build(rows, cols, OrphanRule::LeaveOut);
  EXPECT_EQ(captionsOf(index), (QStringList{"A 甲", ".A1 乙", "..A11 丙", "B 丁"}));
  ASSERT_GE(index.find("100001100002"), 0);
  EXPECT_EQ(index.node(index.find("100001100002")).caption, QString("A1 乙"));

  index.move(index.find("100001100002"), index.find("100003"));
  EXPECT_EQ(captionsOf(index), (QStringList{"A 甲", "B 丁", ".A1 乙", "..A11 丙"}));
  EXPECT_GE(index.find("100003100002100004"), 0);
  EXPECT_EQ(index.find("100001100002100004"), -1);
  index.remove(index.find("100003"));
  EXPECT_EQ(captionsOf(index), QStringList{"A 甲"});
  EXPECT_EQ(index.liveCount(), 1);
}

TEST_F(TreeRowsTest, MovesAndDeletesChangeOnlyTheSubtreeAndSaveWhole) {
  EXPECT_EQ(moveSubtree(rows, "100001", "100001100002100004").outcome, MoveOutcome::Refused);
  EXPECT_EQ(moveSubtree(rows, "100001", "777777").outcome, MoveOutcome::NoTarget);
  EXPECT_EQ(rows.changeCount(), 0);
  const MoveResult moved = moveSubtree(rows, "100001100002", "100003");
  EXPECT_EQ(moved.outcome, MoveOutcome::Moved);
  EXPECT_EQ(moved.recoded, 2);
  EXPECT_EQ(deleteSubtree(rows, "999999100006"), 1);
  EXPECT_EQ(applyTreeChanges(rows).refused.size(), 0u);
  EXPECT_EQ(db.rows("select grpcode, treecontrol, parentrowid from grp order by grpcode"),
            (QStringList{"A|100001|", "A1|100003100002|100003", "A11|100003100002100004|100002", "B|100003|"}));
}

// The field-row statements of the tree forms use case and two-argument isnull: they run
// through the dialect layer as written.
TEST_F(TreeRowsTest, CaseAndTwoArgumentIsnullRunUnchanged) {
  db.conn().execute(QStringLiteral("update grp set name = null where grpcode = 'B'"));
  EXPECT_EQ(db.rows("select grpcode, case when isnull(name,'')='' then '无名' else name end as caption,"
                    " case len(treecontrol) when 6 then 1 else 0 end as root from grp order by grpcode"),
            (QStringList{"A|甲|1", "A1|乙|0", "A11|丙|0", "B|无名|1", "X|戊|0"}));
}

}  // namespace
}  // namespace quorin::test
