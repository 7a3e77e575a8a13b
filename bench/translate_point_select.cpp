// A point select written in the legacy dialect (a #date# literal) and run through the
// connection, which translates it once and keeps the translation by text, against the same
// select already written for SQLite and sent straight to sqlite3 (prepare, step, finalize).
// The "NewText" pair sends a different key every time, so every legacy text is translated
// afresh: the cost of the translation itself. Compare each legacy figure with the native one
// of its pair.
#include "platform/db/connection.h"
#include "platform/db/sql/sql_translator.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include "platform/db/sqlite/sqlite_connection.h"
#include <sqlite3.h>

#include <string>
#include <vector>

using namespace quorin;

namespace {
constexpr int kRows = 100000;

struct Materials {
  QTemporaryDir dir;
  Connection conn;
  Materials() {
    conn.open(dir.filePath("mat.db"), Connection::OpenMode::Create);
    conn.executeScript(
        "create table mat (matcode varchar(20) collate nocase primary key, matname varchar(40) collate nocase,"
        " qty money, docdate datetime);"
        "with recursive r(i) as (select 1 union all select i+1 from r where i < 100000)"
        " insert into mat select printf('M%06d', i), '材料' || i, i % 97 * 1.5,"
        " printf('2009-%02d-%02d', i % 12 + 1, i % 28 + 1) from r;");
  }
};

Materials& db() {
  static Materials m;
  return m;
}

std::string nativeText(int key) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "select matname, qty from mat where matcode='M%06d' and docdate >= '2009-01-01'", key);
  return buf;
}

QString legacyText(int key) {
  return QString::asprintf("select matname, qty from mat where matcode='M%06d' and docdate >= #2009-1-1#", key);
}

int64_t readRow(sqlite3_stmt* st) {
  return sqlite3_column_bytes(st, 0) + int64_t(sqlite3_column_double(st, 1));
}

void BM_NativePointSelect(benchmark::State& state) {
  sqlite3* h = sqliteHandle(db().conn);
  const std::string sql = nativeText(54321);
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, sql.c_str(), int(sql.size()), &st, nullptr);
    int64_t sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) sum += readRow(st);
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_NativePointSelect);

void BM_LegacyPointSelect(benchmark::State& state) {
  const QString sql = legacyText(54321);
  for (auto _ : state) {
    Statement st = db().conn.prepare(sql);
    int64_t sum = 0;
    while (st.step()) sum += readRow(sqliteStatement(st));
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_LegacyPointSelect);

void BM_NativePointSelectNewText(benchmark::State& state) {
  sqlite3* h = sqliteHandle(db().conn);
  std::vector<std::string> texts;
  for (int k = 1; k <= kRows; ++k) texts.push_back(nativeText(k));
  size_t i = 0;
  for (auto _ : state) {
    const std::string& sql = texts[i++ % texts.size()];
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, sql.c_str(), int(sql.size()), &st, nullptr);
    int64_t sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) sum += readRow(st);
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_NativePointSelectNewText);

void BM_LegacyPointSelectNewText(benchmark::State& state) {
  std::vector<QString> texts;
  for (int k = 1; k <= kRows; ++k) texts.push_back(legacyText(k));
  size_t i = 0;
  for (auto _ : state) {
    Statement st = db().conn.prepare(texts[i++ % texts.size()]);
    int64_t sum = 0;
    while (st.step()) sum += readRow(sqliteStatement(st));
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_LegacyPointSelectNewText);

// One translation of a long statement (the period end's carry-forward insert), uncached.
void BM_TranslateLongStatement(benchmark::State& state) {
  const std::string sql =
      "insert into imatstbalance (periodid,stcode,matcode,cv1,cv2,cv3,cv4)  select '2009-02', "
      "stcode,matcode,cv1,cv2,cv3,cv4  from imatstbalance where periodid='2009-01' and STOCK<>0  and '2009-02' "
      "+stcode+matcode+cv1+cv2+cv3+cv4 not in  (select periodid+stcode+matcode+cv1+cv2+cv3+cv4 from "
      "imatstbalance) ";
  for (auto _ : state) benchmark::DoNotOptimize(translateSql(sql, nullptr));
}
BENCHMARK(BM_TranslateLongStatement);
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
