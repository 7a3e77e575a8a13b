#pragma once
// The one connection of a process to its database file. Statements arrive in the legacy
// dialects and are translated once (cached by text); `exec`, table-valued functions and
// `select … into` are served here. Every failure raises DbError with the database's text.
#include "platform/db/sql/sql_translator.h"
#include "platform/db/value.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace quorin {

class RecordSet;
class ProcedureCatalog;

// Named parameters, keyed without the leading ":" or "@".
using Params = QVariantMap;

// A prepared SQLite statement, reset and finalized by RAII.
class Statement {
 public:
  Statement() = default;
  Statement(sqlite3* db, sqlite3_stmt* st) : db_(db), st_(st) {}
  Statement(Statement&& o) noexcept { *this = std::move(o); }
  Statement& operator=(Statement&& o) noexcept;
  ~Statement();
  bool valid() const { return st_ != nullptr; }
  sqlite3_stmt* handle() const { return st_; }
  void bind(const Params& params);
  bool step();  // true while a row is ready; DbError on failure
  int columnCount() const;

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* st_ = nullptr;
};

class Connection {
 public:
  enum class OpenMode { ReadWrite, Create, ReadOnly };

  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // DbError when the file is missing (unless Create), unreadable or not a database.
  void open(const QString& path, OpenMode mode = OpenMode::ReadWrite);
  void close();
  bool isOpen() const { return db_ != nullptr; }
  QString path() const { return path_; }
  QString connectionString() const;  // as the provider reports it

  void beginTrans();
  void commitTrans();
  void rollbackTrans();
  bool inTransaction() const;
  // Runs work once what was written so far is for good: at once outside a transaction, else
  // when the outermost transaction commits; never when the level it was asked in rolls back.
  // Lets in-memory copies forget their written changes only when the database keeps them.
  void whenCommitted(std::function<void()> work);

  // Runs a statement that returns no rows; returns the rows it changed.
  int execute(const QString& legacySql, const Params& params = {});
  // Runs a statement and loads its rows into the record set (fields follow the statement).
  void openInto(const QString& legacySql, const Params& params, RecordSet& target);
  // First column of the first row; invalid QVariant when no row.
  QVariant scalar(const QString& legacySql, const Params& params = {});
  // Runs several statements separated by ";" (schema scripts): trusted text only.
  void executeScript(const QString& script);

  // Prepares a plain statement (no exec / select into) for callers that step it themselves.
  Statement prepare(const QString& legacySql);
  // Prepares SQLite text as it stands (no translation).
  Statement prepareNative(const std::string& sql);

  // The translation of a legacy statement (cached).
  const TranslatedStatement& translate(const QString& legacySql);
  ProcedureCatalog& procedures();
  // Forgets cached translations and re-reads the procedure catalogue.
  void reloadCatalog();

  int64_t lastInsertRowId() const;
  int changes() const;
  sqlite3* handle() const { return db_; }

  // The database's text of the last error on this connection.
  QString lastErrorText() const;

 private:
  friend class ProcedureRunner;
  void runSelectInto(const TranslatedStatement& t, const Params& params);
  void check(int rc, const char* what) const;

  sqlite3* db_ = nullptr;
  QString path_;
  int txDepth_ = 0;
  std::vector<std::vector<std::function<void()>>> onCommit_;  // per open level, innermost last
  std::unique_ptr<ProcedureCatalog> catalog_;
  QHash<QString, std::shared_ptr<TranslatedStatement>> translations_;
};

}  // namespace quorin
