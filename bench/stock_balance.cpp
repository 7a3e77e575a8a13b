// F8010 over 1,000,000 document lines and 100,000 balance keys, for a range beginning inside
// its period (the heaviest path: opening stock, movements before the range, movements of the
// range), against (a) the same statements written by hand for SQLite through the raw API in
// one transaction and (b) one hand-written grouped query computing the same balances through
// the views. Two more runs of F8010: a one-day range on the period's first day (its cost
// follows the lines of that day, not the period's), and the same range on a database that
// also holds nine earlier periods as large as the current one (its cost follows the range, not
// the history kept). Each run's result is checked against the hand-written statements' once.
//
// QUORIN_BENCH_STOCK_LINES sets the lines of a period (default 1,000,000); the sizes the
// ratios must also hold at are run by hand, e.g. 10,000,000 lines:
//   QUORIN_BENCH_STOCK_LINES=10000000 build/bin/bench_stock_balance
// (the history database then holds 100,000,000 lines: some 15 GB and an hour to build).
#include "engine/engine_context.h"
#include "engine/stock_functions.h"
#include "platform/db/assets.h"
#include "platform/db/connection.h"
#include "platform/db/datasets/record_set.h"

#include "support/silent_user_port.h"

#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace quorin;

namespace {

long long linesPerPeriod() {
  const char* v = std::getenv("QUORIN_BENCH_STOCK_LINES");
  const long long n = v ? std::atoll(v) : 0;
  return n > 0 ? n : 1000000;
}

// Materials, groups, and the periods: `history` earlier periods (closed, each with its
// balances and as many lines as March), February closed, March open.
QString business(int history) {
  const long long lines = linesPerPeriod();
  QString sql = QStringLiteral(R"sql(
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
-- March documents of 20 lines (1,000,000 lines: 50,000 documents); one in ten not confirmed.
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < {DOCS} - 1)
INSERT INTO imatdoc_h (DocCode, FormID, DocDate, PeriodID, stcode, DocStatus)
SELECT printf('D%06d', i), CASE WHEN i % 2 = 0 THEN 2002 ELSE 2003 END, printf('2026-03-%02d', i % 31 + 1),
       '2026-03', printf('S%02d', i % 10), CASE WHEN i % 10 = 9 THEN 0 ELSE 100 END FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < {LINES} - 1)
INSERT INTO imatdoc_d (rowid, DocCode, DocItem, MatCode, Digit)
SELECT 'l' || i, printf('D%06d', i / 20), i % 20, printf('M%05d', (i * 7) % 10000), i % 5 + 1 FROM n;
)sql");
  // The earlier periods: 2025-05 ... 2026-01, documents numbered before March's.
  for (int h = 1; h <= history; ++h) {
    const QString period = QDate(2026, 2, 1).addMonths(-h).toString(QStringLiteral("yyyy-MM"));
    sql += QStringLiteral(R"sql(
INSERT INTO gperiod (periodid, begindate, enddate, state) VALUES ('{P}', '{P}-01', '{P}-28', '已结账');
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99999)
INSERT INTO imatstbalance (periodid, stcode, matcode, prestock, stock)
SELECT '{P}', printf('S%02d', i / 10000), printf('M%05d', i % 10000), 0, i % 89 FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < {DOCS} - 1)
INSERT INTO imatdoc_h (DocCode, FormID, DocDate, PeriodID, stcode, DocStatus)
SELECT printf('C%02d%06d', {H}, i), CASE WHEN i % 2 = 0 THEN 2002 ELSE 2003 END, printf('{P}-%02d', i % 28 + 1),
       '{P}', printf('S%02d', i % 10), 100 FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < {LINES} - 1)
INSERT INTO imatdoc_d (rowid, DocCode, DocItem, MatCode, Digit)
SELECT printf('h%02d_%d', {H}, i), printf('C%02d%06d', {H}, i / 20), i % 20, printf('M%05d', (i * 3) % 10000), i % 7 + 1 FROM n;
)sql")
               .replace(QStringLiteral("{P}"), period)
               .replace(QStringLiteral("{H}"), QString::number(h));
  }
  return sql.replace(QStringLiteral("{DOCS}"), QString::number(lines / 20))
      .replace(QStringLiteral("{LINES}"), QString::number(lines));
}

