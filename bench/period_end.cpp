// The period end over 100,000 stock balance rows and 20,000 ledger rows (with 20,000 document
// lines of the next period behind the view), against the same statements written by hand for
// SQLite and run through the raw API in one transaction. Each run starts from the same state:
// the period open, the next period holding only a tenth of the keys.
#include "engine/engine_context.h"
#include "engine/period_operations.h"
#include "platform/db/assets.h"
#include "platform/db/connection.h"

#include "support/silent_user_port.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace quorin;

namespace {

// Of the 100,000 balance keys, 95,000 have non-zero stock, since i % 20 = 0 leaves 5,000 at zero.
// The ledger has 200 accounts × 100 values, and 18,000 of those rows are non-zero. Document lines
// pick material (i × 7) % 10000.
const char* kBusiness = R"sql(
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9999)
INSERT INTO imatgeneral (rowid, matcode, matname, matgroup, uom)
SELECT 'm' || i, printf('M%05d', i), '物料' || i, printf('G%02d', i % 50), '件' FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 49)
INSERT INTO imatgroup (rowid, matgroup, groupname, rootgroup)
SELECT 'g' || i, printf('G%02d', i), '类' || i, printf('R%d', i % 5) FROM n;
-- 100,000 keys: 10 stores x 10,000 materials, one in twenty with zero stock.
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99999)
INSERT INTO imatstbalance (periodid, stcode, matcode, prestock, stock)
SELECT '2026-03', printf('S%02d', i / 10000), printf('M%05d', i % 10000), 0, CASE WHEN i % 20 = 0 THEN 0 ELSE i % 97 + 1 END FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 19999)
INSERT INTO fsubbalance (periodid, acctcode, cv, cvvalue, balance)
SELECT '2026-03', printf('A%03d', i / 100), 'clt', printf('C%03d', i % 100), CASE WHEN i % 10 = 0 THEN 0 ELSE i % 50 END FROM n;
-- April: 2,000 documents of 10 lines.
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1999)
INSERT INTO imatdoc_h (DocCode, FormID, DocDate, PeriodID, stcode, DocStatus)
SELECT printf('D%06d', i), CASE WHEN i % 2 = 0 THEN 2002 ELSE 2003 END, printf('2026-04-%02d', i % 30 + 1), '2026-04', printf('S%02d', i % 10), 100 FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 19999)
INSERT INTO imatdoc_d (rowid, DocCode, DocItem, MatCode, Digit)
SELECT 'l' || i, printf('D%06d', i / 10), i % 10, printf('M%05d', (i * 7) % 10000), i % 5 + 1 FROM n;
INSERT INTO gperiod (periodid, begindate, enddate, state) VALUES
  ('2026-03', '2026-03-01', '2026-03-31', '打开'), ('2026-04', '2026-04-01', '2026-04-30', '未启用');
)sql";

// Restores the starting state after a period end. The closing period is reopened and the log
// emptied. Of the next period's rows, those whose rowid is not a multiple of ten are deleted, and
// the rest are zeroed.
const char* kReset = R"sql(
UPDATE gperiod SET state = '打开' WHERE periodid = '2026-03';
DELETE FROM log_gperiod;
DELETE FROM imatstbalance WHERE periodid = '2026-04' AND (rowid % 10) <> 0;
UPDATE imatstbalance SET prestock = 0, stock = 0 WHERE periodid = '2026-04';
DELETE FROM fsubbalance WHERE periodid = '2026-04' AND (rowid % 10) <> 0;
)sql";

