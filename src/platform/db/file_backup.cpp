#include "platform/db/file_backup.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/sqlite/sqlite_connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <sqlite3.h>

namespace quorin {

namespace {
// A batch of pages per step (1 MiB at the usual page size): progress is told between batches.
constexpr int kPagesPerStep = 256;
// How long a step may keep finding the source locked (a writer's commit on a file in rollback
// journal mode) before the copy gives up.
constexpr int kBusyRetries = 1500;
constexpr int kBusyPauseMs = 20;

QString nativeName(const QString& path) { return QDir::toNativeSeparators(path); }

DbError handleError(sqlite3* db, const QString& context) {
  const QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
  const int code = db ? sqlite3_errcode(db) & 0xff : SQLITE_NOMEM;
  return DbError(context + QStringLiteral("：") + text,
                 code == SQLITE_BUSY || code == SQLITE_LOCKED ? DbError::Reason::Busy : DbError::Reason::Other);
}

void run(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
    throw handleError(db, QString::fromUtf8(sql));
}

// A handle of our own on a database file, closed when it goes.
class OwnHandle {
 public:
  OwnHandle(const QString& path, int flags) {
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
      const DbError e = handleError(db_, nativeName(path));
      close();
      throw e;
    }
  }
  ~OwnHandle() { close(); }
  OwnHandle(const OwnHandle&) = delete;
  OwnHandle& operator=(const OwnHandle&) = delete;
  sqlite3* get() const { return db_; }
  sqlite3* release() {
    sqlite3* db = db_;
    db_ = nullptr;
    return db;
  }
  void close() {
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
};

void removeWithCompanions(const QString& path) {
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) QFile::remove(path + QLatin1String(suffix));
}

// Proves the file is a database (opening alone does not read it).
void readSchema(sqlite3* db, const QString& path) {
  if (sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
    throw handleError(db, nativeName(path));
}

// Runs the backup of src's main database into dst to the end.
void backupInto(sqlite3* dst, sqlite3* src, const CopyProgress& progress, int pagesPerStep) {
  sqlite3_backup* backup = sqlite3_backup_init(dst, "main", src, "main");
  if (backup == nullptr) throw handleError(dst, QStringLiteral("backup"));
  int rc = SQLITE_OK;
  int busy = 0;
  bool stopped = false;
  while (true) {
    rc = sqlite3_backup_step(backup, pagesPerStep);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
      if (++busy > kBusyRetries) break;
      QThread::msleep(kBusyPauseMs);
      continue;
    }
    if (rc != SQLITE_OK && rc != SQLITE_DONE) break;
    const int total = sqlite3_backup_pagecount(backup);
    if (progress && !progress(total - sqlite3_backup_remaining(backup), total)) {
      stopped = true;
      break;
    }
    if (rc == SQLITE_DONE) break;
  }
  const int finished = sqlite3_backup_finish(backup);
  if (stopped) throw DbError(copyCancelledText());
  if (rc != SQLITE_DONE || finished != SQLITE_OK) {
    const int code = rc != SQLITE_DONE ? rc : finished;
    throw DbError(QStringLiteral("backup: ") + QString::fromUtf8(sqlite3_errstr(code)),
                  code == SQLITE_BUSY || code == SQLITE_LOCKED ? DbError::Reason::Busy : DbError::Reason::Other);
  }
}

// A new file target holding a copy of src's main database, in rollback journal mode.
void copyInto(sqlite3* src, const QString& target, const CopyProgress& progress) {
  // The name is claimed first: a file that appears meanwhile is never written over.
  QFile claim(target);
  if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly))
    throw DbError(QFileInfo::exists(target) ? QStringLiteral("文件已存在：") + nativeName(target)
                                            : QStringLiteral("无法写入文件：") + nativeName(target) +
                                                  QStringLiteral("（") + claim.errorString() + QStringLiteral("）"));
  claim.close();
  try {
    OwnHandle dst(target, SQLITE_OPEN_READWRITE);
    backupInto(dst.get(), src, progress, kPagesPerStep);
    // The copy takes over the source's log mode; a copy is one file.
    run(dst.get(), "pragma journal_mode=delete");
  } catch (...) {
    removeWithCompanions(target);
    throw;
  }
}

}  // namespace

QString copyCancelledText() { return QStringLiteral("已取消复制，没有留下文件。"); }

