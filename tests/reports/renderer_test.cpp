// The renderer lays layouts out over data sets into pages: pagination of a long detail with
// the page header repeated, group and grand totals, the capital amount of a total, page
// numbers, growing text, and script errors that mark the object and leave the page drawn.
#include "reports/rendered_report.h"
#include "reports/report_output.h"
#include "reports_fixture.h"

#include <QImage>

namespace quorin::test {
namespace {

using report::RenderedReport;
using report::ReportData;

// Field objects name a column directly, while text objects embed bracketed expressions; the
// summary sums every amount and the footer prints the page number.
const char* kLongList = R"({"type":"title","height":20,"objects":[{"id":"t","x":0,"y":0,"w":190,"h":10,"text":"清单 [hdtable.code]"}]},
 {"type":"pageHeader","height":10,"objects":[{"id":"h","x":0,"y":0,"w":190,"h":10,"text":"编号 名称"}]},
 {"type":"detail","dataset":"DTtable","height":10,"objects":[{"id":"d","type":"field","x":0,"y":0,"w":100,"h":10,"text":"DTtable.name"},
   {"id":"a","type":"field","x":100,"y":0,"w":90,"h":10,"text":"DTtable.amount","format":"0.00"}]},
 {"type":"summary","height":10,"objects":[{"id":"s","x":0,"y":0,"w":190,"h":10,"text":"合计 [SUM(DTtable.amount)]","format":"#,##0.00"}]},
 {"type":"pageFooter","height":10,"objects":[{"id":"p","type":"pageNumber","x":0,"y":0,"w":190,"h":10}]})";

// Row i has the name 行i and the amount 1.5 * i, so n = 3 gives 1.5, 3 and 4.5; n = 0 gives an
// empty set.
std::unique_ptr<RecordSet> lines(int n) {
  QList<QVariantList> rows;
  for (int i = 1; i <= n; ++i) rows << QVariantList{QStringLiteral("行%1").arg(i), 1.5 * i};
  return makeRows({QStringLiteral("name:t"), QStringLiteral("amount:f")}, rows);
}

TEST(Renderer, LongDetailBreaksIntoPagesWithTheHeaderOnEveryPage) {
  // A4, margins 10: 277 mm of body; less a 10 mm footer leaves 267 mm: 26 rows of 10 mm under
  // a 10 mm page header (25 on the first page, which also holds the 20 mm title).
  auto header = makeRows({QStringLiteral("code:t")}, {{QStringLiteral("D-1")}});
  auto detail = lines(100);
  ReportData data;
  data.add(QStringLiteral("hdtable"), header.get());
  data.add(QStringLiteral("DTtable"), detail.get());
  const RenderedReport r = render(layoutFrom(QString::fromUtf8(kLongList)), data);
  // Page 1: 23 rows (267 - 20 - 10 = 237), then 25 per page: 23 + 25 * 3 = 98; rows 99 and
  // 100 and the summary on page 5.
  ASSERT_EQ(r.pageCount(), 5);
  // The footer of every page already shows the total of 5 pages, so the page count is known before
  // any footer is drawn.
  for (int p = 0; p < r.pageCount(); ++p) {
    const QStringList texts = r.pageTexts(p);
    EXPECT_EQ(texts.count(QStringLiteral("编号 名称")), 1) << p;
    EXPECT_EQ(texts.last(), QStringLiteral("第 %1 页 共 5 页").arg(p + 1)) << joined(texts);
  }
  EXPECT_EQ(r.pageTexts(0).first(), QStringLiteral("清单 D-1"));
  EXPECT_FALSE(r.pageTexts(1).contains(QStringLiteral("清单 D-1")));  // the title only once
  // On page 0 the title and the page header come first, so the first row is at index 2; later
  // pages have no title, so their first row is at index 1.
  EXPECT_EQ(r.pageTexts(0)[2], QStringLiteral("行1"));
  EXPECT_TRUE(r.pageTexts(0).contains(QStringLiteral("行23")));
  EXPECT_EQ(r.pageTexts(1)[1], QStringLiteral("行24"));
  EXPECT_EQ(r.pageTexts(4)[1], QStringLiteral("行99"));
  // 1.5 * (1 + ... + 100) = 7575
  EXPECT_TRUE(r.pageTexts(4).contains(QStringLiteral("合计 7,575.00"))) << joined(r.pageTexts(4));
  EXPECT_TRUE(r.issues.empty());
}

// A detail with no rows still gets the title, the summary and the footer; SUM over nothing gives
// 0, formatted 0.00.
TEST(Renderer, EmptyDetailStillPrintsOnePage) {
  auto detail = lines(0);
  ReportData data;
  data.add(QStringLiteral("DTtable"), detail.get());
  const RenderedReport r = render(layoutFrom(QString::fromUtf8(kLongList)), data);
  ASSERT_EQ(r.pageCount(), 1);
  EXPECT_TRUE(r.pageTexts(0).contains(QStringLiteral("合计 0.00")));
  EXPECT_TRUE(r.pageTexts(0).contains(QStringLiteral("第 1 页 共 1 页")));
}

// Groups follow runs of equal store values in row order: 100.5 + 200 = 300.5, 1000 + 0.25 + 3 =
// 1003.25 and 9.9, for a grand total of 1313.65.
TEST(Renderer, GroupTotalsPageTotalsAndGrandTotalInCapitals) {
  auto detail = makeRows({QStringLiteral("store:t"), QStringLiteral("amount:f")},
                         {{QStringLiteral("东库"), 100.5}, {QStringLiteral("东库"), 200},
                          {QStringLiteral("西库"), 1000}, {QStringLiteral("西库"), 0.25},
                          {QStringLiteral("西库"), 3}, {QStringLiteral("南库"), 9.9}});
  ReportData data;
  data.add(QStringLiteral("DTtable"), detail.get());
  const auto layout = layoutFrom(QStringLiteral(R"(
    {"type":"groupHeader","groupBy":"DTtable.store","height":8,"objects":[{"id":"gh","x":0,"y":0,"w":100,"h":8,"text":"仓库 [DTtable.store]"}]},
    {"type":"detail","height":8,"objects":[{"id":"d","type":"field","x":0,"y":0,"w":50,"h":8,"text":"DTtable.amount"}]},
    {"type":"groupFooter","groupBy":"DTtable.store","height":8,"objects":[
      {"id":"gf","x":0,"y":0,"w":100,"h":8,"text":"小计 [SUM(DTtable.amount)] 共 [COUNT(DTtable.amount)] 行","format":"0.00"}]},
    {"type":"summary","height":16,"objects":[
      {"id":"s1","x":0,"y":0,"w":190,"h":8,"text":"总计 [SUM(DTtable.amount)]","format":"#,##0.00"},
      {"id":"s2","x":0,"y":8,"w":190,"h":8,"text":"大写 [UPPER(SUM(DTtable.amount))]"}]},
    {"type":"pageFooter","height":8,"objects":[{"id":"pf","x":0,"y":0,"w":100,"h":8,"text":"本页 [SUM(DTtable.amount)]"}]})"));
  const RenderedReport r = render(layout, data);
  ASSERT_EQ(r.pageCount(), 1);
  const QStringList texts = r.pageTexts(0);
  // The format applies to every number in a text, so COUNT also shows 2.00. Unformatted detail
  // fields keep their own digits (100.5, 200), and the single page footer repeats the grand total
  // without a thousands separator.
  const QStringList expected = {
      QStringLiteral("仓库 东库"), QStringLiteral("100.5"), QStringLiteral("200"),
      QStringLiteral("小计 300.50 共 2.00 行"),
      QStringLiteral("仓库 西库"), QStringLiteral("1000"), QStringLiteral("0.25"), QStringLiteral("3"),
      QStringLiteral("小计 1003.25 共 3.00 行"),
      QStringLiteral("仓库 南库"), QStringLiteral("9.9"), QStringLiteral("小计 9.90 共 1.00 行"),
      QStringLiteral("总计 1,313.65"), QStringLiteral("大写 壹仟叁佰壹拾叁元陆角伍分"),
      QStringLiteral("本页 1313.65")};
  EXPECT_EQ(texts, expected) << joined(texts);
}

// 60 rows at 26 per page give 26, 26 and 8, so the footer's COUNT must restart on each page.
TEST(Renderer, PageFooterTotalsCountOnlyTheRowsOfTheirPage) {
  auto detail = lines(60);
  ReportData data;
  data.add(QStringLiteral("DTtable"), detail.get());
  const auto layout = layoutFrom(QStringLiteral(R"(
    {"type":"detail","height":10,"objects":[{"id":"d","type":"field","x":0,"y":0,"w":50,"h":10,"text":"DTtable.amount"}]},
    {"type":"pageFooter","height":10,"objects":[{"id":"pf","x":0,"y":0,"w":100,"h":10,"text":"本页 [COUNT(DTtable.amount)] 行"}]})"));
  const RenderedReport r = render(layout, data);
  // 267 mm of body: 26 rows a page.
  ASSERT_EQ(r.pageCount(), 3);
  EXPECT_EQ(r.pageTexts(0).last(), QStringLiteral("本页 26 行"));
  EXPECT_EQ(r.pageTexts(1).last(), QStringLiteral("本页 26 行"));
  EXPECT_EQ(r.pageTexts(2).last(), QStringLiteral("本页 8 行"));
}

TEST(Renderer, ScriptsSeeTheCurrentRowsAndUpperRoundsAsSinglePrecision) {
  auto header = makeRows({QStringLiteral("doccode:t"), QStringLiteral("客户:t"), QStringLiteral("total:f")},
                         {{QStringLiteral("A-1"), QStringLiteral("甲公司"), 1234567.89}});
  ReportData data;
  data.add(QStringLiteral("hdtable"), header.get());
  const auto layout = layoutFrom(QStringLiteral(R"(
    {"type":"title","height":60,"objects":[
      {"id":"a","x":0,"y":0,"w":190,"h":8,"text":"[UPPER(hdtable.total)]"},
      {"id":"b","x":0,"y":10,"w":190,"h":8,"text":"[hdtable.客户 + '（' + hdtable.doccode.toLowerCase() + '）']"},
      {"id":"c","x":0,"y":20,"w":190,"h":8,"text":"[[备注] [UPPER(-50.2)] [UPPER(0.005)]"},
      {"id":"d","x":0,"y":30,"w":190,"h":8,"text":"[hdtable.total * 2]","format":"#,##0.00"},
      {"id":"e","type":"date","x":0,"y":40,"w":190,"h":8,"format":"yyyy年m月d日"}]})"));
  const RenderedReport r = render(layout, data);
  EXPECT_EQ(r.pageTexts(0), (QStringList{QStringLiteral("壹佰贰拾叁万肆仟伍佰陆拾柒元捌角捌分"),
                                          QStringLiteral("甲公司（a-1）"),
                                          QStringLiteral("[备注] 负伍拾元贰角整 零元整"),
                                          QStringLiteral("2,469,135.78"), QStringLiteral("2024年3月5日")}))
      << joined(r.pageTexts(0));
  EXPECT_TRUE(r.issues.empty());
}

// An unknown table, a syntax error and an endless loop each replace only their bracket with #错误,
// and the text around it stays.
TEST(Renderer, AFailingExpressionMarksItsObjectAndThePageStillRenders) {
  auto header = makeRows({QStringLiteral("code:t")}, {{QStringLiteral("X")}});
  ReportData data;
  data.add(QStringLiteral("hdtable"), header.get());
  const auto layout = layoutFrom(QStringLiteral(R"(
    {"type":"title","height":40,"objects":[
      {"id":"bad1","x":0,"y":0,"w":190,"h":8,"text":"甲 [nosuch.field + 1]"},
      {"id":"bad2","x":0,"y":10,"w":190,"h":8,"text":"乙 [1 +]"},
      {"id":"loop","x":0,"y":20,"w":190,"h":8,"text":"[(function(){ while (true) {} })()]"},
      {"id":"ok","x":0,"y":30,"w":190,"h":8,"text":"丙 [hdtable.code]"}]})"));
  const RenderedReport r = render(layout, data);
  ASSERT_EQ(r.pageCount(), 1);
  EXPECT_EQ(r.pageTexts(0), (QStringList{QStringLiteral("甲 #错误"), QStringLiteral("乙 #错误"),
                                          QStringLiteral("#错误"), QStringLiteral("丙 X")}));
  // The ids are sorted before comparing, so the test does not depend on the order of the issues.
  ASSERT_EQ(r.issues.size(), 3u);
  QStringList ids;
  for (const auto& issue : r.issues) ids << issue.objectId;
  ids.sort();
  EXPECT_EQ(ids, (QStringList{QStringLiteral("bad1"), QStringLiteral("bad2"), QStringLiteral("loop")}));
  for (const auto& issue : r.issues) {
    EXPECT_FALSE(issue.message.isEmpty());
    EXPECT_TRUE(issue.describe().startsWith(QStringLiteral("对象 ") + issue.objectId + QStringLiteral("（标题）")));
  }
  // The engine's own message names what is missing.
  for (const auto& issue : r.issues) {
    if (issue.objectId == QLatin1String("bad1")) {
      EXPECT_TRUE(issue.message.contains(QStringLiteral("nosuch")));
    }
  }
  // Picture of the page: it was drawn (ink on the paper).
  const QImage page = report::pageImage(r, 0, 50);
  // Any pixel darker than mid-grey counts as ink.
  bool ink = false;
  for (int y = 0; y < page.height() && !ink; ++y)
    for (int x = 0; x < page.width() && !ink; ++x) ink = qGray(page.pixel(x, y)) < 128;
  EXPECT_TRUE(ink);
}

// Each global is checked with typeof, so a missing name gives undefined instead of an error; only
// "[1; 2]" is an issue.
TEST(Renderer, ScriptsReachNoFilesOrModules) {
  ReportData data;
  const auto layout = layoutFrom(QStringLiteral(R"(
    {"type":"title","height":30,"objects":[
      {"id":"a","x":0,"y":0,"w":190,"h":8,"text":"[typeof require + typeof XMLHttpRequest + typeof Qt + typeof print]"},
      {"id":"b","x":0,"y":10,"w":190,"h":8,"text":"[1; 2]"}]})"));
  const RenderedReport r = render(layout, data);
  EXPECT_EQ(r.pageTexts(0).first(), QStringLiteral("undefinedundefinedundefinedundefined"));
  ASSERT_EQ(r.issues.size(), 1u);  // a statement is no expression
  EXPECT_EQ(r.issues[0].objectId, QStringLiteral("b"));
}

// The first row's name wraps in the 20 mm column and grows; the second row's name is short.
TEST(Renderer, GrowingTextPushesTheObjectsBelowAndTheBand) {
  auto detail = makeRows({QStringLiteral("name:t")},
                         {{QStringLiteral("很长的物料名称很长的物料名称很长的物料名称很长的物料名称很长的物料名称")},
                          {QStringLiteral("短")}});
  ReportData data;
  data.add(QStringLiteral("DTtable"), detail.get());
  const auto layout = layoutFrom(QStringLiteral(R"(
    {"type":"detail","height":14,"objects":[
      {"id":"n","type":"field","x":0,"y":0,"w":20,"h":7,"text":"DTtable.name","wrap":true,"autoHeight":true},
      {"id":"u","x":0,"y":7,"w":20,"h":7,"text":"下"}]})"));
  const RenderedReport r = render(layout, data);
  std::vector<QRectF> below;
  QRectF second;
  // Both rows fit on page 0, so only its items are searched.
  for (const auto& item : r.pages[0].items) {
    if (item.text == QStringLiteral("下")) below.push_back(item.rect);
    if (item.text == QStringLiteral("短")) second = item.rect;
  }
  ASSERT_EQ(below.size(), 2u) << joined(r.pageTexts(0));
  const double mm = report::kUnitsPerMm;
  // The long name takes several lines in 20 mm: the object under it moves down, and the
  // second row starts under the grown band instead of 14 mm after the first.
  EXPECT_GT(below[0].top(), 10 + 14 * mm);
  // The second row starts only after the grown first row has ended.
  EXPECT_GE(second.top(), below[0].bottom());
  EXPECT_NEAR(below[1].top() - second.top(), 7 * mm, 1);  // the short row does not grow
}

}  // namespace
}  // namespace quorin::test
