#include "platform/db/server_database.h"

#include "platform/db/connection_backend.h"
#include "platform/db/sql/schema_script.h"

namespace quorin {

void prepareServerDatabase(Connection& conn) {
  // Plain PostgreSQL text (functions, DO blocks): run as it stands, not as a schema script.
  if (conn.isServer()) conn.backend()->executeScript(postgresSupportScript());
}

}  // namespace quorin
