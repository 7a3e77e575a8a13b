#pragma once
// A prepared SQLite statement, finalized by RAII.
#include "platform/db/statement.h"

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace quorin {

class SqliteLockWait;

class SqliteStatement : public StatementBackend {
 public:
  // wait: the connection's wait for other clients' locks, told when a step is over.
  SqliteStatement(sqlite3* db, sqlite3_stmt* st, std::shared_ptr<SqliteLockWait> wait = nullptr)
      : db_(db), st_(st), wait_(std::move(wait)) {}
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
  int stepOnce();
  [[noreturn]] void fail() const;
  sqlite3* db_;
  sqlite3_stmt* st_;
  std::shared_ptr<SqliteLockWait> wait_;
};

// The error of the handle's last failure: the database's text, or when another client held
// the file, what the wait came to in the user's words (lock_wait.h).
DbError sqliteError(sqlite3* db, const SqliteLockWait* wait = nullptr);
[[noreturn]] void throwSqliteError(sqlite3* db, const SqliteLockWait* wait = nullptr);

}  // namespace quorin
