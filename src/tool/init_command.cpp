// quorin-tool init: a new database with the system schema and, with --demo, the demo business.
#include "engine/new_database.h"
#include "platform/db/database_address.h"
#include "platform/db/db_error.h"
#include "tool/commands.h"

#include <QFileInfo>
#include <cstdio>

namespace quorin {

int runInitCommand(const QStringList& args) {
  QString file, adminPassword;
  bool demo = false, force = false;
  // The first non-option argument is the file. A second one, an unknown "--" option or a final
  // --admin-password with no value all end with exit 2.
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QLatin1String("--demo")) demo = true;
    else if (a == QLatin1String("--force")) force = true;
    else if (a == QLatin1String("--admin-password") && i + 1 < args.size()) adminPassword = args[++i];
    else if (!a.startsWith(QLatin1String("--")) && file.isEmpty()) file = a;
    else {
      std::fprintf(stderr, "init: unknown argument %s\n", qPrintable(a));
      return 2;
    }
  }
  if (file.isEmpty()) {
    std::fputs("usage: quorin-tool init FILE|postgresql://USER@HOST[:PORT]/NAME [--demo] [--force] [--admin-password TEXT]\n", stderr);
    return 2;
  }
  // A server database is never dropped here, so --force with a server address is refused before
  // anything is touched.
  if (isServerUri(file) && force) {
    // Nothing on a server is replaced by this tool: its administrator drops a database.
    std::fputs("init: --force is for files; a server database must be empty\n", stderr);
    return 2;
  }
  // Only a file path is checked for an existing database. Without --force it stays and the exit is
  // 1; with --force its files are removed before creation.
  if (!isServerUri(file) && QFileInfo::exists(file)) {
    if (!force) {
      std::fprintf(stderr, "init: %s already exists (use --force to replace it)\n", qPrintable(maskedAddress(file)));
      return 1;
    }
    removeDatabaseFiles(file);
  }
  try {
    // Any database error during creation is printed and gives exit 1.
    createDatabase(file, demo ? DatabaseContent::Demo : DatabaseContent::Empty, adminPassword);
  } catch (const DbError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.text()));
    return 1;
  }
  return 0;
}

}  // namespace quorin
