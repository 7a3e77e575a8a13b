#pragma once
// What every server database of the program holds before any schema script: the
// case-insensitive text type and the functions of the legacy dialects (db/postgres/support.sql).
#include "platform/db/connection.h"

namespace quorin {

// Installs (or renews) the support objects on a server database; nothing for a file. Safe to
// run again. DbError with the server's text when it cannot.
void prepareServerDatabase(Connection& conn);

}  // namespace quorin
