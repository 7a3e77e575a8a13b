// quorin-tool copy: an embedded database copied to an empty server database, every table, row
// and counter in one transaction, checked by count and by a checksum of the values; prints each
// table's row count as the server counted it.
#include "engine/database_copy.h"
#include "platform/db/connection.h"
#include "platform/db/database_address.h"
#include "platform/db/db_error.h"
#include "tool/commands.h"

#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

namespace quorin {

int runCopyCommand(const QStringList& args) {
  if (args.size() != 2 || !isServerLocation(args[1])) {
    std::fputs("usage: quorin-tool copy FILE postgresql://USER@HOST[:PORT]/NAME\n", stderr);
    return 2;
  }
  if (!QFileInfo(args[0]).isFile()) {
    std::fprintf(stderr, "copy: %s is not a database file\n", qPrintable(maskedAddress(args[0])));
    return 1;
  }
  try {
    Connection source, target;
    source.open(args[0], Connection::OpenMode::ReadOnly);
    target.open(args[1]);
    const std::vector<CopiedTable> tables = copyDatabase(source, target);
    QTextStream out(stdout);
    qint64 total = 0;
    for (const CopiedTable& t : tables) {
      out << t.name << '\t' << t.targetRows << '\n';
      total += t.targetRows;
    }
    out << "copied " << tables.size() << " tables, " << total << " rows; counts and values checked\n";
  } catch (const DbError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.text()));
    return 1;
  }
  return 0;
}

}  // namespace quorin
