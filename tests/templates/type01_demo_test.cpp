// The demo business's materials list from end to end: a new material picks its group by
// Enter, its unit through the ellipsis, gets its price with tax from the formula and its
// creator from the initial values, and is saved.
#include "platform/db/assets.h"
#include "engine/tree_dataset.h"
#include "templates/type02/ttype02.h"
#include "type01_fixture.h"

namespace quorin::test {
namespace {

QString demoScript() {
  QString script;
  for (const QString& name : assetNames(QStringLiteral("demo/"))) script += assetText(name) + u'\n';
  return script;
}

class Type01DemoTest : public Type01Test {
 protected:
  Type01DemoTest() : Type01Test(demoScript()) {
    // A material's group is picked in the group tree.
    registry.registerTemplate(2, [this](const TemplateCall& call) -> QWidget* {
      auto* window = new Ttype02(services);
      trees << window;
      window->setForm(call.formid, call.formtype, call.request);
      return window->Init() ? window : nullptr;
    });
  }
  ~Type01DemoTest() override {
    for (const QPointer<Ttype02>& w : trees) delete w.data();
  }
  QList<QPointer<Ttype02>> trees;
};

TEST_F(Type01DemoTest, NewMaterialThroughLookUpsFormulasAndInitialValues) {
  Ttype01* w = open(103);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("103_物料"));
  EXPECT_EQ(QStringList{QString::number(w->client_hdtable->recordCount())},
            rows("select count(*) from imatgeneral"));

  click(w, w->BT_ADD);
  const int row = w->client_hdtable->currentRow();
  EXPECT_EQ(text(w, row, "taxrate"), QStringLiteral("0.13"));
  focusCell(w, row, "matcode");
  type(w, "9901001");
  key(w, Qt::Key_Tab);
  focusCell(w, row, "matname");
  type(w, "bar");
  key(w, Qt::Key_Tab);

  // One group starts with 0101: Enter takes it without showing the group list, and the cursor
  // goes on to the unit, the next column still empty.
  focusCell(w, row, "matgroup");
  type(w, "0101");
  key(w, Qt::Key_Return);
  settle();
  EXPECT_EQ(text(w, row, "groupname"), QStringLiteral("螺纹钢"));
  EXPECT_EQ(w->dbg1->currentColumn(), columnOf(w, "uom"));
  EXPECT_EQ(shell.added.size(), 1);

  // The unit comes from the unit list opened by the ellipsis.
  key(w, Qt::Key_F2);
  clickEllipsis();
  settle();
  Ttype01* units = newest();
  ASSERT_NE(units, w);
  ASSERT_NE(units, nullptr);
  ASSERT_GT(units->client_hdtable->recordCount(), 1);
  const QString firstUnit = text(units, 0, "uom");
  QTableView* view = units->dbg1->tableView();
  const QPoint at = view->visualRect(units->dbg1->model()->index(0, 0)).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
  settle();
  EXPECT_EQ(text(w, row, "uom"), firstUnit);

  focusCell(w, row, "price");
  type(w, "100");
  key(w, Qt::Key_Return);
  EXPECT_EQ(text(w, row, "taxprice"), QStringLiteral("113"));

  click(w, w->BT_save);
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
  EXPECT_EQ(rows("select matname, matgroup, groupname, uom, price, taxrate, taxprice, createuser,"
                 " createdate from imatgeneral where matcode='9901001'"),
            QStringList{QStringLiteral("bar|0101|螺纹钢|") + firstUnit +
                        QStringLiteral("|100|0.13|113|张三|2024-03-05 10:20:30")});
}

// The roads of the stock lists: a material with documents and stock, and its category, stay.
TEST_F(Type01DemoTest, AMaterialAndACategoryInUseAreNotDeleted) {
  Ttype01* materials = open(103);
  ASSERT_NE(materials, nullptr);
  ASSERT_TRUE(materials->client_hdtable->locate(QStringLiteral("matcode"), QStringLiteral("0101004")));
  click(materials, materials->BT_Del);
  const QStringList shown = port.texts(RecordingUserPort::Kind::Warning);
  ASSERT_EQ(shown.size(), 1) << port.texts().join(u'\n').toStdString();
  for (const QString& line : {QStringLiteral("数据仍在使用，不能删除：\n"),
                              QStringLiteral("销售出库单、其他入库单、其他出库单（imatdoc_d.matcode）使用了“0101004”"),
                              QStringLiteral("库存余额（imatstbalance.matcode）使用了“0101004”")})
    EXPECT_TRUE(shown[0].contains(line)) << shown[0].toStdString();
  EXPECT_FALSE(materials->hasUnsavedChanges());

  port.clear();
  TemplateCall tree;
  tree.formid = 101;
  tree.formtype = 2;
  registry.open(tree);
  settle();
  ASSERT_FALSE(trees.isEmpty());
  Ttype02* groups = trees.last();
  ASSERT_NE(groups, nullptr);
  ASSERT_TRUE(groups->client_hdtable->locate(QStringLiteral("matgroup"), QStringLiteral("0101")));
  QTest::mouseClick(groups->toolButton(groups->BT_Del), Qt::LeftButton);
  settle();
  ASSERT_EQ(port.texts(RecordingUserPort::Kind::Warning).size(), 1);
  EXPECT_TRUE(port.texts().first().contains(QStringLiteral("物料、物料（按类别）（imatgeneral.matgroup）使用了“0101”")))
      << port.texts().first().toStdString();
  EXPECT_FALSE(groups->hasUnsavedChanges());
  EXPECT_EQ(rows("select count(*) from imatgroup where matgroup='0101'"), QStringList{"1"});
}

}  // namespace
}  // namespace quorin::test