void copyOpenDatabase(Connection& source, const QString& target, const CopyProgress& progress) {
  sqlite3* src = sqliteHandle(source);
  if (src == nullptr) throw DbError(QStringLiteral("只有数据库文件能这样复制"));
  // One read transaction over every step: the copy is one moment of the database, and other
  // connections' commits during it neither restart it nor wait for it.
  const bool ownTransaction = sqlite3_get_autocommit(src) != 0;
  if (ownTransaction) {
    run(src, "begin");
    try {
      run(src, "select count(*) from sqlite_master");
    } catch (...) {
      sqlite3_exec(src, "rollback", nullptr, nullptr, nullptr);
      throw;
    }
  }
  try {
    copyInto(src, target, progress);
  } catch (...) {
    if (ownTransaction) sqlite3_exec(src, "rollback", nullptr, nullptr, nullptr);
    throw;
  }
  if (ownTransaction) sqlite3_exec(src, "rollback", nullptr, nullptr, nullptr);  // it only read
}

void copyDatabaseFile(const QString& source, const QString& target, const CopyProgress& progress) {
  if (!QFileInfo(source).isFile()) throw DbError(QStringLiteral("文件不存在：") + nativeName(source));
  OwnHandle src(source, SQLITE_OPEN_READONLY);
  readSchema(src.get(), source);
  run(src.get(), "begin");
  run(src.get(), "select count(*) from sqlite_master");
  copyInto(src.get(), target, progress);
}

QStringList fileIntegrityProblems(Connection& conn) {
  sqlite3* db = sqliteHandle(conn);
  if (db == nullptr) return {};
  QStringList problems;
  auto collect = [&](const char* sql, auto line) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
      problems << handleError(db, QString::fromUtf8(sql)).text();
      return;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) line(st);
    if (rc != SQLITE_DONE) problems << handleError(db, QString::fromUtf8(sql)).text();
    sqlite3_finalize(st);
  };
  auto text = [](sqlite3_stmt* st, int i) {
    const unsigned char* t = sqlite3_column_text(st, i);
    return t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString();
  };
  collect("pragma integrity_check", [&](sqlite3_stmt* st) {
    const QString line = text(st, 0);
    if (line != QLatin1String("ok")) problems << line;
  });
  collect("pragma foreign_key_check", [&](sqlite3_stmt* st) {
    problems << QStringLiteral("外键不符：表 %1 第 %2 行引用的 %3 中没有对应的行")
                    .arg(text(st, 0), text(st, 1), text(st, 2));
  });
  return problems;
}

ExclusiveDatabaseFile::ExclusiveDatabaseFile(const QString& path) {
  if (!QFileInfo(path).isFile()) throw DbError(QStringLiteral("数据库文件不存在: %1").arg(nativeName(path)));
  OwnHandle db(path, SQLITE_OPEN_READWRITE);
  sqlite3_busy_timeout(db.get(), 0);
  try {
    // Leaving write-ahead logging needs the file alone: it fails at once while anybody (whose
    // connection keeps a shared lock as long as it is open) uses it. Then the exclusive lock
    // is taken, and the exclusive locking mode keeps it until we close.
    run(db.get(), "pragma locking_mode=exclusive");
    run(db.get(), "pragma journal_mode=delete");
    run(db.get(), "begin exclusive");
    run(db.get(), "commit");
  } catch (const DbError& e) {
    if (e.reason() == DbError::Reason::Busy) throw DbError(inUseText(path), DbError::Reason::Busy);
    throw;
  }
  db_ = db.release();
}

ExclusiveDatabaseFile::~ExclusiveDatabaseFile() { sqlite3_close_v2(db_); }

void ExclusiveDatabaseFile::copyTo(const QString& target, const CopyProgress& progress) {
  copyInto(db_, target, progress);
}

void ExclusiveDatabaseFile::replaceWith(const QString& source) {
  OwnHandle src(source, SQLITE_OPEN_READONLY);
  readSchema(src.get(), source);
  // All pages in one step: one write transaction of this file, journalled.
  backupInto(db_, src.get(), {}, -1);
}

QString ExclusiveDatabaseFile::inUseText(const QString& path) {
  return QStringLiteral("数据库文件“%1”正在被使用。请先让所有用户退出本程序，再恢复。").arg(nativeName(path));
}

}  // namespace quorin
