// The demo business's group tree and the materials listed by it.
#include "platform/db/assets.h"
#include "trees/trees_fixture.h"

namespace quorin::test {
namespace {

QString demoScript() {
  QString script;
  for (const QString& name : assetNames(QStringLiteral("demo/"))) script += assetText(name) + u'\n';
  return script;
}

class TreesDemo : public TreesTest {
 protected:
  // The demo brings its own business; the small one of the fixture stays beside it.
  TreesDemo() : TreesTest(demoScript()) {}
};

TEST_F(TreesDemo, MaterialGroupsFormATreeThatListsTheMaterials) {
  auto* groups = open<Ttype02>(101, 2);
  ASSERT_NE(groups, nullptr);
  QStringList tops;
  const TreeIndex& nodes = groups->treePanel->model()->nodes();
  for (int n : nodes.roots()) tops << nodes.node(n).caption;
  EXPECT_EQ(tops, (QStringList{"01 钢材", "02 管材管件", "09 建材", "10 五金"}));
  EXPECT_TRUE(captions(groups->treePanel).contains(QStringLiteral("    0301 水泥")));
  EXPECT_EQ(nodes.liveCount(), rows("select count(*) from imatgroup").value(0).toInt());

  auto* materials = open<Ttype03>(5101, 3);
  ASSERT_NE(materials, nullptr);
  doubleClickNode(materials->treePanel, "101901");  // 建材 and every group below it
  EXPECT_EQ(QString::number(materials->client_hdtable->recordCount()),
            rows("select count(*) from imatgeneral where substr(matgroup,1,2) in ('03','06','07')").value(0));
  EXPECT_GT(materials->client_hdtable->recordCount(), 0);
}

}  // namespace
}  // namespace quorin::test