// select ... into makes its table with these columns, text compared without regard to case.
#define kColumns "(stcode text collate nocase, matcode text collate nocase, uom text collate nocase, cv1 text collate nocase, cv2 text collate nocase, cv3 text collate nocase, cv4 text collate nocase, cv5 text collate nocase, prestock real, indigit real, outdigit real, stock real)"

// F8010's range: begin, end, and the days of the period before the begin ("" when it begins
// on the period's first day).
struct Span {
  std::string B, E, before;  // before: "'2026-03-01' and '2026-03-10'"
};
const Span kInside{"2026-03-11", "2026-03-31", "'2026-03-01' and '2026-03-10'"};
const Span kFirstDay{"2026-03-01", "2026-03-01", ""};

// F8010's statements for the span as SQLite writes them; the result is w1.
std::vector<std::string> byHand(const Span& span) {
  const std::string mov =
      " (select stcode,matcode,cv11,cv22,cv33,cv44,cv55,sum(indigit) as digitin,sum(outdigit) as digitout "
      "from vmatdoc where docdate between ";
  const std::string on =
      " on a.stcode=b.stcode and a.matcode=b.matcode and a.cv1=b.cv11 and a.cv2=b.cv22 and a.cv3=b.cv33 and "
      "a.cv4=b.cv44 and a.cv5=b.cv55";
  const std::string range = "'" + span.B + "' and '" + span.E + "'";
  return {
      "create table w1 (stcode varchar(100) collate nocase, matcode varchar(100) collate nocase, cv1 "
      "varchar(100) collate nocase, cv2 varchar(100) collate nocase, cv3 varchar(100) collate nocase, cv4 "
      "varchar(100) collate nocase, cv5 varchar(100) collate nocase, uom varchar(20) collate nocase, prestock "
      "money, indigit money, outdigit money, stock money)",
      "select periodid,begindate,enddate from gperiod where '" + span.B + "' between begindate and enddate",
      "insert into w1 (stcode,matcode,cv1,cv2,cv3,cv4,cv5) select stcode,matcode,cv11,cv22,cv33,cv44,cv55 "
      "from vimatstbalance where 1=1 and periodid='2026-03'",
      "insert into w1 (stcode,matcode,cv1,cv2,cv3,cv4,cv5) select distinct stcode,matcode,cv11,cv22,cv33,cv44,"
      "cv55 from vmatdoc where 1=1 and docdate between " + range + " and "
      "'2026-03'||stcode||matcode||cv11||cv22||cv33||cv44||cv55 not in (select "
      "periodid||stcode||matcode||cv1||cv2||cv3||cv4||cv5 from imatstbalance where periodid='2026-03')",
      "create table w2 " kColumns, "insert into w2 select a.stcode,a.matcode,a.uom,a.cv1,a.cv2,a.cv3,a.cv4,a.cv5, "
      "coalesce(b.stock,0) as prestock,a.indigit,a.outdigit,a.stock from w1 a left join (select * from "
      "imatstbalance where periodid='2026-02') b on a.stcode=b.stcode and a.matcode=b.matcode and a.cv1=b.cv1 "
      "and a.cv2=b.cv2 and a.cv3=b.cv3 and a.cv4=b.cv4 and a.cv5=b.cv5",
      "create table w3 " kColumns,
      span.before.empty()
          ? std::string("insert into w3 select * from w2")
          : "insert into w3 select a.stcode,a.matcode,a.uom,a.cv1,a.cv2,a.cv3,a.cv4,a.cv5, "
            "coalesce(a.prestock,0)+coalesce(b.digitin,0)-coalesce(b.digitout,0) as prestock,a.indigit,a.outdigit,"
            "a.stock from w2 a left join" + mov + span.before + " group by stcode,matcode,cv11,cv22,"
            "cv33,cv44,cv55) b" + on,
      "drop table w1",
      "drop table w2",
      "create table w2 " kColumns, "insert into w2 select a.stcode,a.matcode,a.uom,a.cv1,a.cv2,a.cv3,a.cv4,a.cv5,a.prestock,"
      "coalesce(b.digitin,0) as indigit,coalesce(b.digitout,0) as outdigit,a.stock from w3 a left join" + mov +
      range + " group by stcode,matcode,cv11,cv22,cv33,cv44,cv55) b" + on,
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
  explicit Database(int history) {
    path = dir.filePath("stockbalance.db");
    Connection conn;
    conn.open(path, Connection::OpenMode::Create);
    conn.executeScript(QStringLiteral("pragma journal_mode=off; pragma synchronous=off"));
    conn.beginTrans();
    conn.executeScript(assetText("schema.sql"));
    for (const char* name : {"demo/10_tables.sql", "demo/15_stock_tables.sql", "demo/60_periods.sql"})
      conn.executeScript(assetText(QString::fromLatin1(name)));
    // The document indexes are made once the lines are in: sorting once is quicker than
    // inserting ten million lines into them one by one.
    RecordSet indexes;
    conn.openInto(QStringLiteral("select name, sql from sqlite_master where type='index' and sql is not null and "
                                 "tbl_name in ('imatdoc_h','imatdoc_d')"),
                  {}, indexes);
    for (int r = 0; r < indexes.recordCount(); ++r) conn.execute(QStringLiteral("drop index ") + indexes.text(r, 0));
    conn.executeScript(business(history));
    for (int r = 0; r < indexes.recordCount(); ++r) conn.execute(indexes.text(r, 1));
    conn.commitTrans();
    conn.executeScript(QStringLiteral("pragma journal_mode=wal"));
  }
};

// The current period only, and the same with nine earlier periods (made when first used).
Database& database() {
  static Database d(0);
  return d;
}
Database& withHistory() {
  static Database d(9);
  return d;
}

sqlite3* openRaw(const Database& d = database()) {
  sqlite3* db = nullptr;
  sqlite3_open(d.path.toUtf8().constData(), &db);
  sqlite3_exec(db, "pragma journal_mode=wal; pragma synchronous=normal", nullptr, nullptr, nullptr);
  return db;
}

bool run(benchmark::State& state, sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    state.SkipWithError(err ? err : "failed");
    sqlite3_free(err);
    return false;
  }
  return true;
}

