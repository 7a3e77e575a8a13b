// A layout with several lists: each detail band walks its own data set, in band order, with
// its own header, footer and group bands, over page breaks; a list over no rows prints
// nothing (its header too when it says so); a list over a set the form does not offer stops
// the job with the band named. The same layout also prints headless through quorin-tool.
#include "platform/db/connection.h"
#include "reports/report_output.h"
#include "reports_fixture.h"
#include "support/tool_run.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace quorin::test {
namespace {

using report::RenderedReport;
using report::ReportData;

// Rows of 82 and 130 mm: the first list fills the first page, the second starts the next
// one and breaks onto a third.
QString twoLists(const QString& linkName, const QString& extraDetailKeys = QString()) {
  // Only the bands are built here, with no document around them. %1 names the second list's data
  // set. %2 is spliced in right after that detail band's height, so any extra keys land inside
  // that band's object: ,"hideHeaderIfEmpty":true gives "height":130,"hideHeaderIfEmpty":true.
  return QStringLiteral(
             R"({"type":"title","height":10,"objects":[{"id":"t","x":0,"y":0,"w":190,"h":10,"text":"单号 [hdtable.code]"}]},
 {"type":"groupHeader","dataset":"DTtable","height":8,"objects":[{"id":"h1","x":0,"y":0,"w":190,"h":8,"text":"明细行"}]},
 {"type":"detail","dataset":"DTtable","height":82,"objects":[{"id":"d1","type":"field","x":0,"y":0,"w":190,"h":10,"text":"DTtable.name"}]},
 {"type":"groupFooter","dataset":"DTtable","height":8,"objects":[{"id":"f1","x":0,"y":0,"w":190,"h":8,"text":"明细合计 [SUM(DTtable.qty)]"}]},
 {"type":"groupHeader","dataset":"%1","height":8,"objects":[{"id":"h2","x":0,"y":0,"w":190,"h":8,"text":"批次行"}]},
 {"type":"groupHeader","groupBy":"%1.lot","height":8,"objects":[{"id":"g2","x":0,"y":0,"w":190,"h":8,"text":"批 [%1.lot]"}]},
 {"type":"detail","dataset":"%1","height":130%2,"objects":[{"id":"d2","type":"field","x":0,"y":0,"w":190,"h":10,"text":"%1.batch"}]},
 {"type":"groupFooter","groupBy":"%1.lot","height":8,"objects":[{"id":"c2","x":0,"y":0,"w":190,"h":8,"text":"批小计 [SUM(%1.qty)]"}]},
 {"type":"summary","height":10,"objects":[{"id":"s","x":0,"y":0,"w":190,"h":10,"text":"总计 [SUM(DTtable.qty)] [COUNT(%1.batch)]"}]})")
      .arg(linkName, extraDetailKeys);
}

// data() passes only pointers to the sets owned here, so a Sets must stay alive while data built
// from it is rendered.
struct Sets {
  std::unique_ptr<RecordSet> header = makeRows({QStringLiteral("code:t")}, {{QStringLiteral("XS-1")}});
  // The quantities 1, 2 and 4 add up to the 7 printed by the detail footer and by the summary.
  std::unique_ptr<RecordSet> detail =
      makeRows({QStringLiteral("name:t"), QStringLiteral("qty:f")},
               {{QStringLiteral("螺纹钢"), 1.0}, {QStringLiteral("角钢"), 2.0}, {QStringLiteral("槽钢"), 4.0}});
  // The two batches sit in different lots, so each lot gets its own group header and subtotal (L1
  // gives 10, L2 gives 20), and COUNT over batch gives 2.
  std::unique_ptr<RecordSet> batches =
      makeRows({QStringLiteral("batch:t"), QStringLiteral("lot:t"), QStringLiteral("qty:f")},
               {{QStringLiteral("B-01"), QStringLiteral("L1"), 10.0}, {QStringLiteral("B-02"), QStringLiteral("L2"), 20.0}});
  ReportData data() const {
    ReportData d;
    d.add(QStringLiteral("hdtable"), header.get());
    d.add(QStringLiteral("DTtable"), detail.get());
    d.add(QStringLiteral("批次"), batches.get());
    return d;
  }
};

// Page two ends with the L2 group header: the 130 mm row after it no longer fits, so B-02, its
// subtotal and the summary move to page three.
TEST(SeveralLists, EachDetailBandWalksItsOwnSetInBandOrderOverPages) {
  Sets sets;
  const ReportData data = sets.data();
  const RenderedReport r = render(layoutFrom(twoLists(QStringLiteral("批次"))), data);
  // On failure the first page's text is shown, to reveal where the break fell.
  ASSERT_EQ(r.pageCount(), 3) << joined(r.pageTexts(0));
  EXPECT_EQ(joined(r.pageTexts(0)), "单号 XS-1|明细行|螺纹钢|角钢|槽钢|明细合计 7");
  EXPECT_EQ(joined(r.pageTexts(1)), "批次行|批 L1|B-01|批小计 10|批 L2");
  EXPECT_EQ(joined(r.pageTexts(2)), "B-02|批小计 20|总计 7 2");
  EXPECT_TRUE(r.issues.empty());

  // The same pages reach the PDF.
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("lists.pdf"));
  QString error;
  ASSERT_TRUE(report::writePdf(r, pdf, &error)) << error.toStdString();
  // The extracted-text check runs only when pdftotext is on the path; otherwise the test stops
  // once the PDF has been written.
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) return;
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  ASSERT_TRUE(p.waitForFinished(30000));
  // Spaces are removed so the comparisons do not depend on how the extraction spaces the glyphs.
  const QString text = QString::fromUtf8(p.readAllStandardOutput()).remove(u' ');
  const QStringList order = {QStringLiteral("螺纹钢"), QStringLiteral("角钢"), QStringLiteral("槽钢"),
                             QStringLiteral("B-01"), QStringLiteral("B-02")};
  for (int i = 1; i < order.size(); ++i)
    EXPECT_LT(text.indexOf(order[i - 1]), text.indexOf(order[i])) << text.toStdString();
  // pdftotext ends each page with a form feed, so three feeds mean three pages.
  EXPECT_EQ(text.count(QStringLiteral("\f")), 3);
}

