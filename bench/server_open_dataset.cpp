// Opening 100,000 rows x 10 columns from the server into a client dataset, against hand-written
// libpq loops that read every value (text format, numbers parsed): single-row mode, and the
// whole result at once. The faster of the two is the baseline; the ratio is the dataset's time
// over it. Needs QUORIN_BENCH_PG_URI (see support/server_bench.h).
#include "platform/db/connection.h"
#include "platform/db/server_database.h"
#include "platform/db/datasets/client_dataset.h"
#include "support/server_bench.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>

using namespace quorin;

namespace {
constexpr int kRows = 100000;

struct BigTable {
  bench::BenchDatabase db;
  Connection conn;
  PGconn* raw = nullptr;
  BigTable() {
    raw = bench::connectOrDie(db.uri());
    bench::execOrDie(raw,
                     "create extension if not exists citext;"
                     "create table big (id bigint, a bigint, b bigint, c double precision, d double precision,"
                     " e double precision, s1 citext, s2 citext, s3 citext, n bigint);"
                     "insert into big select i, i%97, i%1013, i*0.5, i/7.0, i%100*1.25,"
                     " 'M'||(i%5000), '仓库'||(i%20), 'T'||i, i%3 from generate_series(1,100000) i;"
                     "analyze big;");
    conn.open(db.uri());
    prepareServerDatabase(conn);
  }
  ~BigTable() { PQfinish(raw); }
};

BigTable& table() {
  static BigTable t;
  return t;
}

// What a client does with each value: numbers parsed, texts measured.
int64_t readValue(const PGresult* r, int row, int col) {
  const char* v = PQgetvalue(r, row, col);
  if (PQgetisnull(r, row, col)) return 0;
  switch (PQftype(r, col)) {
    case 20: case 21: case 23: return std::strtoll(v, nullptr, 10);   // int8, int2, int4
    case 700: case 701: return int64_t(std::strtod(v, nullptr));       // float4, float8
    default: return int64_t(std::strlen(v)) + 1;
  }
}

void BM_LibpqSingleRowMode(benchmark::State& state) {
  PGconn* c = table().raw;
  for (auto _ : state) {
    PQsendQuery(c, "select * from big");
    PQsetSingleRowMode(c);
    int64_t sum = 0, rows = 0;
    while (PGresult* r = PQgetResult(c)) {
      if (PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
        for (int col = 0; col < 10; ++col) sum += readValue(r, 0, col);
        ++rows;
      }
      PQclear(r);
    }
    if (rows != kRows) state.SkipWithError("row count");
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_LibpqSingleRowMode)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_LibpqWholeResult(benchmark::State& state) {
  PGconn* c = table().raw;
  for (auto _ : state) {
    PGresult* r = PQexec(c, "select * from big");
    int64_t sum = 0;
    const int rows = PQntuples(r);
    for (int row = 0; row < rows; ++row)
      for (int col = 0; col < 10; ++col) sum += readValue(r, row, col);
    PQclear(r);
    if (rows != kRows) state.SkipWithError("row count");
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_LibpqWholeResult)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_OpenClientDataset(benchmark::State& state) {
  for (auto _ : state) {
    ClientDataset cds(table().conn);
    cds.setSql("select * from big");
    cds.open();
    if (cds.recordCount() != kRows) state.SkipWithError("row count");
    benchmark::DoNotOptimize(cds.recordCount());
  }
}
BENCHMARK(BM_OpenClientDataset)->Unit(benchmark::kMillisecond)->MinTime(0.5);
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (!bench::serverGiven("bench_server_open_dataset")) return 0;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
