// A data grid over 1,000,000 rows: opening the dataset alone against opening it and showing
// it in a grid (first page painted, footer sum computed), and painting one page after
// scrolling to row 10 against row 900,000 (the two should cost the same).
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"

#include <QApplication>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace quorin;

namespace {
constexpr int kRows = 1000000;

struct BigTable {
  QTemporaryDir dir;
  Connection conn;
  BigTable() {
    conn.open(dir.filePath("grid.db"), Connection::OpenMode::Create);
    conn.executeScript(
        "create table big (id integer, matcode varchar(12) collate nocase, matname varchar(20) collate nocase,"
        " qty real, price real, flag varchar(1));"
        "with recursive r(i) as (select 1 union all select i+1 from r where i < 1000000)"
        " insert into big select i, 'M'||(i%5000), '物料'||(i%777), i%100*1.25, i*0.5, i%2 from r;");
  }
};

BigTable& table() {
  static BigTable t;
  return t;
}

void buildColumns(DataGrid& grid) {
  grid.addColumn("id", "序号")->setWidth(70);
  grid.addColumn("matcode", "物料|编号")->setWidth(80);
  grid.addColumn("matname", "物料|名称")->setWidth(120);
  GridColumn* qty = grid.addColumn("qty", "数量");
  qty->setDisplayFormat("#,##0.00");
  qty->setFooterKind(GridColumn::FooterKind::Sum);
  qty->setFooterDisplayFormat("#,##0.00");
  grid.addColumn("price", "单价")->setDisplayFormat("#,##0.00");
  grid.addColumn("flag", "选择")->setCheckBoxes(true);
}

void BM_OpenDataset(benchmark::State& state) {
  for (auto _ : state) {
    Query q(table().conn);
    q.setSql("select * from big");
    q.open();
    benchmark::DoNotOptimize(q.recordCount());
  }
}
BENCHMARK(BM_OpenDataset)->Unit(benchmark::kMillisecond)->Iterations(3);

// Opens the whole table and shows it in the grid, laid out and painted once.
void showBigTable(Query& q, DataGrid& grid) {
  q.setSql("select * from big");
  q.open();
  buildColumns(grid);
  grid.setDataSet(&q);
  grid.resize(900, 600);
  grid.show();
  QApplication::processEvents();
}

void BM_OpenAndShowInGrid(benchmark::State& state) {
  for (auto _ : state) {
    Query q(table().conn);
    DataGrid grid;
    showBigTable(q, grid);
    QPixmap shot = grid.grab();  // paints the first page and the footer
    benchmark::DoNotOptimize(shot.cacheKey());
    benchmark::DoNotOptimize(grid.footerValue("qty"));
  }
}
BENCHMARK(BM_OpenAndShowInGrid)->Unit(benchmark::kMillisecond)->Iterations(3);

// One page painted after moving the scroll position between `row` and the page below it.
void BM_ScrollOnePage(benchmark::State& state) {
  const int row = int(state.range(0));
  Query q(table().conn);
  DataGrid grid;
  showBigTable(q, grid);
  QTableView* view = grid.tableView();
  const int page = view->verticalScrollBar()->pageStep();
  bool down = false;
  for (auto _ : state) {
    view->verticalScrollBar()->setValue(down ? row + page : row);
    down = !down;
    view->viewport()->repaint();
  }
  state.counters["rows_per_page"] = page;
}
BENCHMARK(BM_ScrollOnePage)->Arg(10)->Arg(900000)->Unit(benchmark::kMicrosecond);
}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  table();  // the table is built before any timing starts
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
