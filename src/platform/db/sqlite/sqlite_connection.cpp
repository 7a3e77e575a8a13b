/*
 * Wraps one SQLite handle as the platform's connection backend. openSqlite checks the file, opens
 * it in multi-thread mode and sets a busy timeout. It then registers the legacy functions, reads
 * the schema to prove the file is a database, and switches writable files to write-ahead logging.
 * The connection owns the handle and closes it on destruction, noting the file name as open for
 * its lifetime. prepare accepts exactly one statement, splitStatements cuts scripts with SQLite's
 * own parser, and lock conflicts become DbError with reason Busy.
 */
#include "platform/db/sqlite/sqlite_connection.h"

#include "platform/db/db_error.h"
#include "platform/db/open_database_files.h"
#include "platform/db/sql/legacy_functions.h"
#include "platform/db/sqlite/sqlite_statement.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace quorin {

namespace {
constexpr int kBusyTimeoutMs = 30000;   // other users may hold the file for a moment
// SQLite's virtual machine operations between two progress calls: a few milliseconds of work.
constexpr int kOperationsPerCall = 20000;

class SqliteConnection : public ConnectionBackend {
 public:
  SqliteConnection(sqlite3* db, QString path) : db_(db), path_(std::move(path)) {
    // Known to the rest of the process, so nothing in it opens the file behind our locks.
    const char* file = sqlite3_db_filename(db_, "main");
    if (file != nullptr && *file != '\0') {
      file_ = QString::fromUtf8(file);
      noteDatabaseFileOpened(file_);
    }
  }
  ~SqliteConnection() override {
    sqlite3_close_v2(db_);
    if (!file_.isEmpty()) noteDatabaseFileClosed(file_);
  }

  sqlite3* handle() const { return db_; }

  DatabaseKind kind() const override { return DatabaseKind::SQLite; }
  QString connectionString() const override {
    return QStringLiteral("Provider=SQLite;Data Source=%1").arg(path_);
  }

  void executeScript(const QString& script) override {
    char* err = nullptr;
    int rc = sqlite3_exec(db_, script.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
      QString text = QString::fromUtf8(err ? err : sqlite3_errmsg(db_));
      sqlite3_free(err);
      // Masking reduces an extended result code to its primary one, so busy and locked variants
      // are classified alike.
      const int code = rc & 0xff;
      throw DbError(text, code == SQLITE_BUSY || code == SQLITE_LOCKED ? DbError::Reason::Busy : DbError::Reason::Other);
    }
  }

  std::unique_ptr<StatementBackend> prepare(const std::string& sql, const std::vector<std::string>*) override {
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), int(sql.size()), &st, &tail);
    if (rc != SQLITE_OK) throwSqliteError(db_);
    // Wrapped before the tail check, so a refusal below still finalizes the prepared statement
    // through the wrapper.
    auto out = std::make_unique<SqliteStatement>(db_, st);
    // One statement per call: a second one after the first is refused, never run.
    for (const char* p = tail; p && *p; ++p) {
      // Only separators may follow: "select 1; " passes, while "select 1; select 2" throws.
      if (*p == ';' || *p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') continue;
      throw DbError(QStringLiteral("一次只能执行一条语句"));
    }
    // st stays null when the text held only blanks or comments.
    if (!st) throw DbError(QStringLiteral("语句是空的"));
    return out;
  }

  // SQLite's own tokenizer splits it (the tail of each prepare), so texts holding ";" are safe.
  std::vector<std::string> splitStatements(const std::string& body) override {
    std::vector<std::string> out;
    const char* sql = body.c_str();
    while (sql && *sql) {
      sqlite3_stmt* raw = nullptr;
      const char* tail = nullptr;
      if (sqlite3_prepare_v2(db_, sql, -1, &raw, &tail) != SQLITE_OK) throwSqliteError(db_);
      // A run holding only blanks or comments prepares to null and is dropped. Each kept piece
      // runs from the current position up to the tail, so it carries its leading blanks and its
      // ";".
      if (raw) out.emplace_back(sql, size_t(tail - sql));
      sqlite3_finalize(raw);
      sql = tail;
    }
    return out;
  }

  // "begin immediate" takes the write lock at once, so any wait for other writers happens here
  // under the busy timeout.
  void beginTransaction() override { executeScript(QStringLiteral("begin immediate")); }
  bool inTransaction() const override { return !sqlite3_get_autocommit(db_); }
  int64_t lastInsertRowId() const override { return sqlite3_last_insert_rowid(db_); }
  int changes() const override { return sqlite3_changes(db_); }
  int64_t totalChanges() const override { return sqlite3_total_changes64(db_); }
  QString lastErrorText() const override { return QString::fromUtf8(sqlite3_errmsg(db_)); }

  bool tableExists(const QString& name) override { return !typeOf(name).isEmpty(); }
  bool isView(const QString& name) override { return typeOf(name) == QLatin1String("view"); }

