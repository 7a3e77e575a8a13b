#pragma once
// A prepared SQLite statement, finalized by RAII.
#include "platform/db/statement.h"

struct sqlite3;
struct sqlite3_stmt;

namespace quorin {

class SqliteStatement : public StatementBackend {
 public:
  SqliteStatement(sqlite3* db, sqlite3_stmt* st) : db_(db), st_(st) {}
  ~SqliteStatement() override;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  sqlite3_stmt* handle() const { return st_; }

  int parameterCount() const override;
  QString parameterName(int i) const override;
  void bindNull(int i) override;
  void bindInt64(int i, int64_t v) override;
  void bindDouble(int i, double v) override;
  void bindText(int i, std::string_view utf8) override;
  void bindBlob(int i, const QByteArray& bytes) override;
  void reset() override;
  void clearBindings() override;
  bool step() override;
  int columnCount() const override;
  QString columnName(int i) const override;
  ValueType columnType(int i) const override;
  int64_t columnInt64(int i) const override;
  double columnDouble(int i) const override;
  std::string_view columnText(int i) const override;
  bool readOnly() const override;
  void loadInto(RecordSet& target) override;

 private:
  [[noreturn]] void fail() const;
  sqlite3* db_;
  sqlite3_stmt* st_;
};

// DbError with the database's text of its last error, marked busy when the file was locked.
[[noreturn]] void throwSqliteError(sqlite3* db);

}  // namespace quorin
