#pragma once
// The server: a PostgreSQL database reached through libpq. Only the platform includes this,
// and the tests of the server connection itself.
#include "platform/db/connection_backend.h"

#include <memory>

namespace quorin {

// uri: postgresql://USER@HOST[:PORT]/NAME, or postgres://, the scheme in any case (libpq reads it; a socket folder may stand for the
// host, percent-encoded). The password comes from libpq's own mechanisms (PGPASSWORD,
// ~/.pgpass, a service file); a URI that carries one is refused, so it never reaches a
// command line, a settings file or a log of ours. DbError with the server's text when the
// connection is refused.
// readOnly: every transaction of the session is read-only.
std::unique_ptr<ConnectionBackend> openPostgres(const QString& uri, bool readOnly = false);

}  // namespace quorin
