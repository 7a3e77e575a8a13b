// A 5,000-line document (about 100 pages) to PDF: the report engine (layout, pagination,
// totals, drawing steps, PDF) against a hand-written loop that draws the same texts and lines
// with QPainter on a QPdfWriter. Report the ratio of the two.
#include "platform/db/datasets/record_set.h"
#include "reports/report_layout.h"
#include "reports/report_output.h"
#include "reports/report_renderer.h"

#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace quorin;

namespace {
// 5000 lines at the hand loop's 46 rows a page make ceil(5000 / 46) = 109 pages.
constexpr int kLines = 5000;

// item runs from 1 to 5000. qty repeats every 17 lines from 0 to 24, and amount repeats every 31
// lines from 0 to 1117.5.
std::unique_ptr<RecordSet> lines() {
  auto rs = std::make_unique<RecordSet>();
  rs->addField("item", FieldType::Integer);
  rs->addField("matname", FieldType::Text, 40);
  rs->addField("qty", FieldType::Float);
  rs->addField("amount", FieldType::Float);
  rs->createDataSet();
  for (int i = 0; i < kLines; ++i) {
    rs->append();
    rs->setCellValue(0, i + 1);
    rs->setCellValue(1, QStringLiteral("热轧螺纹钢 HRB400E Φ%1").arg(10 + i % 20));
    rs->setCellValue(2, 1.5 * (i % 17));
    rs->setCellValue(3, 37.25 * (i % 31));
    rs->post();
  }
  return rs;
}

// The columns are 20 + 90 + 30 + 40 = 180 mm wide. Header cells are 5.5 mm tall inside a 7 mm
// band. The summary band prints the amount total and UPPER of that same total.
report::ReportLayout layout() {
  return report::parseLayout(QStringLiteral(R"({"format":"quorin-report","version":1,"page":{"size":"A4","margins":[15,12,15,12]},
  "bands":[
   {"type":"pageHeader","height":7,"objects":[
     {"id":"h1","x":0,"y":0,"w":20,"h":5.5,"text":"行号","border":"ltrb"},{"id":"h2","x":20,"y":0,"w":90,"h":5.5,"text":"物料名称","border":"ltrb"},
     {"id":"h3","x":110,"y":0,"w":30,"h":5.5,"text":"数量","border":"ltrb"},{"id":"h4","x":140,"y":0,"w":40,"h":5.5,"text":"金额","border":"ltrb"}]},
   {"type":"detail","height":5.5,"objects":[
     {"id":"d1","type":"field","x":0,"y":0,"w":20,"h":5.5,"text":"DTtable.item","border":"ltrb"},
     {"id":"d2","type":"field","x":20,"y":0,"w":90,"h":5.5,"text":"DTtable.matname","border":"ltrb"},
     {"id":"d3","type":"field","x":110,"y":0,"w":30,"h":5.5,"text":"DTtable.qty","border":"ltrb","align":"right"},
     {"id":"d4","type":"field","x":140,"y":0,"w":40,"h":5.5,"text":"DTtable.amount","format":"#,##0.00","border":"ltrb","align":"right"}]},
   {"type":"summary","height":8,"objects":[{"id":"s","x":0,"y":1,"w":180,"h":6,"text":"合计 [SUM(DTtable.amount)] [UPPER(SUM(DTtable.amount))]"}]},
   {"type":"pageFooter","height":8,"objects":[{"id":"p","type":"pageNumber","x":0,"y":1,"w":180,"h":6,"align":"center"}]}]})"));
}

// Built once, on first use through fixture(). The engine benchmark reads the record set through a
// raw pointer, so the fixture must outlive every report.
struct Fixture {
  QTemporaryDir dir;
  std::unique_ptr<RecordSet> rows = lines();
  report::ReportLayout design = layout();
};
Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_ReportEngineToPdf(benchmark::State& state) {
  Fixture& f = fixture();
  int pages = 0;
  for (auto _ : state) {
    // ReportData is rebuilt inside the timed loop, so registering the dataset is counted.
    report::ReportData data;
    data.add(QStringLiteral("DTtable"), f.rows.get());
    const report::RenderedReport r = report::renderReport(f.design, data);
    report::writePdf(r, f.dir.filePath("engine.pdf"));
    pages = r.pageCount();
  }
  // The counter keeps the last iteration's page count.
  state.counters["pages"] = pages;
}
BENCHMARK(BM_ReportEngineToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same page content drawn by hand: the texts of each row in their cells, the cell lines,
// page header and page number, 45 rows a page.
void BM_HandWrittenPdf(benchmark::State& state) {
  Fixture& f = fixture();
  const double mm = 1200 / 25.4;
  for (auto _ : state) {
    QPdfWriter writer(f.dir.filePath("hand.pdf"));
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&writer);
    QFont font;
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei")});
    font.setPixelSize(175);
    p.setFont(font);
    p.setPen(QPen(Qt::black, 9));
    // The layout's column edges (0, 20, 110, 140, 180) shifted by the 15 mm margin.
    const double xs[] = {15, 35, 125, 155, 195};
    const int perPage = 46;
    // Ceiling division: 46 × 108 = 4968, so a 109th page holds the last 32 lines.
    const int pages = (kLines + perPage - 1) / perPage;
    for (int page = 0; page < pages; ++page) {
      if (page > 0) writer.newPage();
      double y = 12 * mm;
      const QStringList titles = {"行号", "物料名称", "数量", "金额"};
      for (int c = 0; c < 4; ++c) {
        QRectF cell(xs[c] * mm, y, (xs[c + 1] - xs[c]) * mm, 5.5 * mm);
        p.drawRect(cell);
        p.drawText(cell.adjusted(38, 38, -38, -38), Qt::AlignVCenter, titles[c]);
      }
      // The header band advances 7 mm even though its cells are only 5.5 mm tall.
      y += 7 * mm;
      for (int r = page * perPage; r < std::min(kLines, (page + 1) * perPage); ++r) {
        // Item, name and qty use the record set's text. Amount is formatted with two decimals and
        // no thousands separator.
        const QString texts[] = {f.rows->text(r, 0), f.rows->text(r, 1), f.rows->text(r, 2),
                                 QString::number(f.rows->value(r, 3).toDouble(), 'f', 2)};
        for (int c = 0; c < 4; ++c) {
          QRectF cell(xs[c] * mm, y, (xs[c + 1] - xs[c]) * mm, 5.5 * mm);
          // Each cell edge is drawn as a separate line rather than with drawRect.
          p.drawLine(cell.topLeft(), cell.topRight());
          p.drawLine(cell.topLeft(), cell.bottomLeft());
          p.drawLine(cell.topRight(), cell.bottomRight());
          p.drawLine(cell.bottomLeft(), cell.bottomRight());
          // Columns 2 and 3 (qty and amount) are right-aligned, like the layout's "align":"right".
          p.drawText(cell.adjusted(38, 38, -38, -38), Qt::AlignVCenter | (c >= 2 ? Qt::AlignRight : Qt::AlignLeft),
                     texts[c]);
        }
        y += 5.5 * mm;
      }
      p.drawText(QRectF(15 * mm, 280 * mm, 180 * mm, 6 * mm), Qt::AlignCenter,
                 QStringLiteral("第 %1 页 共 %2 页").arg(page + 1).arg(pages));
    }
    p.end();
  }
}
BENCHMARK(BM_HandWrittenPdf)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Builds the data and layout before any benchmark is timed.
  fixture();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
