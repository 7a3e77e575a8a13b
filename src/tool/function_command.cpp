// quorin-tool function: runs the computation of a function form (8009 or 8010) with the
// given parameters, prints the result rows as `sql` does and drops the work table again.
#include "engine/engine_context.h"
#include "engine/stock_functions.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/datasets/record_set.h"
#include "tool/commands.h"
#include "tool/console_user_port.h"

#include <QTextStream>
#include <cstdio>

namespace quorin {

namespace {
int functionUsage() {
  std::fputs("usage: quorin-tool function FILE FORMID [FIELD=VALUE ...]\n", stderr);
  return 2;
}
}  // namespace

int runFunctionCommand(const QStringList& args) {
  if (args.size() < 2) return functionUsage();
  bool ok = false;
  const int formid = args[1].toInt(&ok);
  if (!ok) return functionUsage();
  FunctionParams params;
  for (const QString& a : args.mid(2)) {
    const int eq = a.indexOf(u'=');
    if (eq <= 0) return functionUsage();
    params.insert(a.left(eq).trimmed().toLower(), a.mid(eq + 1));
  }
  try {
    Connection conn;
    conn.open(args[0]);
    ConsoleUserPort port;
    EngineContext ctx(conn, port);
    const QString table = runStockFunction(ctx, formid, params);
    if (table.isEmpty()) return 1;  // refused: the warning is on standard error
    RecordSet rows;
    try {
      conn.openInto(QStringLiteral("select * from ") + table, {}, rows);
    } catch (...) {
      dropWorkTable(ctx, table);
      throw;
    }
    dropWorkTable(ctx, table);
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
    std::fprintf(stderr, "%s\n", e.text().toUtf8().constData());
    return 1;
  }
  return 0;
}

}  // namespace quorin
