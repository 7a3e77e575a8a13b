// The figures of a chart read from a grid's rows: groups summed in the order the rows show,
// the rows' filter and sort carried over, the groups past a limit folded into "其他", and rows
// and columns swapped for a cross-tab.
#include "engine/chart_data.h"
#include "engine/engine_test_support.h"

namespace quorin::test {
namespace {

std::unique_ptr<RecordSet> sales() {
  return makeTable({{"store", FieldType::Text}, {"qty", FieldType::Float}, {"amount", FieldType::Integer}},
                   {{"S1", 10, 100}, {"S2", 5, 60}, {"S1", 3, 30}, {"S3", QVariant(), 7}, {"S2", -2, -20}});
}

ChartRequest byStore(QStringList values = {"qty", "amount"}) {
  ChartRequest r;
  r.categoryField = QStringLiteral("store");
  r.valueFields = values;
  r.valueCaptions = {QStringLiteral("数量")};  // amount has none: its field name stands
  return r;
}

TEST(ChartData, GroupsRowsByCategoryInTheirOrderAndSumsEachValue) {
  auto rows = sales();
  const ChartData d = chartData(*rows, byStore());
  EXPECT_EQ(d.categories, (QStringList{"S1", "S2", "S3"}));
  ASSERT_EQ(d.series.size(), 2u);
  EXPECT_EQ(d.series[0].name, QStringLiteral("数量"));
  EXPECT_EQ(d.series[0].values, (std::vector<double>{13, 3, 0}));  // a null adds nothing
  EXPECT_EQ(d.series[1].name, QStringLiteral("amount"));
  EXPECT_EQ(d.series[1].values, (std::vector<double>{130, 40, 7}));
  EXPECT_EQ(d.groups, 3);
  EXPECT_EQ(d.foldedGroups, 0);
}

TEST(ChartData, FollowsTheRowsFilterAndSort) {
  auto rows = sales();
  rows->setFilter(QStringLiteral("store <> 'S2'"));
  rows->setFiltered(true);
  EXPECT_EQ(chartData(*rows, byStore()).categories, (QStringList{"S1", "S3"}));
  rows->setFiltered(false);
  rows->sortByColumn(2, false);  // amount, largest first: S1 100, S2 60, S1 30, S3 7, S2 -20
  EXPECT_EQ(chartData(*rows, byStore()).categories, (QStringList{"S1", "S2", "S3"}));
  rows->sortByColumn(2, true);  // S2 -20 first
  EXPECT_EQ(chartData(*rows, byStore()).categories, (QStringList{"S2", "S3", "S1"}));
}

TEST(ChartData, GroupsPastTheLimitAreSummedIntoOneAtTheEnd) {
  auto rows = makeTable({{"code", FieldType::Text}, {"qty", FieldType::Float}});
  // g01..g25 with sizes 1..25; g03 is negative but large in size.
  for (int i = 1; i <= 25; ++i) {
    rows->append();
    rows->field(0).setValue(QStringLiteral("g%1").arg(i, 2, 10, QLatin1Char('0')));
    rows->field(1).setValue(i == 3 ? -30.0 : double(i));
    rows->post();
  }
  ChartRequest r;
  r.categoryField = QStringLiteral("code");
  r.valueFields = QStringList{QStringLiteral("qty")};
  r.limit = 20;
  const ChartData d = chartData(*rows, r);
  EXPECT_EQ(d.groups, 25);
  EXPECT_EQ(d.foldedGroups, 5);
  ASSERT_EQ(d.categories.size(), 21);
  // Kept in their order: g03 (size 30) and g07..g25; g01, g02, g04, g05 and g06 summed.
  EXPECT_EQ(d.categories.first(), QStringLiteral("g03"));
  EXPECT_EQ(d.categories[1], QStringLiteral("g07"));
  EXPECT_EQ(d.categories[19], QStringLiteral("g25"));
  EXPECT_EQ(d.categories.last(), otherGroupCaption());
  EXPECT_EQ(d.series[0].values.front(), -30);
  EXPECT_EQ(d.series[0].values.back(), 1 + 2 + 4 + 5 + 6);

  r.limit = 0;
  EXPECT_EQ(chartData(*rows, r).categories.size(), 25);
}

TEST(ChartData, SwappedPutsTheValueColumnsAlongTheAxisAndEachGroupInASeries) {
  auto rows = sales();
  ChartRequest r = byStore();
  r.valueCaptions = QStringList{QStringLiteral("数量"), QStringLiteral("金额")};
  r.swapped = true;
  const ChartData d = chartData(*rows, r);
  EXPECT_EQ(d.categories, (QStringList{"数量", "金额"}));
  ASSERT_EQ(d.series.size(), 3u);
  EXPECT_EQ(d.series[1].name, QStringLiteral("S2"));
  EXPECT_EQ(d.series[1].values, (std::vector<double>{3, 40}));
}

TEST(ChartData, FieldsTheRowsLackDrawNothing) {
  auto rows = sales();
  EXPECT_TRUE(chartData(*rows, byStore({"nothing"})).empty());
  ChartRequest r = byStore();
  r.categoryField = QStringLiteral("nowhere");
  EXPECT_TRUE(chartData(*rows, r).empty());
  // A missing value field is skipped, the others stay.
  const ChartData d = chartData(*rows, byStore({"nothing", "amount"}));
  ASSERT_EQ(d.series.size(), 1u);
  EXPECT_EQ(d.series[0].name, QStringLiteral("amount"));
  auto none = makeTable({{"store", FieldType::Text}, {"qty", FieldType::Float}});
  EXPECT_TRUE(chartData(*none, byStore({"qty"})).empty());
}

}  // namespace
}  // namespace quorin::test