// The statements of the period end as SQLite writes them.
const char* kByHand[] = {
    "select state from gperiod where periodid='2026-03'",
    "insert into imatstbalance (periodid,stcode,matcode,cv1,cv2,cv3,cv4,cv5) select '2026-04', "
    "a.stcode,a.matcode,a.cv1,a.cv2,a.cv3,a.cv4,a.cv5 from imatstbalance a where a.periodid='2026-03' and "
    "a.stock<>0 and not exists (select 1 from imatstbalance b where b.periodid='2026-04' and "
    "b.stcode=a.stcode and b.matcode=a.matcode and b.cv1=a.cv1 and b.cv2=a.cv2 and b.cv3=a.cv3 and "
    "b.cv4=a.cv4 and b.cv5=a.cv5)",
    "delete from tempimatstbalance",
    "insert into tempimatstbalance (periodid,stcode,matcode,cv1,cv2,cv3,cv4,cv5,stock) select "
    "'2026-04', stcode,matcode,cv1,cv2,cv3,cv4,cv5,stock from imatstbalance where periodid='2026-03' "
    "and stock<>0",
    "update vendimatstbalance set prestock=tempstock,stock=tempstock+indigit-outdigit where "
    "periodid='2026-04'",
    "insert into fsubbalance (periodid,acctcode,cv,cvvalue) select '2026-04', a.acctcode,a.cv,a.cvvalue "
    "from fsubbalance a where a.periodid='2026-03' and a.balance<>0 and not exists (select 1 from "
    "fsubbalance b where b.periodid='2026-04' and b.acctcode=a.acctcode and b.cv=a.cv and b.cvvalue=a.cvvalue)",
    "delete from tempfsubbalance",
    "insert into tempfsubbalance (periodid,acctcode,cv,cvvalue,balance) select '2026-04', "
    "acctcode,cv,cvvalue,balance from fsubbalance where periodid='2026-03' and balance<>0",
    "update vendfsubbalance set prebalance=tempbalance,balance=tempbalance+debit-credit where "
    "periodid='2026-04'",
    "update gperiod set state='已结账' where periodid='2026-03'",
    "insert into log_gperiod (username,doctype,periodid) values ('bench','结账','2026-03')",
};

// Built once: schema, demo table scripts and business data in one transaction. Then one real
// period end and a reset leave the next period holding a tenth of the keys.
struct Database {
  QTemporaryDir dir;
  QString path;
  Database() {
    path = dir.filePath("periodend.db");
    Connection conn;
    conn.open(path, Connection::OpenMode::Create);
    conn.beginTrans();
    conn.executeScript(assetText("schema.sql"));
    for (const char* name : {"demo/10_tables.sql", "demo/15_stock_tables.sql", "demo/60_periods.sql"})
      conn.executeScript(assetText(QString::fromLatin1(name)));
    conn.executeScript(QString::fromUtf8(kBusiness));
    conn.commitTrans();
    // A tenth of the keys are already in April, as documents posted there would make them.
    periodend(context(conn), QStringLiteral("bench"), QStringLiteral("2026-03"));
    conn.executeScript(QString::fromUtf8(kReset));
  }
  // Each call deletes the context from the previous call and makes a new one on conn. The static
  // port outlives every context.
  static EngineContext& context(Connection& conn) {
    static bench::SilentPort port;
    static EngineContext* ctx = nullptr;
    delete ctx;
    ctx = new EngineContext(conn, port);
    return *ctx;
  }
};

Database& database() {
  static Database d;
  return d;
}

void BM_RawStatementsInOneTransaction(benchmark::State& state) {
  sqlite3* db = nullptr;
  // Opens a separate raw handle on the same file, configured for WAL and normal sync before
  // timing.
  sqlite3_open(database().path.toUtf8().constData(), &db);
  sqlite3_exec(db, "pragma journal_mode=wal; pragma synchronous=normal", nullptr, nullptr, nullptr);
  for (auto _ : state) {
    // Immediate mode takes the write lock when the transaction begins rather than at its first
    // write.
    sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr);
    for (const char* sql : kByHand) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) state.SkipWithError(sqlite3_errmsg(db));
      // Only the first statement returns rows; those rows are stepped through and dropped.
      while (sqlite3_step(st) == SQLITE_ROW) {}
      sqlite3_finalize(st);
    }
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    state.PauseTiming();
    // kReset holds several statements, which sqlite3_exec runs in order, outside the timing.
    sqlite3_exec(db, kReset, nullptr, nullptr, nullptr);
    state.ResumeTiming();
  }
  sqlite3_close(db);
}
BENCHMARK(BM_RawStatementsInOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Periodend(benchmark::State& state) {
  Connection conn;
  // Uses its own connection and context on the file, separate from the one used in setup.
  conn.open(database().path);
  bench::SilentPort port;
  EngineContext ctx(conn, port);
  for (auto _ : state) {
    // Any outcome other than Done ends the benchmark, since a further iteration would not start
    // from the reset state.
    if (periodend(ctx, QStringLiteral("bench"), QStringLiteral("2026-03")) != PeriodOutcome::Done) {
      state.SkipWithError("refused");
      break;
    }
    state.PauseTiming();
    conn.executeScript(QString::fromUtf8(kReset));
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Periodend)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// No Qt application object is created here; the engine runs with the connection and port alone.
BENCHMARK_MAIN();
