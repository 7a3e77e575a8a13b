// A cross table of a statistic over 1,000,000 document lines with 12 distinct months: stores
// down, a sum and a count per month across (the distinct months read first, then the grouped
// statement, its rows read into memory), as the statistics window opens it:
//   (a) through the catalogue function fn_lines and the statistic's statement routine,
//   (b) the same two statements written for SQLite by hand (the function's body inlined with
//       its values) and stepped through the raw API: the baseline,
//   (c) the same statistic over a view of the same tables instead of the function.
#include "engine/statistics.h"
#include "platform/db/assets.h"
#include "platform/db/connection.h"
#include "platform/db/datasets/record_set.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <string>

using namespace quorin;

namespace {

const char* kBusiness = R"sql(
CREATE TABLE doc_h (doccode varchar(20) COLLATE NOCASE PRIMARY KEY, docdate datetime,
                    stcode varchar(20) COLLATE NOCASE, docstatus INTEGER);
CREATE TABLE doc_d (rowid varchar(20), doccode varchar(20) COLLATE NOCASE, matcode varchar(20) COLLATE NOCASE,
                    qty REAL, amount REAL);
CREATE INDEX doc_d_doccode ON doc_d (doccode);
-- 50,000 documents of 20 lines over the twelve months of 2026 in 10 stores; one in ten is
-- not confirmed.
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 49999)
INSERT INTO doc_h SELECT printf('D%06d', i), printf('2026-%02d-%02d', i % 12 + 1, i % 28 + 1),
                         printf('S%02d', i % 10), CASE WHEN i % 10 = 9 THEN 0 ELSE 100 END FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999999)
INSERT INTO doc_d SELECT 'l' || i, printf('D%06d', i / 20), printf('M%05d', (i * 7) % 10000), i % 5 + 1,
                         (i % 5 + 1) * 2.5 FROM n;

INSERT INTO _sysprocedure (procname, prockind, body) VALUES ('fn_lines', 'F',
'SELECT h.doccode AS doccode, substr(h.docdate, 1, 7) AS docmonth, h.stcode AS stcode, d.matcode AS matcode,
        d.qty AS qty, d.amount AS amount
   FROM doc_h h JOIN doc_d d ON d.doccode = h.doccode
  WHERE h.docstatus = 100 AND h.docdate >= @begindate AND h.docdate <= @enddate');
INSERT INTO _sysprocparam VALUES ('fn_lines', 1, '@begindate', 'datetime', 'IN', NULL, NULL, NULL),
                                 ('fn_lines', 2, '@enddate', 'datetime', 'IN', NULL, NULL, NULL);
CREATE VIEW v_lines AS
SELECT h.doccode AS doccode, substr(h.docdate, 1, 7) AS docmonth, h.stcode AS stcode, d.matcode AS matcode,
       d.qty AS qty, d.amount AS amount, h.docdate AS docdate
  FROM doc_h h JOIN doc_d d ON d.doccode = h.doccode
 WHERE h.docstatus = 100;
)sql";

// The file is built once in a temporary directory that is removed with the object. The schema and
// the business data are written in one transaction, and each benchmark then opens the file again
// by its path.
struct Database {
  QTemporaryDir dir;
  QString path;
  Database() {
    path = dir.filePath("statistics.db");
    Connection conn;
    conn.open(path, Connection::OpenMode::Create);
    conn.beginTrans();
    conn.executeScript(assetText("schema.sql"));
    conn.executeScript(QString::fromUtf8(kBusiness));
    conn.commitTrans();
  }
};

// A function-local static: the first call builds the database, and every benchmark calls this
// before its timed loop, so the build is never part of a measurement.
Database& database() {
  static Database d;
  return d;
}

// store; sum of qty; count of lines; per month in a cross table.
std::vector<StatisticItem> items() {
  // The three kinds match the hand-written statement below: group by stcode, sum(qty), and
  // count(doccode).
  return {{QStringLiteral("stcode"), QStringLiteral("分组"), QStringLiteral("仓库"), 60},
          {QStringLiteral("qty"), QStringLiteral("汇总"), QStringLiteral("数量"), 70},
          {QStringLiteral("doccode"), QStringLiteral("个数"), QStringLiteral("行数"), 50}};
}

// The parameter values are keyed without the '@' that the catalogue names carry. The year-long
// range keeps every confirmed document, which is 45,000 documents and 900,000 lines.
StatisticRequest request(Connection& conn) {
  StatisticRequest r;
  r.function = QStringLiteral("fn_lines");
  r.parameters = readFunctionParameters(conn, r.function);
  r.values = {{QStringLiteral("begindate"), QStringLiteral("2026-01-01")},
              {QStringLiteral("enddate"), QStringLiteral("2026-12-31")}};
  r.crossField = QStringLiteral("docmonth");
  r.items = items();
  return r;
}

