#pragma once
// The one connection of a process to its database: the embedded file, or a PostgreSQL
// server named by a URI. Statements arrive in the legacy dialects and are translated once
// (cached by text); `exec`, table-valued functions and `select … into` are served here.
// Every failure raises DbError with the database's text. The database itself lives behind
// ConnectionBackend; nothing above the platform sees which one it is, beyond kind().
#include "platform/db/sql/sql_translator.h"
#include "platform/db/statement.h"
#include "platform/db/value.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <string>

namespace quorin {

class RecordSet;
class ProcedureCatalog;
class ConnectionBackend;

enum class DatabaseKind { SQLite, PostgreSQL };

// True when location names a PostgreSQL server ("postgresql://…" or "postgres://…")
// rather than a database file.
bool isServerLocation(const QString& location);

class Connection {
 public:
  enum class OpenMode { ReadWrite, Create, ReadOnly };

  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // A file path, or a PostgreSQL URI (postgresql://USER@HOST[:PORT]/NAME; the password comes
  // from PGPASSWORD, ~/.pgpass or a service file, never from the URI we are given). DbError
  // when the file is missing (unless Create), unreadable or not a database, or when the
  // server refuses the connection.
  void open(const QString& location, OpenMode mode = OpenMode::ReadWrite);
  void close();
  bool isOpen() const { return backend_ != nullptr; }
  QString path() const { return path_; }
  DatabaseKind kind() const;
  bool isServer() const;
  QString connectionString() const;  // as the provider reports it

  void beginTrans();
  void commitTrans();
  void rollbackTrans();
  bool inTransaction() const;
  int transactionDepth() const { return txDepth_; }
  // Runs work once what was written so far is for good: at once outside a transaction, else
  // when the outermost transaction commits; never when the level it was asked in rolls back.
  // Lets in-memory copies forget their written changes only when the database keeps them.
  void whenCommitted(std::function<void()> work);
  // Waits for the named lock and holds it until the outermost transaction ends. Work that
  // writes shared rows in no fixed order (posting to balances) takes it first, so on the
  // server such transactions queue one behind the other instead of deadlocking and failing
  // on each other's inserts. On the file every write transaction already queues for the
  // file's write lock, so there it costs nothing. DbError outside a transaction.
  void holdLockUntilCommit(const QString& lockName);

  // Runs a statement that returns no rows; returns the rows it changed.
  int execute(const QString& legacySql, const Params& params = {});
  // Runs a statement and loads its rows into the record set (fields follow the statement).
  void openInto(const QString& legacySql, const Params& params, RecordSet& target);
  // First column of the first row; invalid QVariant when no row.
  QVariant scalar(const QString& legacySql, const Params& params = {});
  // Runs several statements separated by ";" (schema scripts, fixtures): trusted text only,
  // written in the embedded database's style and rewritten for a server.
  void executeScript(const QString& script);

  // Prepares a plain statement (no exec / select into) for callers that step it themselves.
  Statement prepare(const QString& legacySql);
  // Prepares the program's own fixed text, written as the embedded database reads it (no
  // legacy forms); the server gets it through the dialect layer.
  Statement prepareNative(const std::string& sql);
  // Prepares a translation (translate()) of a plain statement.
  Statement prepareTranslated(const TranslatedStatement& t);
  // The dialect statements are written in for this database.
  SqlDialect dialect() const;

  // The translation of a legacy statement (cached).
  const TranslatedStatement& translate(const QString& legacySql);
  ProcedureCatalog& procedures();
  // Forgets cached translations and re-reads the procedure catalogue.
  void reloadCatalog();

  int64_t lastInsertRowId() const;
  int changes() const;
  int64_t totalChanges() const;
  bool tableExists(const QString& name);  // a table or view of that name, case ignored
  bool isView(const QString& name);
  // Calls keepAlive now and then while long statements run (empty: stop).
  void setProgressHandler(std::function<void()> keepAlive);
  // The database's text of the last error on this connection.
  QString lastErrorText() const;

  // For the platform's backends and their tests: the object behind this connection.
  ConnectionBackend* backend() const { return backend_.get(); }

 private:
  friend class ProcedureRunner;
  void runSelectInto(const TranslatedStatement& t, const Params& params);
  ConnectionBackend& live() const;

  std::unique_ptr<ConnectionBackend> backend_;
  QString path_;
  int txDepth_ = 0;
  std::vector<std::vector<std::function<void()>>> onCommit_;  // per open level, innermost last
  std::unique_ptr<ProcedureCatalog> catalog_;
  QHash<QString, std::shared_ptr<TranslatedStatement>> translations_;
};

}  // namespace quorin
