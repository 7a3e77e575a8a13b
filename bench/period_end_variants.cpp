// The period end when one material has many variant keys, against the same lines and keys spread
// over as many materials (one key each), in the same run: 250 and 1,000 keys of 100 next-period
// lines each. The two must cost about the same: the period end's work grows with the lines, not
// with the keys one material has. Each run starts from the same state: the period open, the next
// period without rows. With QUORIN_BENCH_PG_URI (see support/server_bench.h) the same pairs run
// on the server as well.
#include "engine/engine_context.h"
#include "engine/period_operations.h"
#include "platform/db/assets.h"
#include "platform/db/connection.h"
#include "platform/db/server_database.h"
#include "platform/db/statement.h"

#include "support/server_bench.h"
#include "support/silent_user_port.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <tuple>
#include <memory>
#include <utility>

using namespace quorin;

namespace {

constexpr int kLinesPerKey = 100;

// keys: balance keys of the closing period; oneMaterial: all of them variants (cv1) of M1, else
// one material each. Every key has 100 lines in the next period, half in, half out. Written row
// by row through bound statements, the same on both databases.
void addBusiness(Connection& conn, int keys, bool oneMaterial) {
  conn.execute(QStringLiteral("INSERT INTO gperiod (periodid, begindate, enddate, state) VALUES "
                              "('2026-03', '2026-03-01', '2026-03-31', '打开'), "
                              "('2026-04', '2026-04-01', '2026-04-30', '未启用')"));
  auto keyOf = [&](int k) {
    return oneMaterial ? std::pair(QStringLiteral("M1"), QStringLiteral("V%1").arg(k, 4, 10, QLatin1Char('0')))
                       : std::pair(QStringLiteral("M%1").arg(k, 4, 10, QLatin1Char('0')), QStringLiteral(""));
  };
  Statement balance = conn.prepareNative(
      "INSERT INTO imatstbalance (periodid, stcode, matcode, cv1, prestock, stock) VALUES ('2026-03', 'S1', ?1, ?2, 0, ?3)");
  for (int k = 0; k < keys; ++k) {
    balance.bindText(1, keyOf(k).first);
    balance.bindText(2, keyOf(k).second);
    balance.bindInt64(3, k % 7 + 1);
    balance.queue();
  }
  balance.flushQueued();
  Statement header = conn.prepareNative(
      "INSERT INTO imatdoc_h (DocCode, FormID, DocDate, PeriodID, stcode, DocStatus) "
      "VALUES (?1, ?2, '2026-04-05', '2026-04', 'S1', 100)");
  Statement line = conn.prepareNative(
      "INSERT INTO imatdoc_d (rowid, DocCode, DocItem, MatCode, cv1, Digit) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  for (int d = 0; d < keys; ++d) {
    const QString doc = QStringLiteral("D%1").arg(d, 6, 10, QLatin1Char('0'));
    header.bindText(1, doc);
    header.bindInt64(2, d % 2 == 0 ? 2002 : 2003);
    header.queue();
    for (int item = 0; item < kLinesPerKey; ++item) {
      const int i = d * kLinesPerKey + item;
      line.bindText(1, QStringLiteral("l%1").arg(i));
      line.bindText(2, doc);
      line.bindInt64(3, item);
      line.bindText(4, keyOf(i % keys).first);
      line.bindText(5, keyOf(i % keys).second);
      line.bindInt64(6, i % 5 + 1);
      line.queue();
    }
  }
  header.flushQueued();
  line.flushQueued();
}

const char* kReset =
    "UPDATE gperiod SET state = '打开' WHERE periodid = '2026-03';"
    "DELETE FROM log_gperiod;"
    "DELETE FROM imatstbalance WHERE periodid = '2026-04';";

struct Database {
  QTemporaryDir dir;
  std::unique_ptr<bench::BenchDatabase> server;
  Connection conn;
  bench::SilentPort port;
  std::unique_ptr<EngineContext> ctx;

  Database(int keys, bool oneMaterial, bool onServer) {
    if (onServer) {
      server = std::make_unique<bench::BenchDatabase>();
      conn.open(server->uri());
      prepareServerDatabase(conn);
    } else {
      conn.open(dir.filePath("variants.db"), Connection::OpenMode::Create);
    }
    conn.beginTrans();
    conn.executeScript(assetText("schema.sql"));
    for (const char* name : {"demo/10_tables.sql", "demo/15_stock_tables.sql", "demo/60_periods.sql"})
      conn.executeScript(assetText(QString::fromLatin1(name)));
    addBusiness(conn, keys, oneMaterial);
    conn.commitTrans();
    if (onServer) conn.execute(QStringLiteral("analyze"));
    ctx = std::make_unique<EngineContext>(conn, port);
  }
};

Database& database(int keys, bool oneMaterial, bool onServer) {
  // Kept to the end of the process and never destroyed: at exit the library's own statics
  // (the statement caches' owners among them) may already be gone, and closing the databases
  // then freed their statements twice.
  static auto* made = new std::map<std::tuple<int, bool, bool>, std::unique_ptr<Database>>;
  auto& d = (*made)[{keys, oneMaterial, onServer}];
  if (!d) d = std::make_unique<Database>(keys, oneMaterial, onServer);
  return *d;
}

void run(benchmark::State& state, bool onServer) {
  const int keys = int(state.range(0));
  const bool oneMaterial = state.range(1) != 0;
  Database& db = database(keys, oneMaterial, onServer);
  for (auto _ : state) {
    if (periodend(*db.ctx, QStringLiteral("bench"), QStringLiteral("2026-03")) != PeriodOutcome::Done) {
      state.SkipWithError("refused");
      break;
    }
    state.PauseTiming();
    db.conn.executeScript(QString::fromUtf8(kReset));
    state.ResumeTiming();
  }
  state.counters["lines"] = double(keys) * kLinesPerKey;
}

void BM_PeriodEndFile(benchmark::State& state) { run(state, false); }
void BM_PeriodEndServer(benchmark::State& state) {
  if (bench::benchServerUri().isEmpty()) {
    state.SkipWithError("no server given (QUORIN_BENCH_PG_URI)");
    return;
  }
  run(state, true);
}

// one_material 0 is the baseline: the same lines, one key per material.
void variantArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"keys", "one_material"});
  for (int keys : {250, 1000})
    for (int one : {0, 1}) b->Args({keys, one});
  b->Unit(benchmark::kMillisecond)->Iterations(3);
}
BENCHMARK(BM_PeriodEndFile)->Apply(variantArgs);
BENCHMARK(BM_PeriodEndServer)->Apply(variantArgs);

}  // namespace

BENCHMARK_MAIN();
