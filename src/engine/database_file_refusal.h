#pragma once
// A save over, or an import of, a database file this process uses (or its -wal, -shm or
// -journal) is refused before the file is opened: opening and closing it would drop the
// process's locks on the database (platform/db/open_database_files.h).
#include <QString>

namespace quorin {

class UserPort;

// True when path is such a file; the user has then been told why through port.
bool refuseDatabaseFile(UserPort& port, const QString& path);

}  // namespace quorin
