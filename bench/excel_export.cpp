// Writing a 20,000-row grid to an Excel workbook against a hand-written libxlsxwriter loop over
// the same record set (same cells, same formats, no titles or footer).
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"
#include "templates/common/excel_export.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

using namespace quorin;

namespace {
// Rows written per workbook; the seed script inserts the same count.
constexpr int kRows = 20000;

// One record set of 20,000 rows and a six-column grid over it, built once and shared by both
// benchmarks.
struct Grid {
  QTemporaryDir dir;
  Connection conn;
  // Declared after conn, so the query is constructed with an existing connection; it is opened in
  // the constructor body after the file.
  Query rows{conn};
  DataGrid grid;
  Grid() {
    conn.open(dir.filePath("export.db"), Connection::OpenMode::Create);
    // qty is i % 97, price is i*0.5, amount is their product, and billdate is 2024-01-01 plus i %
    // 365 days. For example, i = 100 gives qty 3, price 50 and amount 150.
    conn.executeScript(
        "create table mat (code varchar(20), name varchar(40), qty real, price money, amount money,"
        " billdate datetime);"
        "with recursive r(i) as (select 1 union all select i+1 from r where i < 20000)"
        " insert into mat select 'M'||i, '物料'||i, i % 97, i*0.5, (i % 97)*i*0.5,"
        " date('2024-01-01', '+' || (i % 365) || ' days') from r;");
    rows.setSql("select * from mat");
    rows.open();
    grid.setDataSet(&rows);
    // Each entry gives the field name, the column caption and the display format; text columns
    // have an empty format.
    const char* fields[][3] = {{"code", "编码", ""}, {"name", "名称", ""}, {"qty", "数量", "0.00"},
                               {"price", "单价", "0.00"}, {"amount", "金额", "#,##0.00"},
                               {"billdate", "日期", "yyyy-mm-dd"}};
    for (auto& f : fields) grid.addColumn(f[0], QString::fromUtf8(f[1]))->setDisplayFormat(f[2]);
  }
};

Grid& data() {
  static Grid g;
  return g;
}

void BM_HandWrittenWorkbook(benchmark::State& state) {
  Grid& g = data();
  const QByteArray path = g.dir.filePath("hand.xlsx").toUtf8();
  for (auto _ : state) {
    lxw_workbook* wb = workbook_new(path.constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    // qty and price share the 0.00 format, amount uses the thousands format, and the date column
    // has its own, matching the grid's display formats.
    lxw_format* two = workbook_add_format(wb);
    format_set_num_format(two, "0.00");
    lxw_format* money = workbook_add_format(wb);
    format_set_num_format(money, "#,##0.00");
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy-mm-dd");
    // Rows start at worksheet row 0, with no header row.
    for (int r = 0; r < g.rows.recordCount(); ++r) {
      // The QByteArray from toUtf8 lives until the end of the full statement, which covers the
      // write call.
      worksheet_write_string(ws, r, 0, g.rows.text(r, 0).toUtf8().constData(), nullptr);
      worksheet_write_string(ws, r, 1, g.rows.text(r, 1).toUtf8().constData(), nullptr);
      worksheet_write_number(ws, r, 2, cellToDouble(g.rows.cell(r, 2)), two);
      worksheet_write_number(ws, r, 3, cellToDouble(g.rows.cell(r, 3)), two);
      worksheet_write_number(ws, r, 4, cellToDouble(g.rows.cell(r, 4)), money);
      // Only the date part is written; the time fields are zero.
      const QDate d = cellToDateTime(g.rows.cell(r, 5)).date();
      lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
      worksheet_write_datetime(ws, r, 5, &dt, date);
    }
    // workbook_close writes the file and frees the workbook, and any error skips the run. Each
    // iteration overwrites the same path.
    if (workbook_close(wb) != LXW_NO_ERROR) state.SkipWithError("workbook not written");
  }
}
BENCHMARK(BM_HandWrittenWorkbook)->Unit(benchmark::kMillisecond);

void BM_GridExport(benchmark::State& state) {
  Grid& g = data();
  const QString path = g.dir.filePath("grid.xlsx");
  for (auto _ : state) {
    // A false return skips the run instead of timing a failed export; each iteration overwrites
    // grid.xlsx.
    if (!writeGridWorkbook(g.grid, path, nullptr)) state.SkipWithError("workbook not written");
  }
}
BENCHMARK(BM_GridExport)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
