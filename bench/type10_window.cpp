// The header-and-detail window over a detail table of 1,000,000 rows, 10,000 per customer:
// changing the header's link value (the detail is read again and shown) against opening a
// client dataset on the same statement with the same sort and key; and saving 1,000 edited
// detail rows from the window against the client dataset's own apply of the same changes.
// Compare the pairs within one run: BM_ChangeLinkValue / BM_OpenClientDataset and
// BM_WindowSave / BM_ClientDatasetApply.
#include "engine/engine_context.h"
#include "platform/db/assets.h"
#include "platform/db/datasets/client_dataset.h"
#include "support/silent_user_port.h"
#include "templates/type10/ttype10.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace quorin;

namespace {

constexpr int kCustomers = 100;
constexpr int kPerCustomer = 10000;
constexpr int kEdited = 1000;
constexpr int kFormId = 301;

struct Business {
  QTemporaryDir dir;
  Connection conn;
  bench::SilentPort port;
  std::unique_ptr<EngineContext> engine;
  FrameServices services;

  Business() {
    conn.open(dir.filePath("type10.db"), Connection::OpenMode::Create);
    conn.beginTrans();
    conn.executeScript(assetText(QStringLiteral("schema.sql")));
    // i runs from 0 to kCustomers * kPerCustomer - 1. rowid is i as seven digits, and custcode is
    // 'C' plus i % kCustomers as three digits, so customers interleave. For example, i = 205 gives
    // "0000205" under "C005". Each customer gets every hundredth row, 10,000 in all. The form
    // reads both header and detail from price, with matcode as index1.
    conn.executeScript(QStringLiteral(
        "create table price (rowid varchar(7) collate nocase primary key, custcode varchar(10) collate nocase,"
        " matcode varchar(20) collate nocase, matname varchar(40) collate nocase, price money, qty float);"
        "with recursive r(i) as (select 0 union all select i+1 from r where i < %1 * %2 - 1)"
        " insert into price select substr('000000'||i, -7), 'C'||substr('00'||(i % %1), -3),"
        " 'M'||substr('00000'||((i * 7919) % 1000003), -6), '物料'||i, i*0.5, i % 100 from r;"
        // A real installation reads a customer's rows through an index.
        "create index price_custcode on price (custcode);"
        "insert into _systablekey (tablename, keyfields) values ('price', 'rowid');"
        "insert into gform (formid, formname, hdtable, dttable, index1) values"
        " (%3, '价格表', 'price', 'price', 'matcode');"
        "insert into gfield (formid, headflag, statisid, fieldid, fieldname, data_type, gridlength,"
        " visible, RowNo, ColNo, ControlType, datalink, initValue, showongrid) values"
        " (%3, 0, 1, 'custcode', '客户', 'varchar', 80, 1, 1, 1, 1, 1, null, 1),"
        " (%3, 1, 1, 'custcode', '客户', 'varchar', 80, 0, 0, 0, 1, 0, 'custcode', 0),"
        " (%3, 1, 2, 'matcode', '物料', 'varchar', 80, 0, 0, 0, 1, 0, null, 1),"
        " (%3, 1, 3, 'matname', '名称', 'varchar', 120, 0, 0, 0, 1, 0, null, 1),"
        " (%3, 1, 4, 'price', '单价', 'money', 70, 0, 0, 0, 1, 0, null, 1),"
        " (%3, 1, 5, 'qty', '数量', 'float', 60, 0, 0, 0, 1, 0, null, 1);")
                           .arg(kCustomers)
                           .arg(kPerCustomer)
                           .arg(kFormId));
    conn.commitTrans();
    conn.reloadCatalog();
    engine = std::make_unique<EngineContext>(conn, port);
    engine->setCurrentUser(QStringLiteral("admin"), QStringLiteral("管理员"));
    services.engine = engine.get();
  }
};

// Built on first call, outside any timing loop, and shared by all four benchmarks.
Business& business() {
  static Business b;
  return b;
}

// Formats round % kCustomers as three digits, matching custcode: round 7 gives "C007", and round
// 107 gives it again.
QString customer(int round) { return QStringLiteral("C%1").arg(round % kCustomers, 3, 10, QLatin1Char('0')); }

// What the window reads for a customer: statement, sort order and key.
void openLikeTheWindow(ClientDataset& cds, const QString& custcode) {
  // Closed first because the same dataset is reopened for another customer each round. The
  // customer code is written into the statement text, not bound.
  cds.close();
  cds.setSql(QStringLiteral("select * from price where 1=1  and custcode='%1'").arg(custcode));
  cds.open();
  cds.setIndexFieldNames(QStringLiteral("matcode"));
  cds.setKeyFields(QStringLiteral("rowid"));
  cds.first();
}

// Edits and posts the header's custcode. The callers then expect the detail to hold that
// customer's kPerCustomer rows.
void setLinkValue(Ttype10& w, const QString& custcode) {
  RecordSet& header = *w.client_hdtable;
  header.edit();
  header.fieldByName(QStringLiteral("custcode")).setValue(custcode);
  header.post();
}

// Changes price on the first kEdited rows. round enters the value, so each iteration changes every
// row again: round 1 gives 1.5 for row 2.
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
  ClientDataset cds(b.conn);
  int round = 0;
  for (auto _ : state) {
    // Rounds 1 to 10 read customers C001 to C010, a different customer each time.
    openLikeTheWindow(cds, customer(++round));
    if (cds.recordCount() != kPerCustomer) state.SkipWithError("rows missing");
  }
}
BENCHMARK(BM_OpenClientDataset)->Unit(benchmark::kMillisecond)->Iterations(10);

// Opening the window is untimed. Each iteration times the change of customer and the detail row
// count check.
void BM_ChangeLinkValue(benchmark::State& state) {
  Business& b = business();
  auto* w = new Ttype10(b.services);
  w->setForm(kFormId, 10);
  w->Init();
  int round = 0;
  for (auto _ : state) {
    setLinkValue(*w, customer(++round));
    if (w->client_dttable->recordCount() != kPerCustomer) state.SkipWithError("rows missing");
  }
  delete w;
}
BENCHMARK(BM_ChangeLinkValue)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ClientDatasetApply(benchmark::State& state) {
  Business& b = business();
  ClientDataset cds(b.conn);
  // This benchmark uses customer 7 and the window save uses customer 8, so the two benchmarks edit
  // different rows of the shared table.
  openLikeTheWindow(cds, customer(7));
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    editRows(cds, ++round);
    state.ResumeTiming();
    // Edits are untimed. Only applyUpdates is timed, and it must write all kEdited rows.
    if (cds.applyUpdates().applied != kEdited) state.SkipWithError("not every row was written");
  }
}
BENCHMARK(BM_ClientDatasetApply)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_WindowSave(benchmark::State& state) {
  Business& b = business();
  auto* w = new Ttype10(b.services);
  w->setForm(kFormId, 10);
  w->Init();
  setLinkValue(*w, customer(8));
  // Rounds start at 1000, away from the apply benchmark's rounds 1 to 10.
  int round = 1000;
  for (auto _ : state) {
    state.PauseTiming();
    editRows(*w->client_dttable, ++round);
    state.ResumeTiming();
    w->BT_saveClick();
    // Only the save is timed. Afterwards the detail must hold no pending change.
    if (w->client_dttable->changeCount() != 0) state.SkipWithError("changes left unsaved");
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