  void setProgressHandler(std::function<void()> keepAlive) override {
    keepAlive_ = std::move(keepAlive);
    if (keepAlive_) {
      // Passing this lets the static callKeepAlive reach keepAlive_ about every kOperationsPerCall
      // virtual-machine steps.
      sqlite3_progress_handler(db_, kOperationsPerCall, &SqliteConnection::callKeepAlive, this);
    } else {
      sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    }
  }

  QString newColumnType(const FieldDef& f) const override {
    QString decl = f.declType;
    if (decl.isEmpty()) {
      switch (f.type) {
        case FieldType::Integer: decl = QStringLiteral("INTEGER"); break;
        case FieldType::Float: decl = QStringLiteral("REAL"); break;
        case FieldType::Blob: decl = QStringLiteral("BLOB"); break;
        default: decl = QStringLiteral("TEXT"); break;
      }
    }
    // A Text field declared "VARCHAR(20)" becomes "VARCHAR(20) COLLATE NOCASE", so comparisons on
    // it ignore case.
    if (f.type == FieldType::Text || f.type == FieldType::DateTime) decl += QStringLiteral(" COLLATE NOCASE");
    return decl;
  }

 private:
  static int callKeepAlive(void* self) {
    static_cast<SqliteConnection*>(self)->keepAlive_();
    return 0;  // never interrupts the statement
  }

  QString typeOf(const QString& name) {
    sqlite3_stmt* raw = nullptr;
    // The name match ignores case, and indexes and triggers never count. The result is the
    // lower-case type, or empty when nothing matches.
    if (sqlite3_prepare_v2(db_, "select type from sqlite_master where type in ('table','view') and name=?1 collate nocase",
                           -1, &raw, nullptr) != SQLITE_OK)
      throwSqliteError(db_);
    // owned finalizes raw on every exit, including a throw from step.
    SqliteStatement owned(db_, raw);
    owned.bindText(1, name.toUtf8().toStdString());
    if (!owned.step()) return QString();
    const std::string_view type = owned.columnText(0);
    return QString::fromUtf8(type.data(), qsizetype(type.size())).toLower();
  }

  sqlite3* db_;
  QString path_;
  QString file_;  // the file as SQLite opened it; empty for a database in memory
  std::function<void()> keepAlive_;
};
}  // namespace

std::unique_ptr<ConnectionBackend> openSqlite(const QString& path, Connection::OpenMode mode) {
  // Gives a message naming the path before SQLite is asked; ":memory:" has no file, and Create may
  // make one.
  if (mode != Connection::OpenMode::Create && path != QLatin1String(":memory:")) {
    QFileInfo fi(path);
    if (!fi.exists()) throw DbError(QStringLiteral("数据库文件不存在: %1").arg(path));
    if (!fi.isReadable()) throw DbError(QStringLiteral("数据库文件不能读取: %1").arg(path));
  }
  int flags = mode == Connection::OpenMode::ReadOnly ? SQLITE_OPEN_READONLY
              : mode == Connection::OpenMode::Create ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                                                     : SQLITE_OPEN_READWRITE;
  sqlite3* db = nullptr;
  // With NOMUTEX, the handle must not be used from two threads at once.
  int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // db can be set even on failure and must still be closed; sqlite3_close accepts null.
    QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("无法打开数据库");
    sqlite3_close(db);
    throw DbError(QStringLiteral("%1: %2").arg(text, path));
  }
  // Made before the remaining setup, so any throw below closes the handle through the destructor.
  auto conn = std::make_unique<SqliteConnection>(db, path);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // Primary result codes only, so sqlite3_errcode compares directly against SQLITE_BUSY elsewhere.
  sqlite3_extended_result_codes(db, 0);
  registerLegacyFunctions(db);
  // Reading the schema proves the file is a database (a text file opens "successfully").
  char* err = nullptr;
  rc = sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    QString text = QString::fromUtf8(err ? err : sqlite3_errmsg(db));
    sqlite3_free(err);
    throw DbError(QStringLiteral("%1: %2").arg(text, path));
  }
  // Write-ahead logging: readers never wait for a writer, and a commit costs one sync of the
  // log instead of two of the database.
  if (mode != Connection::OpenMode::ReadOnly && path != QLatin1String(":memory:")) {
    conn->executeScript(QStringLiteral("pragma journal_mode=wal; pragma synchronous=normal"));
  }
  return conn;
}

sqlite3* sqliteHandle(const Connection& conn) {
  auto* b = dynamic_cast<SqliteConnection*>(conn.backend());
  // Null when the backend is not SQLite.
  return b ? b->handle() : nullptr;
}

sqlite3_stmt* sqliteStatement(const Statement& st) {
  auto* b = dynamic_cast<SqliteStatement*>(st.backend());
  return b ? b->handle() : nullptr;
}

}  // namespace quorin
