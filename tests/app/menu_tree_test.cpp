// The menu window: tree shapes from the tree codes, the selection following the menu rows,
// double clicks opening forms.
#include "app/form_registry.h"
#include "app/menu_form.h"
#include "app/shell_fixture.h"
#include "platform/db/datasets/query.h"
#include "support/recording_user_port.h"
#include "support/temp_database.h"

#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace quorin::test {
namespace {

// "caption[child,child];caption": the tree as text, top-level nodes separated by ";".
QString render(QTreeWidgetItem* node) {
  // Depth-first: the node's text, then its children in brackets, each rendered the same way. For
  // example, "0 基础[11 客户[14 客户类别],12 商品]"; the expectations show each node's text as formid, a
  // space, and menuname.
  QString out = node->text(0);
  if (node->childCount() > 0) {
    QStringList children;
    for (int i = 0; i < node->childCount(); ++i) children << render(node->child(i));
    out += QLatin1Char('[') + children.join(QLatin1Char(',')) + QLatin1Char(']');
  }
  return out;
}

// Top-level nodes are joined by ";", so an empty tree renders as the empty string.
QString render(QTreeWidget* tree) {
  QStringList top;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) top << render(tree->topLevelItem(i));
  return top.join(QLatin1Char(';'));
}

// Scrolling first keeps the item's rectangle inside the viewport, where the clicks are aimed. The
// single click makes the item current before the double click, as a real double click would.
void doubleClick(QTreeWidget* tree, QTreeWidgetItem* item) {
  tree->scrollToItem(item);
  const QPoint at = tree->visualItemRect(item).center();
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

class MenuTreeFixture {
 public:
  // Members are built in declaration order, so registry exists before the recorders register into
  // it and before the menu takes it. Rows are written after the menu is constructed but before it
  // is shown.
  explicit MenuTreeFixture(const std::vector<MenuRow>& rows) : templates(registry), menu(db.conn(), registry, port) {
    addMenuRows(db.conn(), rows);
    menu.show();  // builds the tree
  }
  TempDatabase db;
  RecordingUserPort port;
  FormRegistry registry;
  RecordingTemplates templates;
  TMENUFORM menu;
};

struct ShapeCase {
  const char* name;
  std::vector<MenuRow> rows;
  QString tree;
};

class MenuTreeShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(MenuTreeShape, FollowsTheTreeCodes) {
  MenuTreeFixture f(GetParam().rows);
  EXPECT_EQ(render(f.menu.TreeView1).toStdString(), GetParam().tree.toStdString());
  // Building any of these trees, including the empty one, shows the user no text.
  EXPECT_TRUE(f.port.texts().isEmpty());
}

// Each level of treecontrol is six characters; a node's parent is its code without the last level.
// Siblings follow menuid order, not code order. A row whose rowid is not the last six characters
// of its code goes to the top, as does a code whose parent code has no node. Codes differing only
// in letter case do not match. Inactive rows are still listed.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuTreeShape,
    ::testing::Values(
        ShapeCase{"Nesting",
                  {{"1", "基础", 0, 0, "000001"},
                   {"11", "客户", 11, 1, "000001000001"},
                   {"12", "商品", 12, 2, "000001000002"},
                   {"2", "单据", 0, 0, "000002"},
                   {"21", "进货", 13, 9, "000002000001"},
                   {"111", "客户类别", 14, 1, "000001000001000001"}},
                  "0 基础[11 客户[14 客户类别],12 商品];0 单据[13 进货]"},
        ShapeCase{"SiblingsInMenuNumberOrder",
                  {{"1", "根", 0, 0, "000001"},
                   {"b", "后", 2, 1, "000001000001"},
                   {"a", "先", 1, 1, "000001000002"}},
                  "0 根[1 先,2 后]"},
        ShapeCase{"ParentCodeWithoutANodeGoesToTheTop",
                  {{"1", "甲", 1, 1, "000001"}, {"2", "孤儿", 2, 1, "000009000001"}},
                  "1 甲;2 孤儿"},
        ShapeCase{"SingleLevelCodeWithOtherRowidGoesToTheTop",
                  {{"1", "甲", 1, 1, "000001"}, {"2", "乙", 2, 1, "000002", "999999"}},
                  "1 甲;2 乙"},
        ShapeCase{"RowidEqualToALongCodeMakesATopLevelEntry",
                  {{"1", "甲", 1, 1, "000001"}, {"2", "乙", 2, 1, "000001000001", "000001000001"}},
                  "1 甲;2 乙"},
        ShapeCase{"ChildrenAttachToTheLaterOfTwoEqualCodes",
                  {{"a", "一", 0, 0, "000001"},
                   {"b", "二", 0, 0, "000001"},
                   {"c", "子", 5, 1, "000001000001"}},
                  "0 一;0 二[5 子]"},
        // The later node in tree order is not always the later one added: B is added first,
        // at the top level after T; C lands under T and so comes before B in the tree.
        ShapeCase{"LaterInTreeOrderNotLaterAdded",
                  {{"1", "T", 0, 0, "000001"},
                   {"2", "B", 0, 0, "000001000001", "000001000001"},
                   {"3", "C", 0, 0, "000001000001", "x"},
                   {"4", "D", 0, 0, "000001000001000001"}},
                  "0 T[0 C];0 B[0 D]"},
        ShapeCase{"CodesCompareCaseSensitively",
                  {{"1", "大", 1, 1, "00000A"}, {"2", "小", 2, 1, "00000a000001"}},
                  "1 大;2 小"},
        ShapeCase{"InactiveEntriesAreListed",
                  {{"1", "甲", 1, 1, "000001", {}, 0}, {"2", "乙", 2, 1, "000001000001", {}, 0}},
                  "1 甲[2 乙]"},
        ShapeCase{"EmptyTable", {}, ""}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

// Showing the menu makes the first top-level node current. Moving the selection to the second
// top-level node moves the dataset's row to 丙, even though 乙 is the next row in code order.
TEST(MenuTree, FirstNodeSelectedAndTheMenuRowFollowsTheSelection) {
  MenuTreeFixture f({{"1", "甲", 1, 1, "000001"}, {"2", "乙", 2, 1, "000001000001"}, {"3", "丙", 3, 1, "000002"}});
  QTreeWidget* tree = f.menu.TreeView1;
  ASSERT_EQ(tree->currentItem(), tree->topLevelItem(0));
  EXPECT_EQ(f.menu.sysmenu().fieldByName(QStringLiteral("menuname")).asString(), QStringLiteral("甲"));
  tree->setCurrentItem(tree->topLevelItem(1));
  EXPECT_EQ(f.menu.sysmenu().fieldByName(QStringLiteral("menuname")).asString(), QStringLiteral("丙"));
}

// Both nodes share code 000001, yet double-clicking the second opens formid 11 from the first row.
// The caption is formid, "__" and menuname, here "11__一".
TEST(MenuTree, EitherOfTwoEqualCodesOpensTheFirstRowsForm) {
  MenuTreeFixture f({{"a", "一", 11, 1, "000001"}, {"b", "二", 12, 2, "000001"}});
  QTreeWidget* tree = f.menu.TreeView1;
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  doubleClick(tree, tree->topLevelItem(1));
  ASSERT_EQ(f.templates.calls.size(), 1u);
  EXPECT_EQ(f.templates.calls[0].formid, 11);
  EXPECT_EQ(f.templates.calls[0].caption, QStringLiteral("11__一"));
}

// Rows added after the first show appear only once the window is shown again, because each show
// rereads the table.
TEST(MenuTree, ShowingTheWindowAgainReadsTheTableAgain) {
  MenuTreeFixture f({{"1", "甲", 1, 1, "000001"}});
  addMenuRows(f.db.conn(), {{"2", "乙", 2, 1, "000002"}});
  f.menu.close();
  f.menu.show();
  EXPECT_EQ(render(f.menu.TreeView1), QStringLiteral("1 甲;2 乙"));
}

struct OpenCase {
  const char* name;
  int formid;
  int formtype;
  bool opens;
  QString caption;
  bool handOverType;
  // Defaults to active, so only cases that pass 0 change it.
  int actived = 1;
};

class MenuDoubleClick : public ::testing::TestWithParam<OpenCase> {};

TEST_P(MenuDoubleClick, OpensTheEntrysFormThroughTheRegistry) {
  const OpenCase& c = GetParam();
  // One top-level row per case, so the double click always lands on that entry.
  MenuTreeFixture f({{"1", "客户", c.formid, c.formtype, "000001", {}, c.actived}});
  doubleClick(f.menu.TreeView1, f.menu.TreeView1->topLevelItem(0));
  if (!c.opens) {
    EXPECT_TRUE(f.templates.calls.empty());
    return;
  }
  ASSERT_EQ(f.templates.calls.size(), 1u);
  const TemplateCall& call = f.templates.calls[0];
  EXPECT_EQ(call.formid, c.formid);
  EXPECT_EQ(call.formtype, c.formtype);
  EXPECT_EQ(call.caption, c.caption);
  EXPECT_EQ(call.handOverType, c.handOverType);
  EXPECT_FALSE(call.request.returnMode);
}

// From the tree, types 6, 38 and 5 never open, and neither does a formid of 0 or less or a
// formtype of 0. Type 24 opens with an empty caption and no type handed over. Unlike the quick-run
// box, an inactive entry opens here.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuDoubleClick,
    ::testing::Values(
        OpenCase{"SingleTable", 5, 1, true, "5__客户", true},
        OpenCase{"Tree", 6, 2, true, "6__客户", true},
        OpenCase{"DocumentListKeepsItsType", 7, 17, true, "7__客户", true},
        OpenCase{"PeriodOperations", 75, 22, true, "75__客户", true},
        OpenCase{"FileStoreGetsNoCaptionNorType", 8, 24, true, "", false},
        OpenCase{"InactiveEntryOpensFromTheTree", 9, 10, true, "9__客户", true, 0},
        OpenCase{"DateRangeListNotFromTheMenu", 10, 6, false, "", true},
        OpenCase{"StatisticsNotFromTheMenu", 11, 38, false, "", true},
        OpenCase{"DocumentNotFromTheMenu", 12, 5, false, "", true},
        OpenCase{"FolderWithoutFormId", 0, 1, false, "", true},
        OpenCase{"FolderWithoutFormType", 13, 0, false, "", true},
        OpenCase{"NegativeFormId", -1, 1, false, "", true}),
    [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

TEST(MenuTree, TypesWithoutATemplateOpenNothing) {
  TempDatabase db;
  addMenuRows(db.conn(), {{"1", "客户", 5, 1, "000001"}});
  RecordingUserPort port;
  FormRegistry registry;  // nothing registered
  TMENUFORM menu(db.conn(), registry, port);
  menu.show();
  // With no template registered, OpenForm returns nullptr, and the double click stays silent
  // rather than reporting it.
  EXPECT_EQ(menu.OpenForm(5, 1, QStringLiteral("客户")), nullptr);
  doubleClick(menu.TreeView1, menu.TreeView1->topLevelItem(0));
  EXPECT_TRUE(port.texts().isEmpty());
}

TEST(MenuTree, QuickRunOnlyFormsOpenNothingAndSayHowToOpenThem) {
  TempDatabase db;
  addMenuRows(db.conn(), {{"1", "出入库统计", 5300, 38, "000001"}, {"2", "客户", 104, 1, "000002"}});
  RecordingUserPort port;
  FormRegistry registry;
  TMENUFORM menu(db.conn(), registry, port);
  menu.show();
  QTreeWidgetItem* statistics = menu.TreeView1->topLevelItem(0);
  // A statistics entry (type 38) carries a hint naming its formid, 5300, for the quick-run box;
  // the type-1 entry has none.
  EXPECT_EQ(statistics->toolTip(0), QStringLiteral("在快速运行框输入 5300 打开"));
  EXPECT_TRUE(menu.TreeView1->topLevelItem(1)->toolTip(0).isEmpty());
  doubleClick(menu.TreeView1, statistics);
  EXPECT_TRUE(port.texts().isEmpty());
}

TEST(MenuTree, ATableWithoutTheTreeColumnsReportsTheDatabaseError) {
  TempDatabase db;
  db.conn().execute(QStringLiteral("drop table _sysmenu"));
  // The table is recreated without the rowid, treecontrol and actived columns the tree needs.
  db.conn().execute(QStringLiteral("create table _sysmenu (menuid text, menuname text, formid int, formtype int)"));
  RecordingUserPort port;
  FormRegistry registry;
  TMENUFORM menu(db.conn(), registry, port);
  menu.show();
  // Exactly one error text is recorded, and the window still shows instead of closing.
  EXPECT_EQ(port.texts(RecordingUserPort::Kind::Error).size(), 1);
  EXPECT_TRUE(menu.isVisible());
}

}  // namespace
}  // namespace quorin::test