TEST(SeveralLists, AListOverNoRowsPrintsNothingAndItsHeaderOnlyWhenNotTicked) {
  Sets sets;
  // The batch set is swapped for one with the same columns and no rows; data() then offers that
  // empty set under the same name.
  sets.batches = makeRows({QStringLiteral("batch:t"), QStringLiteral("lot:t"), QStringLiteral("qty:f")}, {});
  const ReportData data = sets.data();
  struct Case {
    QString detailKeys;
    const char* secondPage;
  };
  // Without the key the empty list still prints its header "批次行". With the key only the summary is
  // left. The summary shows 7 from DTtable and 0 as the COUNT over no rows.
  for (const Case& c : {Case{QString(), "批次行|总计 7 0"},
                        Case{QStringLiteral(R"(,"hideHeaderIfEmpty":true)"), "总计 7 0"}}) {
    const report::ReportLayout layout = layoutFrom(twoLists(QStringLiteral("批次"), c.detailKeys));
    const RenderedReport r = render(layout, data);
    // The first list still fills page one, so the empty second list leaves only a second page.
    ASSERT_EQ(r.pageCount(), 2) << c.secondPage;
    EXPECT_EQ(joined(r.pageTexts(1)), c.secondPage);
    // The tick survives a save and a load; a layout without it is written as before.
    EXPECT_EQ(report::parseLayout(report::writeLayout(layout)), layout);
    // The key is written only when it is set, so a layout without it serializes with no trace of
    // it.
    EXPECT_EQ(report::writeLayout(layout).contains(QStringLiteral("hideHeaderIfEmpty")), !c.detailKeys.isEmpty());
  }
}

TEST(SeveralLists, AListOverASetTheFormDoesNotOfferStopsTheJobNamingTheBand) {
  Sets sets;
  const ReportData data = sets.data();
  const report::ReportLayout layout = layoutFrom(twoLists(QStringLiteral("库存")));
  // The message counts bands among the detail bands only: the 库存 list is the second detail band,
  // even though other bands come before it.
  const QString why = report::unofferedDataset(layout, data.names());
  EXPECT_EQ(why, QStringLiteral("第 2 个明细带的数据集“库存”不是本表单提供的数据集（可用：hdtable、DTtable、批次）"));
  // Rendering must stop by throwing RenderStopped with the same text, not flagged as cancelled.
  // Reaching ADD_FAILURE means pages were produced.
  try {
    render(layout, data);
    ADD_FAILURE() << "printed over a set that is not offered";
  } catch (const report::RenderStopped& e) {
    EXPECT_EQ(e.text(), why);
    EXPECT_FALSE(e.cancelled());
  }
  // Names are compared as the data sets are found: without regard to case.
  EXPECT_TRUE(report::unofferedDataset(layoutFrom(twoLists(QStringLiteral("批次"))), {QStringLiteral("dttable"),
                                                                                        QStringLiteral("批次")})
                  .isEmpty());
}

