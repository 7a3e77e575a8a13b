// Fuzz target: the SQL functions of the legacy dialects (dates, numbers, texts, conversions)
// as a statement runs them: the input is the column list of a SELECT over a small table,
// translated and run on an in-memory database. Only reading is authorised, every statement
// is stopped after a bounded amount of work, and results are bounded in size; a function
// must give a value, NULL or an error, never undefined arithmetic or a hang.
#include "platform/db/db_error.h"
#include "platform/db/sql/legacy_functions.h"
#include "platform/db/sql/sql_translator.h"

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <string>

using namespace quorin;

namespace {
int readOnly(void*, int action, const char*, const char*, const char*, const char*) {
  switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE: return SQLITE_OK;
    default: return SQLITE_DENY;
  }
}

int stopLongWork(void* steps) { return ++*static_cast<int*>(steps) > 2000; }

struct Database {
  sqlite3* db = nullptr;
  int steps = 0;
  Database() {
    sqlite3_open(":memory:", &db);
    registerLegacyFunctions(db);
    sqlite3_exec(db,
                 "create table items (code text collate nocase, qty money, price real, docdate text, memo text);"
                 "insert into items values ('A1', 3, 2.5, '2009-01-05', null);"
                 "insert into items values ('B2', -9223372036854775808, 1e308, '9999-12-31 23:59:59', '');",
                 nullptr, nullptr, nullptr);
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 20000000);
    sqlite3_set_authorizer(db, readOnly, nullptr);
    sqlite3_progress_handler(db, 1000, stopLongWork, &steps);
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Database d;
  if (size > 4000) return 0;
  const std::string statement = "select " + std::string(reinterpret_cast<const char*>(data), size) + " from items";
  std::string sql;
  try {
    const TranslatedStatement t = translateSql(statement, nullptr);
    if (t.kind != TranslatedStatement::Kind::Plain) return 0;
    sql = t.sql;
  } catch (const DbError&) {
    return 0;
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(d.db, sql.c_str(), int(sql.size()), &st, nullptr) != SQLITE_OK) return 0;
  d.steps = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int i = 0; i < sqlite3_column_count(st); ++i) (void)sqlite3_column_text(st, i);
  }
  sqlite3_finalize(st);
  return 0;
}
