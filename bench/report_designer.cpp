// Opening the designer on a layout with 200 objects: building it and painting its page the
// first time, against painting the same 200 rectangles and texts by hand into an image of
// the same size. Report the ratio of the two.
#include "reports/report_designer.h"
#include "reports/report_layout.h"
#include "support/silent_user_port.h"

#include <QApplication>
#include <QGraphicsView>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>

using namespace quorin;

namespace {

// Adds 50 objects to each band of blankLayout. They form a grid six columns wide, 30 mm apart
// across and 7 mm apart down. Ids and texts are numbered continuously across bands (o1, o2, ...).
report::ReportLayout twoHundredObjects() {
  report::ReportLayout l = report::blankLayout();
  // Every band gets a height of 60 before any object is placed in it.
  for (report::ReportBand& b : l.bands) b.height = 60;
  int n = 0;
  for (report::ReportBand& b : l.bands)
    for (int i = 0; i < 50; ++i) {
      report::ReportObject o;
      o.id = QStringLiteral("o%1").arg(++n);
      o.x = (i % 6) * 30;
      o.y = (i / 6) * 7;
      o.w = 28;
      o.h = 6;
      o.text = QStringLiteral("字段 %1 [DTtable.amount]").arg(n);
      o.border = QStringLiteral("ltrb");
      b.objects.push_back(o);
    }
  return l;
}

// The designer's view and the hand-painted image share this size, so both paint the same number of
// pixels.
const QSize kViewSize(1000, 700);

// Times construction, resize and the first grab together. The designer is destroyed at the end of
// each iteration, inside the timed region.
void BM_DesignerFirstPaint(benchmark::State& state) {
  const report::ReportLayout layout = twoHundredObjects();
  report::ReportData data;
  bench::SilentPort port;
  for (auto _ : state) {
    ReportDesigner designer(layout, data, port);
    designer.view()->resize(kViewSize);
    const QPixmap first = designer.view()->grab();
    benchmark::DoNotOptimize(first.cacheKey());
  }
}
BENCHMARK(BM_DesignerFirstPaint)->Unit(benchmark::kMillisecond);

// The first paint alone, the window already built.
void BM_DesignerFirstPaintOnly(benchmark::State& state) {
  const report::ReportLayout layout = twoHundredObjects();
  report::ReportData data;
  bench::SilentPort port;
  for (auto _ : state) {
    // Construction and resize are left out of the timing. The designer is held in a unique_ptr so
    // its destruction can be paused as well.
    state.PauseTiming();
    auto designer = std::make_unique<ReportDesigner>(layout, data, port);
    designer->view()->resize(kViewSize);
    state.ResumeTiming();
    const QPixmap first = designer->view()->grab();
    benchmark::DoNotOptimize(first.cacheKey());
    state.PauseTiming();
    designer.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DesignerFirstPaintOnly)->Unit(benchmark::kMillisecond);

// Paints each band as a white strip 180 mm wide on a gray ground, with its objects' rectangles and
// texts on top. Millimetres are converted at 96 / 25.4 ≈ 3.78 pixels each.
void BM_HandPaintedObjects(benchmark::State& state) {
  const report::ReportLayout layout = twoHundredObjects();
  const double px = 96 / 25.4;
  for (auto _ : state) {
    QImage image(kViewSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::gray);
    QPainter p(&image);
    QFont font;
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei")});
    font.setPixelSize(14);
    p.setFont(font);
    double top = 0;
    for (const report::ReportBand& b : layout.bands) {
      p.fillRect(QRectF(0, top * px, 180 * px, b.height * px), Qt::white);
      for (const report::ReportObject& o : b.objects) {
        const QRectF r(o.x * px, (top + o.y) * px, o.w * px, o.h * px);
        p.drawRect(r);
        p.drawText(r, Qt::AlignVCenter, o.text);
      }
      // Bands are stacked with a 5 mm gap between them.
      top += b.height + 5;
    }
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_HandPaintedObjects)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
