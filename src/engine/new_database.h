#pragma once
// A new database file: the system schema and, when asked, the demo business. quorin-tool init
// and the program's first start both create databases through this one routine.
#include <QString>

namespace quorin {

enum class DatabaseContent { Empty, Demo };

// Creates the file with the system schema (and the demo business for Demo); admin's password
// is set to the hash of adminPassword. Never replaces a file: DbError when path exists, and
// DbError with the database's text when it cannot be written, leaving no file behind. The file is
// built under a passing name (PATH.creating-XXXXXX) and renamed to path only when complete.
// A PostgreSQL URI fills that (existing, empty) server database instead, in one transaction:
// DbError when it already holds a table, and nothing written when any statement fails.
void createDatabase(const QString& path, DatabaseContent content, const QString& adminPassword = QString());

class Connection;

// The tables a server database holds in its schema (0: empty, ready for init or copy).
qint64 serverTableCount(Connection& conn);

// Removes a database file and the journal and shared-memory files beside it.
void removeDatabaseFiles(const QString& path);

// Whether a database name is a server's URI (postgresql://…) rather than a file path.
bool isServerUri(const QString& path);

}  // namespace quorin