long long count(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  long long n = -1;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    n = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  return n;
}

// The result table holds, row for row, what the hand-written statements give for the span.
bool sameAsByHand(benchmark::State& state, const Database& d, const Span& span, const std::string& table) {
  sqlite3* db = openRaw(d);
  bool same = run(state, db, "begin");
  for (const std::string& sql : byHand(span)) same = same && run(state, db, sql.c_str());
  const std::string cols = "stcode,matcode,uom,cv1,cv2,cv3,cv4,cv5,prestock,indigit,outdigit,stock";
  const long long rows = count(db, "select count(*) from w1");
  same = same && rows > 0 && rows == count(db, "select count(*) from " + table) &&
         count(db, "select count(*) from (select " + cols + " from w1 except select " + cols + " from " + table + ")") == 0 &&
         count(db, "select count(*) from (select " + cols + " from " + table + " except select " + cols + " from w1)") == 0;
  sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  if (!same) state.SkipWithError("the result differs from the hand-written statements'");
  return same;
}

void BM_RawStatementsInOneTransaction(benchmark::State& state) {
  sqlite3* db = openRaw();
  const std::vector<std::string> statements = byHand(kInside);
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
BENCHMARK(BM_RawStatementsInOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(1);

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
BENCHMARK(BM_OneGroupedQuery)->Unit(benchmark::kMillisecond)->Iterations(1);

// F8010 over the span on the database; the first result of the program's run is checked.
void runF8010(benchmark::State& state, Database& d, const Span& span) {
  Connection conn;
  conn.open(d.path);
  bench::SilentPort port;
  EngineContext ctx(conn, port);
  FunctionParams params;
  params.insert(QStringLiteral("begindate"), QString::fromStdString(span.B));
  params.insert(QStringLiteral("enddate"), QString::fromStdString(span.E));
  // Checked once a program run: every repetition computes the same.
  static std::set<std::pair<const Database*, const Span*>> done;
  bool checked = done.count({&d, &span}) > 0;
  for (auto _ : state) {
    const QString table = F8010(ctx, params);
    state.PauseTiming();
    if (!checked && !sameAsByHand(state, d, span, table.toStdString())) {
      state.ResumeTiming();
      break;
    }
    checked = true;
    done.insert({&d, &span});
    dropWorkTable(ctx, table);
    state.ResumeTiming();
  }
}

void BM_F8010(benchmark::State& state) { runF8010(state, database(), kInside); }
BENCHMARK(BM_F8010)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_F8010_OneDay(benchmark::State& state) { runF8010(state, database(), kFirstDay); }
BENCHMARK(BM_F8010_OneDay)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_F8010_WithHistory(benchmark::State& state) { runF8010(state, withHistory(), kInside); }
BENCHMARK(BM_F8010_WithHistory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
