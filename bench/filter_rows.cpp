// Filtering in-memory rows against SQLite running the same WHERE over the same rows in a
// table. A million rows of ten cells are built directly (no dataset around them); each
// benchmark counts the rows that pass. The run ends with the ratio SQLite time / filter
// time per expression: above 1 means the in-memory filter is faster.
#include "platform/db/datasets/filter_expression.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace quorin;

namespace {

// One flat row of ten cells per record, so the rows add up to ten million cells.
constexpr int kRows = 1'000'000;
constexpr int kCols = 10;

// The same filter text for both sides: the dataset filter and the SQLite WHERE.
const char* const kStatusFilter = "(docstatus = 2) or (docstatus = 3)";
// A starts-with match on treecontrol. Its first six digits take 9 values, so about one row in nine
// passes.
const char* const kPrefixFilter = "treecontrol like '000003%'";

// The column name, the dataset field type and the SQLite declared type.
struct Column {
  const char* name;
  FieldType type;
  const char* decl;
};
// flag is declared Boolean and bit, but its cells are built as integers 0 and 1.
const Column kColumns[kCols] = {
    {"id", FieldType::Integer, "integer"},    {"doccode", FieldType::Text, "varchar(20)"},
    {"docdate", FieldType::DateTime, "datetime"}, {"docstatus", FieldType::Integer, "int"},
    {"treecontrol", FieldType::Text, "varchar(60)"}, {"amount", FieldType::Float, "money"},
    {"qty", FieldType::Integer, "int"},       {"note", FieldType::Text, "varchar(100)"},
    {"maker", FieldType::Text, "varchar(20)"}, {"flag", FieldType::Boolean, "bit"},
};

// Builds the rows once. It holds the arena that owns the bytes of every text cell, the field list
// the filter compiles against, and an in-memory SQLite copy of the same rows.
struct Data {
  TextArena arena;
  std::vector<FieldDef> fields;
  std::vector<Cell> cells;  // kRows x kCols
  sqlite3* db = nullptr;

  // Copies the string into the arena and builds a text cell over that copy with its byte length,
  // so the cell stays valid as long as Data.
  Cell text(const std::string& s) { return Cell::text(arena.store(s), uint32_t(s.size())); }

  Data() {
    for (const Column& c : kColumns) {
      FieldDef f;
      f.name = QString::fromLatin1(c.name);
      f.type = c.type;
      f.declType = QString::fromLatin1(c.decl);
      fields.push_back(f);
    }
    cells.reserve(size_t(kRows) * kCols);
    uint32_t seed = 12345;
    // A deterministic generator with a fixed seed, so every run builds the same rows; each call
    // returns the top 24 bits of the 32-bit state.
    auto rnd = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFFFF; };
    char buf[64];
    for (int r = 0; r < kRows; ++r) {
      std::snprintf(buf, sizeof buf, "CG%08d", r);
      const std::string code = buf;
      // r = 0 gives 2024-01-01 and r = 13 gives 2024-02-14; the day stays in 1..28, so every date
      // is valid.
      std::snprintf(buf, sizeof buf, "2024-%02d-%02d", 1 + r % 12, 1 + r % 28);
      const std::string date = buf;
      // Two six-digit parts, such as 000003000017 for draws 3 and 17; the prefix filter tests the
      // first part.
      std::snprintf(buf, sizeof buf, "%06u%06u", 1 + rnd() % 9, 1 + rnd() % 50);
      const std::string tree = buf;
      const Cell row[kCols] = {
          Cell::integer(r + 1),
          text(code),
          text(date),
          Cell::integer(int64_t(rnd() % 6)),  // statuses 0..5: about a third pass
          text(tree),
          Cell::real(double(rnd() % 100000) / 100),
          Cell::integer(int64_t(rnd() % 500)),
          (r % 7 == 0) ? Cell::null() : text("note " + std::to_string(r % 1000)),
          text(r % 2 ? "张三" : "李四"),
          Cell::integer(r % 2),
      };
      // Appends the row's ten cells; the reserve above keeps this from reallocating.
      cells.insert(cells.end(), row, row + kCols);
    }
    fillSqlite();
  }

  ~Data() { sqlite3_close(db); }

