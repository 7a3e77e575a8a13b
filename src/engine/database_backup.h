#pragma once
// A backup of the whole database. The embedded file is copied while other users go on working
// (SQLite's online backup, platform/db/file_backup.h); a server database is dumped by the
// server's own pg_dump in its custom format (the password, as for every connection, from
// PGPASSWORD, ~/.pgpass or a service file, never on a command line). Either is written under a
// passing name beside the target and renamed to it only when complete: a failure leaves no file.
#include "platform/db/file_backup.h"

#include <QString>

namespace quorin {

class Connection;

struct BackupOutcome {
  QString file;             // the backup written
  bool serverDump = false;  // written by pg_dump
};

// Backs the database of conn up into out. DbError when out exists (unless replace), is the
// database itself or one of its files, cannot be written, or the copy or dump fails or is
// stopped through progress (the embedded file only; a dump tells no progress).
BackupOutcome backupDatabase(Connection& conn, const QString& out, const CopyProgress& progress = {},
                             bool replace = false);

// A free name beside target for a file under way: "TARGET.WHAT-XXXXXX" (nothing is made there).
QString passingNameBeside(const QString& target, const QString& what);

// Moves the complete file from into its final name to; over an existing one only when replace.
// DbError with the system's reason when it cannot; from is then removed.
void moveIntoPlace(const QString& from, const QString& to, bool replace);

// The full path of a server program of PostgreSQL (pg_dump, pg_restore); DbError when the
// machine has none.
QString postgresProgram(const QString& name);

// Runs a PostgreSQL program with the arguments (no shell, no password among them) and waits
// for it; DbError with what it printed on standard error when it fails.
QString runPostgresProgram(const QString& name, const QStringList& arguments);

}  // namespace quorin
