// Opening a client dataset over 1,000,000 rows x 10 columns against a bare sqlite3_step loop
// that reads every column; also reports the bytes held per cell.
#include "platform/db/datasets/client_dataset.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include "platform/db/sqlite/sqlite_connection.h"
#include <sqlite3.h>

using namespace quorin;

namespace {
// Must match the row count generated in the script below; it is also the divisor for bytes per
// cell.
constexpr int kRows = 1000000;

// Ten columns mixing integers, reals and case-insensitive text. It is built once on first use,
// before any timed loop.
struct BigTable {
  QTemporaryDir dir;
  QString path;
  Connection conn;
  BigTable() {
    path = dir.filePath("big.db");
    conn.open(path, Connection::OpenMode::Create);
    conn.executeScript(
        "create table big (id integer, a integer, b integer, c real, d real, e real,"
        " s1 varchar(10) collate nocase, s2 varchar(10) collate nocase, s3 varchar(10) collate nocase, n integer);"
        "with recursive r(i) as (select 1 union all select i+1 from r where i < 1000000)"
        " insert into big select i, i%97, i%1013, i*0.5, i/7.0, i%100*1.25,"
        " 'M'||(i%5000), '仓库'||(i%20), 'T'||i, i%3 from r;");
  }
};

BigTable& table() {
  static BigTable t;
  return t;
}

void BM_RawStepLoop(benchmark::State& state) {
  // Uses the same connection's raw handle, so both benchmarks read the very same file.
  sqlite3* db = sqliteHandle(table().conn);
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "select * from big", -1, &st, nullptr);
    int64_t sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      // Every one of the 10 columns is read by its type and folded into the sum, so no read can be
      // skipped. Text adds its byte length plus 1 when the pointer is non-null.
      for (int i = 0; i < 10; ++i) {
        switch (sqlite3_column_type(st, i)) {
          case SQLITE_INTEGER: sum += sqlite3_column_int64(st, i); break;
          case SQLITE_FLOAT: sum += int64_t(sqlite3_column_double(st, i)); break;
          case SQLITE_TEXT: sum += sqlite3_column_bytes(st, i) + (sqlite3_column_text(st, i) ? 1 : 0); break;
          default: break;
        }
      }
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_RawStepLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenClientDataset(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    ClientDataset cds(table().conn);
    cds.setSql("select * from big");
    cds.open();
    benchmark::DoNotOptimize(cds.recordCount());
    // Overwritten on each iteration, so the counter reflects the last opened dataset.
    bytes = cds.memoryBytes();
  }
  // Divided over 1,000,000 × 10 cells. For example, 80,000,000 bytes would give 8 bytes per cell.
  state.counters["bytes_per_cell"] = double(bytes) / (double(kRows) * 10);
}
BENCHMARK(BM_OpenClientDataset)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
