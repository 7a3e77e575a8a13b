// The demo business: a customer's organisation as a tree, and a supplier's prices by the
// material tree, narrowed for the second user by his access rule.
#include "platform/db/assets.h"
#include "trees_hd_fixture.h"

namespace quorin::test {
namespace {

QString demoScript() {
  QString script;
  // Each demo asset is followed by a newline, so the last statement of one asset never runs into
  // the first statement of the next.
  for (const QString& name : assetNames(QStringLiteral("demo/"))) script += assetText(name) + u'\n';
  return script;
}

class TreesHdDemo : public TreesHdTest {
 protected:
  // The demo script replaces the default business, so these tests see only the demo tables and
  // rows.
  TreesHdDemo() : TreesHdTest(demoScript()) {}
};

TEST_F(TreesHdDemo, CustomerOrganisationIsATreeUnderTheCustomer) {
  // Form 5201 is opened with template type 20; the pointer is null when Init fails or the window
  // is not a Ttype20.
  Ttype20* w = open<Ttype20>(5201, 20);
  ASSERT_NE(w, nullptr);
  typeInto(w, w->Panel3, "cltcode", QStringLiteral("C0001"));
  EXPECT_EQ(treeLines(w->treePanel),
            (QStringList{"D01 总经理办公室", "  P01 王建国", "D02 采购部", "  D0201 物资科", "    P02 张伟",
                         "    P03 李娜", "D03 财务部", "  P04 陈静"}));
  // A new contact under 物资科 is saved with its code under the section's.
  clickNode(w->treePanel, node(w->treePanel, QStringLiteral("D0201")));
  click(w, w->BT_addchild);
  typeInto(w, w->panel_v, "unitcode", QStringLiteral("P05"));
  click(w, w->BT_save);
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
  const QStringList saved = rows(QStringLiteral("select treecontrol, parentrowid, cltcode, unitkind from custorg "
                                                "where unitcode='P05'"));
  ASSERT_EQ(saved.size(), 1);
  // The new row's treecontrol must begin with the path 152003152004 it sits under, and its
  // parentrowid must be the section's rowid 152004.
  EXPECT_TRUE(saved[0].startsWith(QStringLiteral("152003152004"))) << saved[0].toStdString();
  EXPECT_TRUE(saved[0].endsWith(QStringLiteral("|152004|C0001|部门"))) << saved[0].toStdString();
  paint(w, QStringLiteral("demo_type20"));
}

TEST_F(TreesHdDemo, SecondUserSeesOnlySteelPrices) {
  const auto listAll = [this](const QString& user) {
    engine.setCurrentUser(user, user);
    Ttype30* w = open<Ttype30>(5202, 30);
    // EXPECT rather than ASSERT, because ASSERT works only in a function returning void; the empty
    // list returned below also makes the caller's comparison fail.
    EXPECT_NE(w, nullptr);
    if (w == nullptr) return QStringList();
    typeInto(w, w->Panel3, "vndcode", QStringLiteral("V003"));
    w->RB_all->click();
    QStringList groups;
    // Only the first two characters of each matgroup are kept, so 0101 counts as 01;
    // removeDuplicates keeps first-seen order, so the expected lists check the order too.
    for (const QString& g : shown(*w->client_dttable, "matgroup")) groups << g.left(2);
    groups.removeDuplicates();
    w->close();
    return groups;
  };
  EXPECT_EQ(listAll(QStringLiteral("admin")), (QStringList{"01", "02"}));
  EXPECT_EQ(listAll(QStringLiteral("lisi")), QStringList{"01"});
}

}  // namespace
}  // namespace quorin::test
