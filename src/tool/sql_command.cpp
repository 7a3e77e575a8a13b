// quorin-tool sql: one statement through the program's own database layer. Rows print as a
// header line and tab-separated lines (NULL as empty text); errors go to standard error.
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/datasets/record_set.h"
#include "tool/commands.h"

#include <QTextStream>
#include <cstdio>

namespace quorin {

int runSqlCommand(const QStringList& args) {
  if (args.size() != 2) {
    std::fputs("usage: quorin-tool sql FILE STATEMENT\n", stderr);
    return 2;
  }
  try {
    Connection conn;
    conn.open(args[0]);
    RecordSet rows;
    conn.openInto(args[1], {}, rows);
    if (rows.fieldCount() == 0) return 0;
    QTextStream out(stdout);
    out << rows.fieldNames().join(u'\t') << '\n';
    for (int r = 0; r < rows.recordCount(); ++r) {
      for (int c = 0; c < rows.fieldCount(); ++c) {
        if (c) out << '\t';
        out << rows.text(r, c);
      }
      out << '\n';
    }
  } catch (const DbError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.text()));
    return 1;
  }
  return 0;
}

}  // namespace quorin
