#pragma once
// The database files this process has open. SQLite's locks on a file are POSIX record locks,
// and those belong to the process: closing any descriptor of the file (or of its -wal, -shm
// or -journal) drops every lock SQLite holds on it, so another user then takes the file as
// unused, checkpoints and removes the log this process still writes to, and commits are
// lost. Whatever would open a file for its own reasons (a save, an import, a file dialog
// looking into a file) asks here first and leaves these files alone.
#include <QString>

namespace quorin {

// Called by the file backend when it opens and closes a database file (counted: one file
// may be open more than once).
void noteDatabaseFileOpened(const QString& path);
void noteDatabaseFileClosed(const QString& path);

// True when path names a database file open in this process or one of its -wal, -shm and
// -journal files, under any name (a symbolic or hard link included). The path need not exist.
bool isOpenDatabaseFile(const QString& path);

// What the user is told when a save or an import names such a file.
QString openDatabaseFileRefusal(const QString& path);

}  // namespace quorin
