// A change that fans out to 20 dependent single-value formulas, evaluated by calctotal, against
// the same 20 expressions prepared and stepped directly on SQLite. Each round uses a new
// quantity, so every statement text is new, as when a user types.
#include "engine/engine_context.h"
#include "engine/formulas.h"
#include "platform/db/assets.h"
#include "platform/db/datasets/query.h"

#include "support/silent_user_port.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include "platform/db/sqlite/sqlite_connection.h"
#include <sqlite3.h>

using namespace quorin;

namespace {
// Formulas that depend on qty; as many again do not.
constexpr int kFormulas = 20;

using bench::SilentPort;

// A one-row detail record set, the formula rows in gfield read through a query, and an engine
// context, all built once.
struct Form {
  QTemporaryDir dir;
  Connection conn;
  SilentPort port;
  std::unique_ptr<EngineContext> ctx;
  std::unique_ptr<Query> gfield;
  std::unique_ptr<RecordSet> detail;

  Form() {
    conn.open(dir.filePath("formulas.db"), Connection::OpenMode::Create);
    conn.executeScript(assetText("schema.sql"));
    ctx = std::make_unique<EngineContext>(conn, port);
    detail = std::make_unique<RecordSet>();
    detail->addField("qty", FieldType::Float);
    detail->addField("price", FieldType::Float);
    // Twenty formulas that depend on qty and as many fields that do not.
    for (int k = 1; k <= kFormulas; ++k) {
      detail->addField(QStringLiteral("f%1").arg(k), FieldType::Float);
      detail->addField(QStringLiteral("g%1").arg(k), FieldType::Float);
      // fk is qty*price+k and gk is price*k. f takes statisid k and g takes 100+k, so the query
      // ordered by statisid lists f1..f20 before g1..g20; for k = 3, f3 gets 3 and g3 gets 103.
      conn.execute(QStringLiteral("insert into gfield (formid, fieldid, headflag, statisid, calcuField,"
                                  " formula) values (1, 'f%1', 1, %1, 1, '&qty&*&price&+%1'),"
                                  " (1, 'g%1', 1, %2, 1, '&price&*%1')")
                       .arg(k)
                       .arg(100 + k));
    }
    detail->createDataSet();
    detail->append();
    // Starts at qty 3 and price 2.5, so f1 evaluates to 3*2.5+1 = 8.5.
    detail->fieldByName("qty").setValue(3.0);
    detail->fieldByName("price").setValue(2.5);
    detail->post();
    gfield = std::make_unique<Query>(conn);
    gfield->setSql("select * from gfield where formid=1 order by statisid");
    gfield->open();
  }
};

Form& form() {
  static Form f;
  return f;
}

void BM_PreparedSelectOnSqlite(benchmark::State& state) {
  sqlite3* db = sqliteHandle(form().conn);
  long round = 0;
  double sink = 0;
  for (auto _ : state) {
    ++round;
    for (int k = 1; k <= kFormulas; ++k) {
      // Mirrors fk with price fixed at 2.5 and qty equal to round: round 7, k 3 gives 'select
      // 7*2.5+3 as myvalue', which is 20.5. The text differs every round, so each statement is
      // prepared from scratch.
      const QByteArray sql = QStringLiteral("select %1*2.5+%2 as myvalue ").arg(round).arg(k).toUtf8();
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr);
      if (sqlite3_step(st) == SQLITE_ROW) sink += sqlite3_column_double(st, 0);
      // Finalized straight away, since the same text never comes again.
      sqlite3_finalize(st);
    }
  }
  benchmark::DoNotOptimize(sink);
  state.SetItemsProcessed(state.iterations() * kFormulas);
}
BENCHMARK(BM_PreparedSelectOnSqlite)->Unit(benchmark::kMicrosecond);

void BM_Calctotal(benchmark::State& state) {
  Form& f = form();
  long round = 0;
  for (auto _ : state) {
    ++round;
    // Each round sets qty to the round number, then calctotal is given the changed field's name
    // and its new value as text.
    f.detail->edit();
    f.detail->fieldByName("qty").setValue(double(round));
    calctotal(*f.ctx, "qty", QString::number(round), nullptr, f.detail.get(), nullptr, *f.gfield, 1);
    f.detail->post();
  }
  // Counts the 20 dependent formulas per iteration, as the baseline does, so the items-per-second
  // figures compare directly.
  state.SetItemsProcessed(state.iterations() * kFormulas);
}
BENCHMARK(BM_Calctotal)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
