// Applying 10,000 edited rows from a client dataset to the server, against a hand-written loop
// of one prepared UPDATE (PQprepare + PQexecPrepared per row) in one transaction.
// Needs QUORIN_BENCH_PG_URI (see support/server_bench.h).
#include "platform/db/connection.h"
#include "platform/db/server_database.h"
#include "platform/db/datasets/client_dataset.h"
#include "support/server_bench.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <string>

using namespace quorin;

namespace {
// Matches the generate_series(1,10000) seed, so every seeded row is updated in each round.
constexpr int kRows = 10000;

// One database reached through two connections: raw for the libpq loop and conn for ClientDataset.
// A function-local static builds it once on first use.
struct Table {
  bench::BenchDatabase db;
  Connection conn;
  PGconn* raw = nullptr;
  Table() {
    raw = bench::connectOrDie(db.uri());
    // rowid is i zero-padded to six digits, '000001' to '010000', which the hand loop rebuilds
    // with "%06d".
    bench::execOrDie(raw,
                     "create extension if not exists citext;"
                     "create table mat (rowid citext primary key, matcode citext, matname citext,"
                     " price double precision, qty bigint);"
                     "insert into mat select lpad(i::text, 6, '0'), 'M'||i, '物料'||i, i*0.5, i"
                     " from generate_series(1,10000) i;"
                     "analyze mat;");
    // A prepared statement lives only in the session that prepared it, so setprice can be used
    // only through raw.
    bench::execOrDie(raw, "prepare setprice as update mat set price=$1 where rowid=$2");
    conn.open(db.uri());
    prepareServerDatabase(conn);
  }
  // Closes only raw. conn's cleanup is left to Connection.
  ~Table() { PQfinish(raw); }
};

Table& table() {
  static Table t;
  return t;
}

void BM_HandWrittenPreparedUpdates(benchmark::State& state) {
  PGconn* c = table().raw;
  int round = 0;
  for (auto _ : state) {
    ++round;
    bench::execOrDie(c, "begin");
    for (int i = 1; i <= kRows; ++i) {
      char key[8];
      // The longest key, "010000", takes 6 characters plus the terminator, which fits in 8.
      std::snprintf(key, sizeof key, "%06d", i);
      // Adding round makes each round write prices that differ from the previous round's.
      const std::string price = std::to_string(i * 0.5 + round);
      const char* values[] = {price.c_str(), key};
      PGresult* r = PQexecPrepared(c, "setprice", 2, values, nullptr, nullptr, 0);
      // A failed row marks the benchmark as errored, but the rest of the rows still run.
      if (PQresultStatus(r) != PGRES_COMMAND_OK) state.SkipWithError(PQresultErrorMessage(r));
      PQclear(r);
    }
    bench::execOrDie(c, "commit");
  }
}
BENCHMARK(BM_HandWrittenPreparedUpdates)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_ClientDatasetApply(benchmark::State& state) {
  // Opened once; only the edits and applyUpdates repeat.
  ClientDataset cds(table().conn);
  cds.setSql("select * from mat");
  cds.open();
  int round = 0;
  for (auto _ : state) {
    // Editing 10000 rows is left out of the timing, so only applyUpdates is measured.
    state.PauseTiming();
    ++round;
    const int price = cds.fieldIndex("price");
    for (cds.first(); !cds.eof(); cds.next()) {
      cds.edit();
      // recNo × 0.5 + 1000 + round differs from the previous round's value, so each row is edited
      // with a new price every round.
      cds.field(price).setValue(cds.recNo() * 0.5 + 1000 + round);
      cds.post();
    }
    state.ResumeTiming();
    const auto r = cds.applyUpdates();
    // Any count other than 10000 applied rows marks the run as an error.
    if (r.applied != kRows) state.SkipWithError("not every row was written");
  }
}
BENCHMARK(BM_ClientDatasetApply)->Unit(benchmark::kMillisecond)->MinTime(0.5);
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Without a server URI the program exits with success and runs nothing.
  if (!bench::serverGiven("bench_server_apply_updates")) return 0;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
