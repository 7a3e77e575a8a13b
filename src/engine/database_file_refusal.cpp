/*
 * Refuses, with a warning through the port, any path this process holds open as a database.
 */
#include "engine/database_file_refusal.h"

#include "engine/user_port.h"
#include "platform/db/open_database_files.h"

namespace quorin {

bool refuseDatabaseFile(UserPort& port, const QString& path) {
  if (!isOpenDatabaseFile(path)) return false;
  port.warning(openDatabaseFileRefusal(path));
  return true;
}

}  // namespace quorin