  // Builds the create and insert text from kColumns, giving ten ? placeholders, and loads every
  // row in one transaction.
  void fillSqlite() {
    sqlite3_open(":memory:", &db);
    std::string create = "create table t (";
    std::string insert = "insert into t values (";
    for (int c = 0; c < kCols; ++c) {
      create += std::string(c ? ", " : "") + kColumns[c].name + " " + kColumns[c].decl;
      insert += c ? ", ?" : "?";
    }
    sqlite3_exec(db, (create + ")").c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &st, nullptr);
    for (int r = 0; r < kRows; ++r) {
      const Cell* row = &cells[size_t(r) * kCols];
      for (int c = 0; c < kCols; ++c) {
        const Cell& v = row[c];
        switch (v.kind) {
          case Cell::Null: sqlite3_bind_null(st, c + 1); break;
          case Cell::Int: sqlite3_bind_int64(st, c + 1, v.i); break;
          case Cell::Real: sqlite3_bind_double(st, c + 1, v.d); break;
          // SQLITE_STATIC makes no copy: the bytes belong to the arena, which outlives the insert.
          case Cell::Text: sqlite3_bind_text(st, c + 1, v.s, int(v.len), SQLITE_STATIC); break;
        }
      }
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
  }
};

Data& data() {
  static Data d;
  return d;
}

// Passes matches a pointer to each row's first cell and adds up its results.
int64_t filterCount(const FilterExpression& f, const std::vector<Cell>& cells) {
  int64_t n = 0;
  for (size_t r = 0; r < size_t(kRows); ++r) n += f.matches(&cells[r * kCols]);
  return n;
}

// count(*) yields one row; reset lets the same prepared statement run again on the next iteration.
int64_t sqliteCount(sqlite3_stmt* st) {
  sqlite3_step(st);
  const int64_t n = sqlite3_column_int64(st, 0);
  sqlite3_reset(st);
  return n;
}

void runFilter(benchmark::State& state, const char* where) {
  Data& d = data();
  // Compiled once outside the loop, so only the per-row matching is timed.
  const auto filter = FilterExpression::compile(QString::fromLatin1(where), d.fields);
  int64_t n = 0;
  for (auto _ : state) {
    n = filterCount(*filter, d.cells);
    benchmark::DoNotOptimize(n);
  }
  // The count from the last iteration; runSqlite reports the same counter for comparison.
  state.counters["matches"] = double(n);
  state.SetItemsProcessed(state.iterations() * kRows);
}

void runSqlite(benchmark::State& state, const char* where) {
  Data& d = data();
  sqlite3_stmt* st = nullptr;
  const std::string sql = std::string("select count(*) from t where ") + where;
  // A WHERE that SQLite cannot prepare skips the benchmark with SQLite's own message.
  if (sqlite3_prepare_v2(d.db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(d.db));
    return;
  }
  int64_t n = 0;
  for (auto _ : state) {
    n = sqliteCount(st);
    benchmark::DoNotOptimize(n);
  }
  sqlite3_finalize(st);
  // Both sides must agree, or the comparison means nothing.
  const auto filter = FilterExpression::compile(QString::fromLatin1(where), d.fields);
  // The filter count is taken after timing ends, so it adds nothing to SQLite's time.
  if (filterCount(*filter, d.cells) != n) state.SkipWithError("the filter and SQLite count different rows");
  state.counters["matches"] = double(n);
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_FilterStatus(benchmark::State& s) { runFilter(s, kStatusFilter); }
void BM_SqliteStatus(benchmark::State& s) { runSqlite(s, kStatusFilter); }
void BM_FilterPrefix(benchmark::State& s) { runFilter(s, kPrefixFilter); }
void BM_SqlitePrefix(benchmark::State& s) { runSqlite(s, kPrefixFilter); }
BENCHMARK(BM_FilterStatus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteStatus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterPrefix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqlitePrefix)->Unit(benchmark::kMillisecond);

// Console output plus the real time of each benchmark, for the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Records only successful per-iteration runs, keyed by benchmark name, so aggregate rows such as
  // means do not overwrite a time. The console output is passed on unchanged.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (!r.error_occurred && r.run_type == Run::RT_Iteration) times[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  // Adjusted real time per benchmark in each run's own unit; all four use milliseconds, so their
  // ratios compare like with like.
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* what : {"Status", "Prefix"}) {
    const auto filter = reporter.times.find(std::string("BM_Filter") + what);
    const auto sqlite = reporter.times.find(std::string("BM_Sqlite") + what);
    // A ratio is printed only when both sides ran and the filter time is above zero: SQLite at 120
    // ms against the filter at 40 ms prints 3.00.
    if (filter != reporter.times.end() && sqlite != reporter.times.end() && filter->second > 0)
      std::printf("ratio SQLite / filter, %s: %.2f\n", what, sqlite->second / filter->second);
  }
  benchmark::Shutdown();
  return 0;
}
