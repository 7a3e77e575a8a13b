// Applying 10,000 edited rows from a client dataset against a hand-written loop of prepared
// UPDATEs in one transaction.
#include "platform/db/datasets/client_dataset.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include "platform/db/sqlite/sqlite_connection.h"
#include <sqlite3.h>

using namespace quorin;

namespace {
// Both benchmarks write this many rows, and the table is seeded with keys 1 to 10000, so every
// update finds its row.
constexpr int kRows = 10000;

// Builds one database in a temporary directory that lives as long as the struct. The script stores
// rowid as a six-digit zero-padded string, so i = 42 gives '000042', and sets price to i*0.5.
struct Table {
  QTemporaryDir dir;
  Connection conn;
  Table() {
    conn.open(dir.filePath("apply.db"), Connection::OpenMode::Create);
    conn.executeScript(
        "create table mat (rowid varchar(6) collate nocase primary key, matcode varchar(20) collate nocase,"
        " matname varchar(40) collate nocase, price money, qty integer);"
        "with recursive r(i) as (select 1 union all select i+1 from r where i < 10000)"
        " insert into mat select printf('%06d', i), 'M'||i, '物料'||i, i*0.5, i from r;");
  }
};

// A function-local static, so the table is built on first use and shared by both benchmarks in the
// process.
Table& table() {
  static Table t;
  return t;
}

void BM_HandWrittenUpdates(benchmark::State& state) {
  // Uses the connection's raw handle, so the baseline writes to the same open database as the
  // dataset.
  sqlite3* db = sqliteHandle(table().conn);
  int round = 0;
  for (auto _ : state) {
    ++round;
    // begin immediate takes the write lock up front, and the whole round of 10,000 updates commits
    // once.
    sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "update mat set price=? where rowid=?", -1, &st, nullptr);
    for (int i = 1; i <= kRows; ++i) {
      char key[8];
      snprintf(key, sizeof key, "%06d", i);
      // Adding round makes each pass write a value the previous pass did not: i = 4 in round 3
      // gives 5.0.
      sqlite3_bind_double(st, 1, i * 0.5 + round);
      // key is a stack buffer reused for every row, so SQLITE_TRANSIENT makes SQLite take its own
      // copy.
      sqlite3_bind_text(st, 2, key, -1, SQLITE_TRANSIENT);
      sqlite3_step(st);
      // reset returns the statement to its start, so the next bind and step reuse the same
      // prepared statement.
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
  }
}
BENCHMARK(BM_HandWrittenUpdates)->Unit(benchmark::kMillisecond);

void BM_ClientDatasetApply(benchmark::State& state) {
  ClientDataset cds(table().conn);
  cds.setSql("select * from mat");
  cds.open();
  int round = 0;
  for (auto _ : state) {
    // Editing and posting every row runs with the clock paused; only applyUpdates is timed.
    state.PauseTiming();
    ++round;
    int price = cds.fieldIndex("price");
    for (cds.first(); !cds.eof(); cds.next()) {
      cds.edit();
      // The value changes each round (recNo 1 in round 2 gives 1001.5), and every row goes through
      // edit and post.
      cds.field(price).setValue(cds.recNo() * 0.5 + 1000 + round);
      cds.post();
    }
    state.ResumeTiming();
    auto r = cds.applyUpdates();
    // applied must equal the row count, so a partial write marks the run as failed instead of
    // reporting a faster time.
    if (r.applied != kRows) state.SkipWithError("not every row was written");
  }
}
BENCHMARK(BM_ClientDatasetApply)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
