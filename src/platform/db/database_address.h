#pragma once
// Where a database is: a file path or a PostgreSQL address. A password never travels in an
// address of ours (libpq reads it from PGPASSWORD, ~/.pgpass or a service file), so an address
// that carries one is refused before anything connects, and every address the program shows
// (errors, captions) passes through maskedAddress first.
#include <QString>

namespace quorin {

// The address with every password in it replaced by "***": the userinfo of a URI
// ("postgresql://user:***@host"), a password query parameter ("?password=***") and the
// password of a key=value connection string ("password=***"). Other text is unchanged.
QString maskedAddress(const QString& address);

// True when the address carries a password in any of those forms (an empty one included).
bool addressCarriesPassword(const QString& address);

// The refusal for such an address.
QString passwordInAddressMessage();

// A server URI with its scheme in lower case, as libpq recognises it ("POSTGRESQL://…" is the
// same address as "postgresql://…" to us, but libpq would read it as key=value text).
QString normalizedServerUri(const QString& uri);

}  // namespace quorin
