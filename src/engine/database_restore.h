#pragma once
// Putting a backup back. Nothing is replaced before the backup has proved sound: it is copied
// beside the target first, and that copy must pass the database's integrity check and hold
// the system's own tables. A database file that exists is replaced only when asked, only while
// nobody has it open (the file's own locks tell: every connection of the program keeps one),
// and only after a copy of it is kept beside it under a dated name; its content is then
// replaced in one journalled transaction, so a crash leaves the old database.
// A server database is filled by pg_restore from a dump (pg_dump's custom format), and only
// an empty one: a server database is dropped by its administrator, never by this program.
#include "platform/db/file_backup.h"

#include <QDateTime>
#include <QString>

namespace quorin {

struct RestoreOutcome {
  QString keptFile;  // the copy of the replaced database; empty when none was replaced
};

// Restores backup into target (a file path or a server URI). DbError when the backup is
// unsound or no Quorin database, when target exists and replace is false (existingDatabaseText),
// when target is in use (Reason::Busy), or when a step fails; target is then as it was.
RestoreOutcome restoreDatabase(const QString& backup, const QString& target, bool replace,
                               const CopyProgress& progress = {});

// Proves a backup file sound and a database of this program without putting it anywhere (a
// copy in a temporary folder is checked). DbError saying what is wrong.
void verifyBackupFile(const QString& backup);

// The refusal of an existing target.
QString existingDatabaseText(const QString& target);  // "数据库文件已存在：…"

// The name the replaced database is kept under: "NAME.before-restore-yyyyMMdd-HHmmss.db" beside it.
QString keptDatabaseName(const QString& target, const QDateTime& when);

}  // namespace quorin
