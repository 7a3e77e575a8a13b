// Stored layouts: the JSON form reads back to the same layout, keeps keys a newer program
// wrote, leaves defaults out, and refuses texts it cannot read with a reason.
#include "reports/report_layout.h"
#include "reports/report_store.h"
#include "reports_fixture.h"

namespace quorin::test {
namespace {

using report::LayoutError;
using report::parseLayout;
using report::writeLayout;

// Covers custom paper, landscape, margins, a group band and every object option, plus "x-" keys at
// layout, band and object level.
TEST(LayoutFormat, ReadsWhatItWritesAndKeepsUnknownKeys) {
  const QString stored = QStringLiteral(R"({"format":"quorin-report","version":1,"x-note":"from a newer designer",
    "page":{"size":"Custom","width":241,"height":140,"orientation":"landscape","margins":[5,6,7,8]},
    "bands":[{"type":"groupHeader","groupBy":"DTtable.store","height":6.25,"repeatOnNewPage":true,"x-keep":1,
      "objects":[{"id":"a","type":"field","x":1.04,"y":2,"w":30,"h":6,"text":"DTtable.store","format":"0.00",
                  "font":"黑体","size":12,"bold":true,"italic":true,"underline":true,"align":"right","border":"lb","pen":0.3,"wrap":true,
                  "autoHeight":true,"x-colour":"#ff0000"}]}]})");
  // Width 241 and height 140 with landscape read back as a 140 by 241 sheet with the landscape
  // flag set, so paperWidth and paperHeight give the sheet before it is turned.
  const report::ReportLayout layout = parseLayout(stored);
  EXPECT_TRUE(layout.page.landscape);
  EXPECT_DOUBLE_EQ(layout.page.paperWidth(), 140);
  EXPECT_DOUBLE_EQ(layout.page.paperHeight(), 241);
  ASSERT_EQ(layout.bands.size(), 1u);
  const report::ReportObject& o = layout.bands[0].objects[0];
  EXPECT_EQ(o.font.family, QStringLiteral("黑体"));
  EXPECT_TRUE(o.font.italic);
  EXPECT_TRUE(o.font.underline);
  EXPECT_EQ(o.align, report::HAlign::Right);
  // An unknown object key lands in extra and is written back out from there.
  EXPECT_EQ(o.extra.value(QStringLiteral("x-colour")).toString(), QStringLiteral("#ff0000"));
  const QString written = writeLayout(layout);
  EXPECT_TRUE(written.contains(QStringLiteral("\"x-note\"")));
  EXPECT_TRUE(written.contains(QStringLiteral("\"x-keep\"")));
  // An x of 1.04 is kept to 0.1 mm, becomes 1.0 and is written as 1.
  EXPECT_TRUE(written.contains(QStringLiteral("\"x\": 1")));  // kept to 0.1 mm
  // Written again, the text is the same: layouts diff cleanly.
  EXPECT_EQ(writeLayout(parseLayout(written)), written);
  EXPECT_EQ(parseLayout(written).bands[0].groupBy, QStringLiteral("DTtable.store"));
}

// An empty text gives blankLayout; writing it omits the default font and orientation keys, and
// reading that back gives the same layout.
TEST(LayoutFormat, DefaultsAreLeftOutAndAnEmptyValueIsABlankLayout) {
  const report::ReportLayout blank = parseLayout(QString());
  EXPECT_EQ(blank, report::blankLayout());
  const QString written = writeLayout(blank);
  EXPECT_FALSE(written.contains(QStringLiteral("\"font\"")));
  EXPECT_FALSE(written.contains(QStringLiteral("orientation")));
  EXPECT_EQ(parseLayout(written), blank);
}

TEST(LayoutFormat, UnreadableTextsSayWhy) {
  // Each case pairs a text with a fragment the LayoutError message must contain, so the wording
  // around it may change.
  struct Case {
    const char* text;
    const char* reason;  // part of the message
  };
  // The refusals cover foreign formats, a missing or newer version, missing bands, unknown band or
  // object types, wrong value types, bad sizes, paper and margins, and numbers out of range.
  const Case cases[] = {
      {"TPF0\x0cTppReport\x0bppReport1", "不是本系统的报表格式"},
      {"<?xml version=\"1.0\"?><Report/>", "不是本系统的报表格式"},
      {"[1,2]", "不是本系统的报表格式"},
      {R"({"format":"other","version":1,"bands":[]})", "不是本系统的报表格式"},
      {R"({"format":"quorin-report","bands":[]})", "缺少版本号"},
      {R"({"format":"quorin-report","version":7,"bands":[]})", "报表格式版本 7 比本程序（1）新"},
      {R"({"format":"quorin-report","version":1})", "缺少报表带"},
      {R"({"format":"quorin-report","version":1,"bands":[{"type":"footer"}]})", "未知的报表带类型“footer”"},
      {R"({"format":"quorin-report","version":1,"bands":[{"type":"detail","height":"8"}]})", "“height”应是数字"},
      {R"({"format":"quorin-report","version":1,"bands":[{"type":"detail","objects":[{"type":"chart"}]}]})",
       "未知的对象类型“chart”"},
      {R"({"format":"quorin-report","version":1,"bands":[{"type":"detail","objects":[{"id":"a","w":-1}]}]})",
       "对象“a”的尺寸无效"},
      {R"({"format":"quorin-report","version":1,"page":{"size":"A9"},"bands":[]})", "未知的纸张“A9”"},
      {R"({"format":"quorin-report","version":1,"page":{"margins":[150,0,150,0]},"bands":[]})", "页边距无效"},
      {R"({"format":"quorin-report","version":1,"page":{"margins":[5,150,5,150]},"bands":[]})",
       "上下页边距之和应小于纸张高度 297 毫米"},
      {R"({"format":"quorin-report","version":1,"page":{"size":"Custom","width":5,"height":100},"bands":[]})",
       "纸张宽度应在 10 到 2000 毫米之间"},
      // Once read, such a value was written as null and the layout could not be read back.
      {R"({"format":"quorin-report","version":1,"bands":[{"type":"detail","objects":[{"id":"a","x":1e300}]}]})",
       "“x”超出范围"},
      // Kept to 0.1 mm these margins fill the paper: refused now, not after the next save.
      {R"({"format":"quorin-report","version":1,"page":{"margins":[100.04,0,109.95,0]},"bands":[]})", "页边距无效"},
  };
  // A case that parses without throwing counts as a failure; a LayoutError is checked for its
  // reason, and any other exception escapes and fails the test.
  for (const Case& c : cases) {
    try {
      parseLayout(QString::fromUtf8(c.text));
      ADD_FAILURE() << "read without error: " << c.text;
    } catch (const LayoutError& e) {
      EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.reason))) << e.text().toStdString();
    }
  }
}

// The object with no id and the second "o1" both get fresh ids, and ids already in use are
// skipped: the result is o1, o2, o3.
TEST(LayoutFormat, ObjectsWithoutIdsGetFreshOnes) {
  const report::ReportLayout layout = parseLayout(QStringLiteral(
      R"({"format":"quorin-report","version":1,"bands":[{"type":"detail","objects":[{"id":"o1"},{},{"id":"o1"}]}]})"));
  QStringList ids;
  for (const auto& o : layout.bands[0].objects) ids << o.id;
  EXPECT_EQ(ids, (QStringList{QStringLiteral("o1"), QStringLiteral("o2"), QStringLiteral("o3")}));
}

}  // namespace
}  // namespace quorin::test
