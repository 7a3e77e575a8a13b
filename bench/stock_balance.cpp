// F8010 over 1,000,000 document lines and 100,000 balance keys, for a range beginning inside
// its period (the heaviest path: opening stock, movements before the range, movements of the
// range), against (a) the same statements written by hand for SQLite through the raw API in
// one transaction and (b) one hand-written grouped query computing the same balances.
#include "engine/engine_context.h"
#include "engine/stock_functions.h"
#include "platform/db/assets.h"
#include "platform/db/connection.h"

#include "support/silent_user_port.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <string>
#include <vector>

using namespace quorin;

namespace {

const char* kBusiness = R"sql(
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9999)
INSERT INTO imatgeneral (rowid, matcode, matname, matgroup, uom)
SELECT 'm' || i, printf('M%05d', i), '物料' || i, printf('G%02d', i % 50), '件' FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 49)
INSERT INTO imatgroup (rowid, matgroup, groupname, rootgroup)
SELECT 'g' || i, printf('G%02d', i), '类' || i, printf('R%d', i % 5) FROM n;
INSERT INTO gperiod (periodid, begindate, enddate, state) VALUES
  ('2026-02', '2026-02-01', '2026-02-28', '已结账'), ('2026-03', '2026-03-01', '2026-03-31', '打开');
-- 100,000 keys (10 stores x 10,000 materials) with a February closing and a March row.
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99999)
INSERT INTO imatstbalance (periodid, stcode, matcode, prestock, stock)
SELECT p.column1, printf('S%02d', i / 10000), printf('M%05d', i % 10000), 0, i % 97
  FROM n, (VALUES ('2026-02'), ('2026-03')) p;
-- 50,000 March documents of 20 lines: 1,000,000 lines; one in ten not confirmed.
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 49999)
INSERT INTO imatdoc_h (DocCode, FormID, DocDate, PeriodID, stcode, DocStatus)
SELECT printf('D%06d', i), CASE WHEN i % 2 = 0 THEN 2002 ELSE 2003 END, printf('2026-03-%02d', i % 31 + 1),
       '2026-03', printf('S%02d', i % 10), CASE WHEN i % 10 = 9 THEN 0 ELSE 100 END FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999999)
INSERT INTO imatdoc_d (rowid, DocCode, DocItem, MatCode, Digit)
SELECT 'l' || i, printf('D%06d', i / 20), i % 20, printf('M%05d', (i * 7) % 10000), i % 5 + 1 FROM n;
)sql";

// select ... into makes its table with these columns, text compared without regard to case.
#define kColumns "(stcode text collate nocase, matcode text collate nocase, uom text collate nocase, cv1 text collate nocase, cv2 text collate nocase, cv3 text collate nocase, cv4 text collate nocase, cv5 text collate nocase, prestock real, indigit real, outdigit real, stock real)"

// F8010's statements for 2026-03-11 .. 2026-03-31 as SQLite writes them.
std::vector<std::string> byHand() {
  const std::string mov =
      " (select stcode,matcode,cv11,cv22,cv33,cv44,cv55,sum(indigit) as digitin,sum(outdigit) as digitout "
      "from vmatdoc where docdate between ";
  const std::string on =
      " on a.stcode=b.stcode and a.matcode=b.matcode and a.cv1=b.cv11 and a.cv2=b.cv22 and a.cv3=b.cv33 and "
      "a.cv4=b.cv44 and a.cv5=b.cv55";
  return {
      "create table w1 (stcode varchar(100) collate nocase, matcode varchar(100) collate nocase, cv1 "
      "varchar(100) collate nocase, cv2 varchar(100) collate nocase, cv3 varchar(100) collate nocase, cv4 "
      "varchar(100) collate nocase, cv5 varchar(100) collate nocase, uom varchar(20) collate nocase, prestock "
      "money, indigit money, outdigit money, stock money)",
      "select periodid,begindate,enddate from gperiod where '2026-03-11' between begindate and enddate",
      "insert into w1 (stcode,matcode,cv1,cv2,cv3,cv4,cv5) select stcode,matcode,cv11,cv22,cv33,cv44,cv55 "
      "from vimatstbalance where 1=1 and periodid='2026-03'",
      "insert into w1 (stcode,matcode,cv1,cv2,cv3,cv4,cv5) select distinct stcode,matcode,cv11,cv22,cv33,cv44,"
      "cv55 from vmatdoc where 1=1 and docdate between '2026-03-11' and '2026-03-31' and "
      "'2026-03'||stcode||matcode||cv11||cv22||cv33||cv44||cv55 not in (select "
      "periodid||stcode||matcode||cv1||cv2||cv3||cv4||cv5 from imatstbalance where periodid='2026-03')",
      "create table w2 " kColumns, "insert into w2 select a.stcode,a.matcode,a.uom,a.cv1,a.cv2,a.cv3,a.cv4,a.cv5, "
      "coalesce(b.stock,0) as prestock,a.indigit,a.outdigit,a.stock from w1 a left join (select * from "
      "imatstbalance where periodid='2026-02') b on a.stcode=b.stcode and a.matcode=b.matcode and a.cv1=b.cv1 "
      "and a.cv2=b.cv2 and a.cv3=b.cv3 and a.cv4=b.cv4 and a.cv5=b.cv5",
      "create table w3 " kColumns, "insert into w3 select a.stcode,a.matcode,a.uom,a.cv1,a.cv2,a.cv3,a.cv4,a.cv5, "
      "coalesce(a.prestock,0)+coalesce(b.digitin,0)-coalesce(b.digitout,0) as prestock,a.indigit,a.outdigit,"
      "a.stock from w2 a left join" + mov + "'2026-03-01' and '2026-03-10' group by stcode,matcode,cv11,cv22,"
      "cv33,cv44,cv55) b" + on,
      "drop table w1",
      "drop table w2",
      "create table w2 " kColumns, "insert into w2 select a.stcode,a.matcode,a.uom,a.cv1,a.cv2,a.cv3,a.cv4,a.cv5,a.prestock,"
      "coalesce(b.digitin,0) as indigit,coalesce(b.digitout,0) as outdigit,a.stock from w3 a left join" + mov +
      "'2026-03-11' and '2026-03-31' group by stcode,matcode,cv11,cv22,cv33,cv44,cv55) b" + on,
      "update w2 set stock=prestock+indigit-outdigit",
      "create table w1 " kColumns, "insert into w1 select a.stcode,a.matcode,b.uom,a.cv1,a.cv2,a.cv3,a.cv4,a.cv5,a.prestock,a.indigit,"
      "a.outdigit,a.stock from w2 a left join imatgeneral b on a.matcode=b.matcode",
      "drop table w2",
      "drop table w3",
  };
}

