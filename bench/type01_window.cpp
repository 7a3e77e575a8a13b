// The single-table list window over a table of 100,000 rows: opening the window against
// opening its client dataset alone (same statement, sort and update key), and saving 1,000
// edited rows from the window against the client dataset's own apply of the same changes.
// Compare the pairs within one run: BM_OpenWindow / BM_OpenClientDataset and
// BM_WindowSave / BM_ClientDatasetApply.
#include "engine/engine_context.h"
#include "platform/db/assets.h"
#include "platform/db/datasets/client_dataset.h"
#include "support/silent_user_port.h"
#include "templates/type01/ttype01.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace quorin;

namespace {

constexpr int kRows = 100000;
constexpr int kEdited = 1000;
constexpr int kFormId = 201;      // sorted by code, as lists usually are
constexpr int kSaveFormId = 202;  // the same list unsorted: saving does not depend on the order

// Members are built in declaration order, so the port exists before the engine that takes it. They
// are torn down in reverse, with the engine going before the connection and the directory.
struct Business {
  QTemporaryDir dir;
  Connection conn;
  bench::SilentPort port;
  std::unique_ptr<EngineContext> engine;
  FrameServices services;

  Business() {
    conn.open(dir.filePath("type01.db"), Connection::OpenMode::Create);
    conn.beginTrans();
    conn.executeScript(assetText(QStringLiteral("schema.sql")));
    // The recursive CTE counts i from 1 to kRows. rowid is i as six digits, "000001" onwards. code
    // is 'M' plus (i * 7919) % kRows, so code order differs from rowid order and sorting by code
    // does real work. Since 7919 shares no factor with 100000, the codes are distinct. Form
    // kFormId sorts by code; form kFormId + 1, which is kSaveFormId, has no sort and copies its
    // fields.
    conn.executeScript(QStringLiteral(
        "create table big (rowid varchar(6) collate nocase primary key, code varchar(20) collate nocase,"
        " name varchar(40) collate nocase, grp varchar(10) collate nocase, price money, qty float);"
        "with recursive r(i) as (select 1 union all select i+1 from r where i < %1)"
        " insert into big select printf('%06d', i), 'M'||printf('%06d', (i * 7919) % %1), '物料'||i,"
        " 'G'||(i % 20), i*0.5, i % 100 from r;"
        "insert into _systablekey (tablename, keyfields) values ('big', 'rowid');"
        "insert into gform (formid, formname, hdtable, index1) values (%2, '大表', 'big', 'code'),"
        " (%2 + 1, '大表', 'big', '');"
        "insert into gfield (formid, statisid, fieldid, fieldname, data_type, gridlength) values"
        " (%2, 1, 'code', '编码', 'varchar', 80), (%2, 2, 'name', '名称', 'varchar', 120),"
        " (%2, 3, 'grp', '类别', 'varchar', 60), (%2, 4, 'price', '单价', 'money', 70),"
        " (%2, 5, 'qty', '数量', 'float', 60);"
        "insert into gfield (formid, statisid, fieldid, fieldname, data_type, gridlength)"
        " select formid + 1, statisid, fieldid, fieldname, data_type, gridlength from gfield"
        " where formid = %2;")
                           .arg(kRows)
                           .arg(kFormId));
    conn.commitTrans();
    conn.reloadCatalog();
    engine = std::make_unique<EngineContext>(conn, port);
    engine->setCurrentUser(QStringLiteral("admin"), QStringLiteral("管理员"));
    services.engine = engine.get();
  }
};

// Built on first call, before that benchmark's timing loop, and shared by all four benchmarks.
// Rows saved by one are therefore what the next one reads.
Business& business() {
  static Business b;
  return b;
}

// The list as the window reads it: statement, sort order and update key.
void openLikeTheWindow(ClientDataset& cds, const QString& sortOrder) {
  cds.setSql(QStringLiteral("select * from big where 1=1 "));
  cds.open();
  // The sort is set after opening. An empty order, as the apply benchmark passes, matches the
  // unsorted save form.
  cds.setIndexFieldNames(sortOrder);
  cds.setKeyFields(QStringLiteral("rowid"));
}

// Changes price on the first kEdited rows. The value depends on round, so each iteration changes
// every row again: in round 1, row 2 gets 1.5.
void editRows(RecordSet& rs, int round) {
  const int price = rs.fieldIndex(QStringLiteral("price"));
  rs.first();
  for (int i = 0; i < kEdited && !rs.eof(); ++i, rs.next()) {
    rs.edit();
    rs.field(price).setValue(i * 0.25 + round);
    rs.post();
  }
}

void BM_OpenClientDataset(benchmark::State& state) {
  Business& b = business();
  for (auto _ : state) {
    ClientDataset cds(b.conn);
    openLikeTheWindow(cds, QStringLiteral("code"));
    if (cds.recordCount() != kRows) state.SkipWithError("rows missing");
    // Closing is paused so that only the open is timed.
    state.PauseTiming();
    cds.close();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenClientDataset)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_OpenWindow(benchmark::State& state) {
  Business& b = business();
  for (auto _ : state) {
    auto* w = new Ttype01(b.services);
    w->setForm(kFormId, 1);
    // Init's result and the row count are checked inside the timing. Deleting the window is left
    // out.
    if (!w->Init() || w->client_hdtable->recordCount() != kRows) state.SkipWithError("window not opened");
    state.PauseTiming();
    delete w;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ClientDatasetApply(benchmark::State& state) {
  Business& b = business();
  ClientDataset cds(b.conn);
  openLikeTheWindow(cds, QString());
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Edits happen with timing paused. Only applyUpdates is timed, and it must write all kEdited
    // rows.
    editRows(cds, ++round);
    state.ResumeTiming();
    if (cds.applyUpdates().applied != kEdited) state.SkipWithError("not every row was written");
  }
}
BENCHMARK(BM_ClientDatasetApply)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_WindowSave(benchmark::State& state) {
  Business& b = business();
  auto* w = new Ttype01(b.services);
  w->setForm(kSaveFormId, 1);
  w->Init();
  // Rounds start at 1000 so the prices differ from those the apply benchmark wrote on the same
  // table in rounds 1 to 10.
  int round = 1000;
  for (auto _ : state) {
    state.PauseTiming();
    editRows(*w->client_hdtable, ++round);
    state.ResumeTiming();
    // Only the save is timed. Afterwards no change may remain.
    w->BT_saveClick();
    if (w->client_hdtable->changeCount() != 0) state.SkipWithError("changes left unsaved");
  }
  delete w;
}
BENCHMARK(BM_WindowSave)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
