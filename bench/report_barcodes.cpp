// A 100-page label report: two lists (the document's lines, then a data link's rows), each row
// a code, a name and a Code 128 barcode of the code. The report engine (pagination, barcode
// encoding into vector bars, drawing steps) against a hand-written QPainter loop that draws the
// same page content (the same texts, cell lines and libzint's bars) page by page, both into a
// PDF and as preview pictures of every page. Report the ratios of the two.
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
#include <zint.h>

using namespace quorin;

namespace {
// Two lists of 1400 rows each give 2800 rows, and at 28 rows a page that is exactly 100 pages.
constexpr int kRowsPerList = 1400;
// The figure follows from A4's 297 mm height: 297 − 2 × 12 − 7 − 8 leaves 258 mm for rows, and 258
// / 9 = 28.67, which rounds down to 28.
constexpr int kRowsPerPage = 28;  // 9 mm rows under a 7 mm page header, 12 mm margins, 8 mm footer
constexpr double kPreviewDpi = 96;

// Builds one list of kRowsPerList rows with a text code and a text name. setCellValue's indices 0
// and 1 follow the order of the addField calls, and rows are appended only after createDataSet.
std::unique_ptr<RecordSet> rows(const char* prefix) {
  auto rs = std::make_unique<RecordSet>();
  rs->addField("code", FieldType::Text, 20);
  rs->addField("name", FieldType::Text, 40);
  rs->createDataSet();
  for (int i = 0; i < kRowsPerList; ++i) {
    rs->append();
    // Codes run from "<prefix>-100000" to "<prefix>-101399". Every code therefore has six digits
    // and the same length, so each barcode encodes the same number of characters.
    rs->setCellValue(0, QStringLiteral("%1-%2").arg(QLatin1String(prefix)).arg(100000 + i));
    // The name's diameter cycles through 10 to 29 (i % 20).
    rs->setCellValue(1, QStringLiteral("热轧螺纹钢 HRB400E Φ%1").arg(10 + i % 20));
    rs->post();
  }
  return rs;
}

// %1 is replaced in every place it appears, so the object ids (e.g. "DTtablec") and the field
// references ("DTtable.code") both take the dataset name. The barcode sits 0.5 mm down with a
// height of 8, which centres it in the 9 mm row. Unlike the two text cells, it has no border.
QString detailBand(const char* dataset) {
  return QStringLiteral(R"({"type":"detail","dataset":"%1","height":9,"objects":[
     {"id":"%1c","type":"field","x":0,"y":0,"w":35,"h":9,"text":"%1.code","border":"ltrb"},
     {"id":"%1n","type":"field","x":35,"y":0,"w":75,"h":9,"text":"%1.name","border":"ltrb"},
     {"id":"%1b","type":"barcode","x":112,"y":0.5,"w":66,"h":8,"text":"%1.code","symbology":"code128","showText":false}]})")
      .arg(QLatin1String(dataset));
}

// The header columns are 35 + 75 + 70 = 180 mm wide, which fills the A4 width of 210 mm less 15 mm
// on each side. The two detail bands print the lines first and then the links, the same order
// pagesOfRows uses.
report::ReportLayout layout() {
  return report::parseLayout(
      QStringLiteral(R"({"format":"quorin-report","version":1,"page":{"size":"A4","margins":[15,12,15,12]},"bands":[
   {"type":"pageHeader","height":7,"objects":[
     {"id":"h1","x":0,"y":0,"w":35,"h":7,"text":"编码","border":"ltrb"},{"id":"h2","x":35,"y":0,"w":75,"h":7,"text":"名称","border":"ltrb"},
     {"id":"h3","x":110,"y":0,"w":70,"h":7,"text":"条码","border":"ltrb"}]},)") +
      detailBand("DTtable") + u',' + detailBand("links") +
      QStringLiteral(R"(,{"type":"pageFooter","height":8,"objects":[{"id":"p","type":"pageNumber","x":0,"y":1,"w":180,"h":6,"align":"center"}]}]})"));
}