// The same balances in one grouped query: the period's keys, the previous closing stock and
// the movements of the period up to the range's end, summed per key; keys that neither have a
// balance row in the period nor moved in the range are left out.
const char* kGrouped = R"sql(
create table w1 as
select x.stcode, x.matcode, (select uom from imatgeneral g where g.matcode = x.matcode) as uom,
       x.cv1, x.cv2, x.cv3, x.cv4, x.cv5,
       sum(x.o) + sum(x.bf) as prestock, sum(x.i) as indigit, sum(x.u) as outdigit,
       sum(x.o) + sum(x.bf) + sum(x.i) - sum(x.u) as stock
  from (select stcode, matcode, cv1, cv2, cv3, cv4, cv5, 0 as o, 0 as bf, 0 as i, 0 as u, 1 as k
          from imatstbalance where periodid = '2026-03'
        union all
        select stcode, matcode, cv1, cv2, cv3, cv4, cv5, stock, 0, 0, 0, 0
          from imatstbalance where periodid = '2026-02'
        union all
        select stcode, matcode, cv11, cv22, cv33, cv44, cv55, 0,
               case when docdate < '2026-03-11' then indigit - outdigit else 0 end,
               case when docdate >= '2026-03-11' then indigit else 0 end,
               case when docdate >= '2026-03-11' then outdigit else 0 end,
               case when docdate >= '2026-03-11' then 1 else 0 end
          from vmatdoc where docdate between '2026-03-01' and '2026-03-31') x
 group by x.stcode, x.matcode, x.cv1, x.cv2, x.cv3, x.cv4, x.cv5
having max(x.k) = 1
)sql";

struct Database {
  QTemporaryDir dir;
  QString path;
  Database() {
    path = dir.filePath("stockbalance.db");
    Connection conn;
    conn.open(path, Connection::OpenMode::Create);
    conn.beginTrans();
    conn.executeScript(assetText("schema.sql"));
    for (const char* name : {"demo/10_tables.sql", "demo/15_stock_tables.sql", "demo/60_periods.sql"})
      conn.executeScript(assetText(QString::fromLatin1(name)));
    conn.executeScript(QString::fromUtf8(kBusiness));
    conn.commitTrans();
  }
};

Database& database() {
  static Database d;
  return d;
}

sqlite3* openRaw() {
  sqlite3* db = nullptr;
  sqlite3_open(database().path.toUtf8().constData(), &db);
  sqlite3_exec(db, "pragma journal_mode=wal; pragma synchronous=normal", nullptr, nullptr, nullptr);
  return db;
}

void run(benchmark::State& state, sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    state.SkipWithError(err ? err : "failed");
    sqlite3_free(err);
  }
}

void BM_RawStatementsInOneTransaction(benchmark::State& state) {
  sqlite3* db = openRaw();
  const std::vector<std::string> statements = byHand();
  for (auto _ : state) {
    run(state, db, "begin immediate");
    for (const std::string& sql : statements) run(state, db, sql.c_str());
    run(state, db, "commit");
    state.PauseTiming();
    run(state, db, "drop table w1");
    state.ResumeTiming();
  }
  sqlite3_close(db);
}
BENCHMARK(BM_RawStatementsInOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OneGroupedQuery(benchmark::State& state) {
  sqlite3* db = openRaw();
  for (auto _ : state) {
    run(state, db, kGrouped);
    state.PauseTiming();
    run(state, db, "drop table w1");
    state.ResumeTiming();
  }
  sqlite3_close(db);
}
BENCHMARK(BM_OneGroupedQuery)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_F8010(benchmark::State& state) {
  Connection conn;
  conn.open(database().path);
  bench::SilentPort port;
  EngineContext ctx(conn, port);
  FunctionParams params;
  params.insert(QStringLiteral("begindate"), QStringLiteral("2026-03-11"));
  params.insert(QStringLiteral("enddate"), QStringLiteral("2026-03-31"));
  for (auto _ : state) {
    const QString table = F8010(ctx, params);
    state.PauseTiming();
    dropWorkTable(ctx, table);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_F8010)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
