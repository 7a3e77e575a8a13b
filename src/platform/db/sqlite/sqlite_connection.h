#pragma once
// The embedded database: one SQLite file beside the program. Only the platform includes
// this, and the tests and benchmarks that measure against SQLite's own C API.
#include "platform/db/connection.h"
#include "platform/db/connection_backend.h"

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace quorin {

class SqliteLockWait;

// DbError when the file is missing (unless Create), unreadable or not a database.
std::unique_ptr<ConnectionBackend> openSqlite(const QString& path, Connection::OpenMode mode);

// SQLite's own handles behind a connection or statement of the embedded database; nullptr
// for the server.
sqlite3* sqliteHandle(const Connection& conn);
// How the connection waits for other clients (sqlite_lock_wait.h); nullptr for the server.
SqliteLockWait* sqliteLockWait(const Connection& conn);
sqlite3_stmt* sqliteStatement(const Statement& st);

}  // namespace quorin