// Built once and shared by all four benchmarks. data() hands ReportData raw pointers to the record
// sets, so the fixture must outlive every rendered report. The names "DTtable" and "links" must
// match the dataset names given to detailBand.
struct Fixture {
  QTemporaryDir dir;
  std::unique_ptr<RecordSet> lines = rows("DT");
  std::unique_ptr<RecordSet> links = rows("LK");
  report::ReportLayout design = layout();
  report::ReportData data() const {
    report::ReportData d;
    d.add(QStringLiteral("DTtable"), lines.get());
    d.add(QStringLiteral("links"), links.get());
    return d;
  }
};
Fixture& fixture() {
  static Fixture f;
  return f;
}

// ----- the report engine -----
void BM_BarcodeReportToPdf(benchmark::State& state) {
  Fixture& f = fixture();
  int pages = 0;
  for (auto _ : state) {
    // Each iteration renders from scratch and overwrites the same engine.pdf.
    const report::RenderedReport r = report::renderReport(f.design, f.data());
    report::writePdf(r, f.dir.filePath("engine.pdf"));
    pages = r.pageCount();
  }
  // The counter keeps the last iteration's page count, which is 100 for this data.
  state.counters["pages"] = pages;
}
BENCHMARK(BM_BarcodeReportToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BarcodeReportPreview(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    const report::RenderedReport r = report::renderReport(f.design, f.data());
    // Every page is rasterised, and each image is passed to DoNotOptimize so no page's work can be
    // dropped.
    for (int p = 0; p < r.pageCount(); ++p) benchmark::DoNotOptimize(report::pageImage(r, p, kPreviewDpi));
  }
}
BENCHMARK(BM_BarcodeReportPreview)->Unit(benchmark::kMillisecond)->Iterations(3);

// ----- the same page content by hand -----
// Draws one page on a painter scaled to 1200 units an inch: header, rows with their barcodes
// straight from libzint's vector output, page number.
class HandPainter {
 public:
  // The total page count is fixed at construction because every footer prints "page N of total". A
  // pixel size of 175 at 1200 units an inch is about 3.7 mm.
  explicit HandPainter(int pages) : pages_(pages) {
    font_.setFamilies({QStringLiteral("WenQuanYi Micro Hei")});
    font_.setPixelSize(175);
  }
  void page(QPainter& p, int page, const std::vector<std::pair<QString, QString>>& rows) {
    // 1200 / 25.4 ≈ 47.24 units per millimetre. A pen width of 9 units is about 0.19 mm.
    const double mm = 1200 / 25.4;
    p.setFont(font_);
    p.setPen(QPen(Qt::black, 9));
    double y = 12 * mm;
    // These are the layout's column edges (0, 35, 110, 180) shifted by the 15 mm left margin. The
    // page has no margins of its own, so the hand-drawn coordinates carry the margins themselves.
    const double xs[] = {15, 50, 125, 195};
    const QString titles[] = {QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("条码")};
    for (int c = 0; c < 3; ++c) {
      const QRectF cell(xs[c] * mm, y, (xs[c + 1] - xs[c]) * mm, 7 * mm);
      p.drawRect(cell);
      // The 38-unit inset is about 0.8 mm of padding inside each cell.
      p.drawText(cell.adjusted(38, 38, -38, -38), Qt::AlignVCenter, titles[c]);
    }
    y += 7 * mm;
    for (const auto& [code, name] : rows) {
      for (int c = 0; c < 2; ++c) {
        const QRectF cell(xs[c] * mm, y, (xs[c + 1] - xs[c]) * mm, 9 * mm);
        p.drawRect(cell);
        p.drawText(cell.adjusted(38, 38, -38, -38), Qt::AlignVCenter, c == 0 ? code : name);
      }
      // The box starts at 127 mm, which is the 15 mm margin plus the layout's barcode x of 112.
      // Only the code and name cells get a rectangle.
      bars(p, code, QRectF(127 * mm, y + 0.5 * mm, 66 * mm, 8 * mm));
      y += 9 * mm;
    }
    // The footer band starts at 297 − 12 − 8 = 277 mm, and the page-number object's y of 1 places
    // the text at 278 mm.
    p.drawText(QRectF(15 * mm, 278 * mm, 180 * mm, 6 * mm), Qt::AlignCenter,
               QStringLiteral("第 %1 页 共 %2 页").arg(page + 1).arg(pages_));
  }