// Headless: a stored layout of the delivery note over its lines (three) and a data link (two).
TEST(SeveralLists, QuorinToolPrintsBothListsOfAStoredLayout) {
  // This test only reads pdftotext output, so without the tool it is skipped rather than passed.
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "pdftotext is missing: run scripts/setup.sh";
  QTemporaryDir dir;
  const QString db = dir.filePath(QStringLiteral("demo.db"));
  const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
  // The inserts below write into tables this demo init creates.
  ASSERT_EQ(runTool({QStringLiteral("init"), db, QStringLiteral("--demo")}).exitCode, 0);
  // Stores a layout under form 2003 and type 5, wrapped in the stored-format envelope. The
  // fixture's column names are renamed to those of the document tables: code becomes DocCode, name
  // becomes MatName, qty becomes Digit.
  const auto storeLayout = [&](const QString& name, const QString& linkName) {
    Connection conn;
    conn.open(db);
    conn.execute(QStringLiteral("insert into _sysreport (formid, formtype, reportname, template, showonmenu) "
                                "values (2003, 5, :name, :template, 1)"),
                 {{QStringLiteral("name"), name},
                  {QStringLiteral("template"), QStringLiteral("{\"format\":\"quorin-report\",\"version\":1,\"bands\":[") +
                            QString(twoLists(linkName))
                                .replace(QLatin1String("hdtable.code"), QLatin1String("hdtable.DocCode"))
                                .replace(QLatin1String("DTtable.name"), QLatin1String("DTtable.MatName"))
                                .replace(QLatin1String("DTtable.qty"), QLatin1String("DTtable.Digit")) +
                            QStringLiteral("]}")}});
  };
  {
    Connection conn;
    conn.open(db);
    // The insert happens only when form 2003 is absent, so the line is harmless if the demo
    // already defines that form.
    conn.execute(QStringLiteral(
        "insert into gform (formid, formname, hdtable, dttable) select 2003, '销售出库单', 'imatdoc_h', 'imatdoc_d' "
        "where not exists (select 1 from gform where formid=2003)"));
    conn.execute(QStringLiteral("insert into imatdoc_h (DocCode, FormID, DocDate) values ('XS-L1', 2003, '2024-03-05')"));
    conn.execute(QStringLiteral(
        "insert into imatdoc_d (rowid, DocCode, DocItem, MatCode, MatName, Digit) values "
        "('L1', 'XS-L1', 1, 'M1', '螺纹钢', 1), ('L2', 'XS-L1', 2, 'M2', '角钢', 2), ('L3', 'XS-L1', 3, 'M3', '槽钢', 4)"));
    conn.execute(QStringLiteral(
        "insert into _sysreportdatalink (formid, formtype, linkdataname, sqlstring) values (2003, 5, '批次', "
        "'select ''B-0'' || d.DocItem as batch, ''L'' || d.DocItem as lot, d.Digit * 10 as qty "
        "from imatdoc_h a join imatdoc_d d on d.DocCode = a.DocCode where d.DocItem < 3')"));
  }
  storeLayout(QStringLiteral("两张清单"), QStringLiteral("批次"));
  // This second layout names a data link (库存) that the form does not have, for the refusal check
  // at the end.
  storeLayout(QStringLiteral("错名清单"), QStringLiteral("库存"));

  const ToolRun run = runTool({QStringLiteral("print"), db, QStringLiteral("2003"), QStringLiteral("5"),
                               QStringLiteral("两张清单"), QStringLiteral("--doc"), QStringLiteral("XS-L1"),
                               QStringLiteral("--pdf"), pdf});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  // On success the tool prints the page count.
  EXPECT_EQ(run.out.trimmed(), QStringLiteral("3"));
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  ASSERT_TRUE(p.waitForFinished(30000));
  // Splitting on form feeds gives one text per page, plus whatever follows the last feed.
  const QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).remove(u' ').split(u'\f');
  // At least three pieces are required because of the piece after the final feed.
  ASSERT_GE(pages.size(), 3);
  for (const char* word : {"单号XS-L1", "螺纹钢", "角钢", "槽钢", "明细合计7"})
    EXPECT_TRUE(pages[0].contains(QString::fromUtf8(word))) << word << pages[0].toStdString();
  for (const char* word : {"批次行", "B-01", "批小计10"}) EXPECT_TRUE(pages[1].contains(QString::fromUtf8(word))) << word;
  for (const char* word : {"B-02", "批小计20", "总计72"}) EXPECT_TRUE(pages[2].contains(QString::fromUtf8(word))) << word;

  const ToolRun refused = runTool({QStringLiteral("print"), db, QStringLiteral("2003"), QStringLiteral("5"),
                                   QStringLiteral("错名清单"), QStringLiteral("--doc"), QStringLiteral("XS-L1"),
                                   QStringLiteral("--pdf"), dir.filePath(QStringLiteral("refused.pdf"))});
  // The refusal exits with 1, names the band in its error, and writes no PDF at all.
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_TRUE(refused.err.contains(QStringLiteral("第 2 个明细带的数据集“库存”"))) << refused.err.toStdString();
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("refused.pdf"))));
}

}  // namespace
}  // namespace quorin::test
