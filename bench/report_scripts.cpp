// Script-heavy printing: 5,000 detail rows with two expressions each, laid out by the report
// engine (every touch of the script engine timed against the job's budget and watched for
// memory) against a hand-written loop that binds the same row values into a bare QJSEngine and
// calls the same two compiled functions. Report the ratio of the two.
#include "platform/db/datasets/record_set.h"
#include "reports/report_layout.h"
#include "reports/report_renderer.h"

#include <QApplication>
#include <QJSEngine>
#include <benchmark/benchmark.h>
#include <memory>

using namespace quorin;

namespace {
constexpr int kLines = 5000;

std::unique_ptr<RecordSet> lines() {
  auto rs = std::make_unique<RecordSet>();
  rs->addField("qty", FieldType::Float);
  rs->addField("price", FieldType::Float);
  rs->createDataSet();
  for (int i = 0; i < kLines; ++i) {
    rs->append();
    rs->setCellValue(0, 1.5 * (i % 17));
    rs->setCellValue(1, 37.25 * (i % 31));
    rs->post();
  }
  return rs;
}

const char* const kQuantity = "DTtable.qty * DTtable.price";
const char* const kText = "'共 ' + DTtable.qty.toFixed(1) + ' 件'";

report::ReportLayout layout() {
  return report::parseLayout(QStringLiteral(R"({"format":"quorin-report","version":1,"bands":[
   {"type":"detail","height":5.5,"objects":[
     {"id":"d1","x":0,"y":0,"w":40,"h":5.5,"text":"[%1]"},
     {"id":"d2","x":40,"y":0,"w":140,"h":5.5,"text":"[%2]"}]}]})")
                                 .arg(QLatin1String(kQuantity), QLatin1String(kText)));
}

void BM_ReportEngineScripts(benchmark::State& state) {
  auto rows = lines();
  const report::ReportLayout design = layout();
  for (auto _ : state) {
    report::ReportData data;
    data.add(QStringLiteral("DTtable"), rows.get());
    benchmark::DoNotOptimize(report::renderReport(design, data).pageCount());
  }
}
BENCHMARK(BM_ReportEngineScripts)->Unit(benchmark::kMillisecond)->Iterations(3);

// The script work alone, by hand: no limits, no layout.
void BM_HandWrittenScripts(benchmark::State& state) {
  auto rows = lines();
  for (auto _ : state) {
    QJSEngine engine;
    QJSValue row = engine.newObject();
    engine.globalObject().setProperty(QStringLiteral("DTtable"), row);
    QJSValue quantity = engine.evaluate(QStringLiteral("(function () { return (%1); })").arg(QLatin1String(kQuantity)));
    QJSValue text = engine.evaluate(QStringLiteral("(function () { return (%1); })").arg(QLatin1String(kText)));
    int chars = 0;
    for (int r = 0; r < kLines; ++r) {
      row.setProperty(QStringLiteral("qty"), rows->cell(r, 0).d);
      row.setProperty(QStringLiteral("price"), rows->cell(r, 1).d);
      chars += quantity.call().toString().size() + text.call().toString().size();
    }
    benchmark::DoNotOptimize(chars);
  }
}
BENCHMARK(BM_HandWrittenScripts)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