 private:
  // Encodes the code as a Code 128 vector symbol and stretches its rectangles to fill box. All
  // bars are added to one path and filled in a single call. A result below ZINT_ERROR, including a
  // warning, still draws. The symbol is deleted whether or not encoding succeeded.
  static void bars(QPainter& p, const QString& code, const QRectF& box) {
    zint_symbol* s = ZBarcode_Create();
    s->symbology = BARCODE_CODE128;
    s->show_hrt = 0;
    // With quiet zones on, the vector width includes them, so the bars are scaled down to leave
    // that margin inside the 66 mm box.
    s->output_options |= BARCODE_QUIET_ZONES;
    const QByteArray utf8 = code.toUtf8();
    if (ZBarcode_Encode_and_Buffer_Vector(s, reinterpret_cast<const unsigned char*>(utf8.constData()),
                                          int(utf8.size()), 0) < ZINT_ERROR) {
      // sx and sy map zint's vector units to painter units. For example, a 66 mm box is 66 × 47.24
      // ≈ 3118 units wide.
      const double sx = box.width() / s->vector->width, sy = box.height() / s->vector->height;
      QPainterPath path;
      for (const zint_vector_rect* r = s->vector->rectangles; r != nullptr; r = r->next)
        path.addRect(QRectF(box.x() + r->x * sx, box.y() + r->y * sy, r->width * sx, r->height * sy));
      p.fillPath(path, Qt::black);
    }
    ZBarcode_Delete(s);
  }
  QFont font_;
  int pages_;
};

// Both lists' rows, page by page.
std::vector<std::vector<std::pair<QString, QString>>> pagesOfRows(const Fixture& f) {
  std::vector<std::vector<std::pair<QString, QString>>> pages(1);
  for (const RecordSet* set : {f.lines.get(), f.links.get()})
    for (int r = 0; r < set->recordCount(); ++r) {
      if (int(pages.back().size()) == kRowsPerPage) pages.emplace_back();
      pages.back().emplace_back(set->text(r, 0), set->text(r, 1));
    }
  return pages;
}

void BM_HandWrittenBarcodePdf(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    const auto pages = pagesOfRows(f);
    // Rebuilt for each iteration with the page count, which is known only after paging the rows.
    HandPainter hand(int(pages.size()));
    QPdfWriter writer(f.dir.filePath("hand.pdf"));
    // The resolution matches the painter's 1200 units an inch, and zero margins put the origin at
    // the paper's corner.
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&writer);
    for (int page = 0; page < int(pages.size()); ++page) {
      // The writer already starts on a page, so a new one is opened only before the second and
      // later pages.
      if (page > 0) writer.newPage();
      hand.page(p, page, pages[size_t(page)]);
    }
    // end() finishes the PDF inside the timed loop, so the file writing is counted too.
    p.end();
  }
}
BENCHMARK(BM_HandWrittenBarcodePdf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HandWrittenBarcodePreview(benchmark::State& state) {
  Fixture& f = fixture();
  // At 96 dpi this is 96 / 1200 = 0.08 of a painter unit per pixel.
  const double scale = kPreviewDpi / 1200;
  for (auto _ : state) {
    const auto pages = pagesOfRows(f);
    HandPainter hand(int(pages.size()));
    for (int page = 0; page < int(pages.size()); ++page) {
      // 210 / 25.4 × 96 = 793.7 truncates to 793 and then 794 pixels; 297 mm gives 1122.5, then
      // 1123.
      QImage image(int(210 / 25.4 * kPreviewDpi) + 1, int(297 / 25.4 * kPreviewDpi) + 1,
                   QImage::Format_ARGB32_Premultiplied);
      // A freshly created QImage is uninitialised, so it is filled white before drawing.
      image.fill(Qt::white);
      QPainter p(&image);
      p.setRenderHint(QPainter::Antialiasing);
      p.setRenderHint(QPainter::TextAntialiasing);
      p.scale(scale, scale);
      hand.page(p, page, pages[size_t(page)]);
      p.end();
      benchmark::DoNotOptimize(image);
    }
  }
}
BENCHMARK(BM_HandWrittenBarcodePreview)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace

int main(int argc, char** argv) {
  // Set before QApplication is built so the benchmark runs without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Builds the record sets and layout before any benchmark starts, so the first timed run does not
  // pay for them.
  fixture();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