// Planning runs inside the timed loop, so its reading of the distinct months is measured together
// with reading the grouped rows.
void BM_CrossTableThroughTheCatalogueFunction(benchmark::State& state) {
  Connection conn;
  conn.open(database().path);
  const StatisticRequest r = request(conn);
  int rows = 0, columns = 0;
  for (auto _ : state) {
    const StatisticPlan plan = planStatistic(conn, r);
    RecordSet result;
    conn.openInto(plan.statement.sql, {}, result);
    rows = result.recordCount();
    columns = result.fieldCount();
  }
  // These counters come from the last iteration. Stores S00 to S08 each have confirmed lines, so
  // nine rows are expected.
  state.counters["rows"] = rows;
  state.counters["columns"] = columns;
}
BENCHMARK(BM_CrossTableThroughTheCatalogueFunction)->Unit(benchmark::kMillisecond)->Iterations(1);

// The body of fn_lines with its two values written in.
const std::string kSourceByHand =
    "(SELECT h.doccode AS doccode, substr(h.docdate, 1, 7) AS docmonth, h.stcode AS stcode, d.matcode AS matcode, "
    "d.qty AS qty, d.amount AS amount FROM doc_h h JOIN doc_d d ON d.doccode = h.doccode "
    "WHERE h.docstatus = 100 AND h.docdate >= '2026-01-01' AND h.docdate <= '2026-12-31')";

// Every column of every row is fetched, text as text and anything else as double, to match reading
// the result into memory. When `first` is given, the texts of column 0 are copied into it. If
// prepare fails, the run is marked skipped and *rows is left untouched.
void stepAll(benchmark::State& state, sqlite3* db, const std::string& sql, std::vector<std::string>* first,
             int* rows) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(db));
    return;
  }
  const int n = sqlite3_column_count(st);
  *rows = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    ++*rows;
    for (int c = 0; c < n; ++c) {
      if (sqlite3_column_type(st, c) == SQLITE_TEXT) {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        // The copy is needed because the pointer from sqlite3_column_text is only valid until the
        // next step.
        if (first && c == 0) first->emplace_back(t);
      } else {
        benchmark::DoNotOptimize(sqlite3_column_double(st, c));
      }
    }
  }
  sqlite3_finalize(st);
}

// The file is opened read-only, because both statements only read.
void BM_CrossTableByHandRawSqlite(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(database().path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  int rows = 0;
  for (auto _ : state) {
    std::vector<std::string> months;
    int count = 0;
    // order by makes the column order follow the months, '2026-01' through '2026-12'.
    stepAll(state, db, "select distinct docmonth from " + kSourceByHand + " where 1=1 order by docmonth", &months,
            &count);
    std::string sql = "select stcode, sum(qty) as qty";
    // For k = 0 and month '2026-01', this appends ", sum(case docmonth when '2026-01' then qty
    // else 0 end) as qty0".
    for (size_t k = 0; k < months.size(); ++k)
      sql += ", sum(case docmonth when '" + months[k] + "' then qty else 0 end) as qty" + std::to_string(k);
    sql += ", count(doccode) as doccode";
    // There is no else here, so other months give NULL and count() skips them. This gives 1 + 13 +
    // 13 = 27 columns for the 12 months.
    for (size_t k = 0; k < months.size(); ++k)
      sql += ", count(case docmonth when '" + months[k] + "' then doccode end) as doccode" + std::to_string(k);
    sql += " from " + kSourceByHand + " where 1=1 group by stcode";
    stepAll(state, db, sql, nullptr, &rows);
  }
  state.counters["rows"] = rows;
  sqlite3_close(db);
}
BENCHMARK(BM_CrossTableByHandRawSqlite)->Unit(benchmark::kMillisecond)->Iterations(1);

// The date range goes into conditions on the view's docdate column, instead of into function
// parameters.
void BM_CrossTableOverAView(benchmark::State& state) {
  Connection conn;
  conn.open(database().path);
  const QString source = QStringLiteral("v_lines");
  const QString conditions = QStringLiteral(" and docdate >= '2026-01-01' and docdate <= '2026-12-31'");
  int rows = 0;
  for (auto _ : state) {
    RecordSet months;
    conn.openInto(crossValuesSql(QStringLiteral("docmonth"), source, conditions), {}, months);
    QVariantList values;
    // The month texts become the values for the cross columns, in the order crossValuesSql returns
    // them.
    for (int r = 0; r < months.recordCount(); ++r) values << months.text(r, 0);
    const StatisticStatement s = buildStatisticStatement(source, conditions, items(), QStringLiteral("docmonth"), values);
    RecordSet result;
    conn.openInto(s.sql, {}, result);
    rows = result.recordCount();
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_CrossTableOverAView)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// Supplies main, which parses the benchmark flags and runs the three benchmarks in the order they
// were registered.
BENCHMARK_MAIN();
