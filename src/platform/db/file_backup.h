#pragma once
// Copies of the embedded database made with SQLite's online backup API, the file's own
// integrity check, and a database file held for this process alone while its content is
// replaced. Every copy is one self-contained file (rollback journal, no -wal beside it), so it
// can be carried away as it is; the program puts it back into write-ahead logging when it
// opens it.
#include <QString>
#include <QStringList>
#include <functional>

struct sqlite3;

namespace quorin {

class Connection;

// Told the pages copied so far and the pages in all; false stops the copy (it then fails).
using CopyProgress = std::function<bool(int copied, int total)>;

// The text of a copy the user stopped.
QString copyCancelledText();  // "已取消复制，没有留下文件。"

// Writes a consistent copy of the open embedded database into the new file target while other
// users go on writing: the pages go over a batch at a time inside one read transaction of
// source, so the copy is the database as it stood when the copy began, and writers (write-ahead
// log) never wait for it. DbError when target exists, cannot be written, or the copy fails or is
// stopped; target is then removed.
void copyOpenDatabase(Connection& source, const QString& target, const CopyProgress& progress = {});

// The same from a database file this process does not hold open, read without changing it.
// DbError when source is missing or no database.
void copyDatabaseFile(const QString& source, const QString& target, const CopyProgress& progress = {});

// What PRAGMA integrity_check and PRAGMA foreign_key_check find wrong in the embedded database,
// one line each; empty when the file is sound (and for a server database, which keeps its own).
QStringList fileIntegrityProblems(Connection& conn);

// A database file nobody else has open, held so until the object goes: no other connection,
// of this process or another, can read or write it meanwhile.
class ExclusiveDatabaseFile {
 public:
  // DbError (Reason::Busy, inUseText()) when another connection has the file open, and DbError
  // when it is missing or no database. A write-ahead log beside the file is first written into
  // it, so the file alone holds everything.
  explicit ExclusiveDatabaseFile(const QString& path);
  ~ExclusiveDatabaseFile();
  ExclusiveDatabaseFile(const ExclusiveDatabaseFile&) = delete;
  ExclusiveDatabaseFile& operator=(const ExclusiveDatabaseFile&) = delete;

  // A copy into the new file target, as copyOpenDatabase.
  void copyTo(const QString& target, const CopyProgress& progress = {});
  // Replaces the whole content with that of the database file source, in one transaction of
  // the file's rollback journal: a failure or a crash leaves the old content.
  void replaceWith(const QString& source);

  static QString inUseText(const QString& path);  // "数据库文件“…”正在被使用：…"

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace quorin
