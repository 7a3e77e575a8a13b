// Drawing 10,000 row ids through getrowid against a raw loop of the two statements the
// counter takes (increment, read back), each pair in a transaction of its own.
#include "engine/counters.h"
#include "engine/engine_context.h"
#include "platform/db/assets.h"

#include "support/silent_user_port.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace quorin;

namespace {
// Row ids drawn per iteration on each side.
constexpr int kDraws = 10000;

using bench::SilentPort;

// Creates the database file with the program's schema. The connection is local to the constructor,
// so only the path is kept and each benchmark opens its own.
struct Database {
  QTemporaryDir dir;
  QString path;
  Database() {
    path = dir.filePath("counters.db");
    Connection conn;
    conn.open(path, Connection::OpenMode::Create);
    conn.executeScript(assetText("schema.sql"));
  }
};

Database& database() {
  static Database d;
  return d;
}

void BM_RawTwoStatementsPerTransaction(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open(database().path.toUtf8().constData(), &db);
  // Waits up to 10 seconds for a lock instead of failing at once with SQLITE_BUSY.
  sqlite3_busy_timeout(db, 10000);
  // The same file settings as the program's connection.
  sqlite3_exec(db, "pragma journal_mode=wal; pragma synchronous=normal", nullptr, nullptr, nullptr);
  sqlite3_stmt* update = nullptr;
  sqlite3_stmt* select = nullptr;
  // Both statements are prepared once and reused for every draw.
  sqlite3_prepare_v2(db, "update _sysParameters set nodeid=nodeid+1 where nodename='rowid'", -1,
                     &update, nullptr);
  sqlite3_prepare_v2(db, "select nodeid from _sysParameters where nodename='rowid'", -1, &select,
                     nullptr);
  long long sink = 0;
  for (auto _ : state) {
    for (int i = 0; i < kDraws; ++i) {
      // Each draw is its own transaction. begin immediate takes the write lock before the
      // increment, so the value read back is the one this draw wrote.
      sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr);
      sqlite3_step(update);
      sqlite3_reset(update);
      // sink sums the values read back, so the reads cannot be optimised away.
      if (sqlite3_step(select) == SQLITE_ROW) sink += sqlite3_column_int64(select, 0);
      sqlite3_reset(select);
      sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    }
  }
  benchmark::DoNotOptimize(sink);
  sqlite3_finalize(update);
  sqlite3_finalize(select);
  sqlite3_close(db);
  // Reports draws per second rather than iterations.
  state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_RawTwoStatementsPerTransaction)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Getrowid(benchmark::State& state) {
  Connection conn;
  // Opened without Create, on the file database() already built. getrowid continues from whatever
  // value the counter holds there.
  conn.open(database().path);
  SilentPort port;
  EngineContext ctx(conn, port);
  for (auto _ : state) {
    for (int i = 0; i < kDraws; ++i) benchmark::DoNotOptimize(getrowid(ctx));
  }
  state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_Getrowid)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace

BENCHMARK_MAIN();
