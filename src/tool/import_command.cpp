// quorin-tool import and export: a spreadsheet into a list, by the rules of typing, and a
// list out to a workbook or CSV file, as its window's export writes it.
#include "engine/engine_context.h"
#include "engine/list_import.h"
#include "engine/sheet_table.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "templates/common/list_export.h"
#include "tool/commands.h"
#include "tool/console_user_port.h"

#include <cstdio>

namespace quorin {

namespace {


// Exit 2 marks wrong arguments, kept apart from exit 1 for a failed import.
int importUsage() {
  std::fputs("usage: quorin-tool import FILE FORMID SPREADSHEET [--sheet NAME] [--accepted-only] [--user CODE]\n", stderr);
  return 2;
}

// Exit 2 for wrong arguments, as in import.
int exportUsage() {
  std::fputs("usage: quorin-tool export FILE FORMID OUT.xlsx|OUT.csv\n", stderr);
  return 2;
}

// The user whose name "@user" writes; refused when there is no such user.
bool setUser(Connection& conn, EngineContext& ctx, const QString& user) {
  // No matching row yields an invalid QVariant, which refuses the user.
  const QVariant name = conn.scalar(QStringLiteral("select username from _sysuser where usercode=:u"),
                                    {{QStringLiteral("u"), user}});
  if (!name.isValid()) {
    printErr(QStringLiteral("没有用户 %1").arg(user));
    return false;
  }
  ctx.setCurrentUser(user, name.toString());
  return true;
}

}  // namespace

int runImportCommand(const QStringList& args) {
  QStringList rest;
  QString sheet, user = QStringLiteral("admin");
  bool acceptedOnly = false;
  // Options may stand anywhere among the positional arguments. An option that needs a value but
  // comes last, such as a final "--sheet", falls through to the "--" branch and prints usage.
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--sheet") && i + 1 < args.size()) sheet = args[++i];
    else if (args[i] == QLatin1String("--user") && i + 1 < args.size()) user = args[++i];
    else if (args[i] == QLatin1String("--accepted-only")) acceptedOnly = true;
    else if (args[i].startsWith(QLatin1String("--"))) return importUsage();
    else rest << args[i];
  }
  bool idOk = false;
  // value(1) gives an empty string when there are too few arguments, so idOk stays false. "db 12
  // a.xlsx" gives form 12 from three arguments.
  const int formid = rest.value(1).toInt(&idOk);
  if (rest.size() != 3 || !idOk) return importUsage();

  QString why;
  // The spreadsheet is read before any connection opens, so an unreadable file fails with the
  // reason in why and touches no database.
  const std::optional<SheetTable> table = readSpreadsheet(rest[2], sheet, &why);
  if (!table) {
    printErr(why);
    return 1;
  }
  try {
    Connection conn;
    conn.open(rest[0]);
    ConsoleUserPort port;
    EngineContext ctx(conn, port);
    if (!setUser(conn, ctx, user)) return 1;
    ListImport import(ctx, formid);
    // The plan is derived from the table and then applied to it. Each rejected row prints one line
    // on standard error, and the written count goes to standard output. Exit 0 needs at least one
    // written row, so an empty sheet or all rows refused gives exit 1.
    const ImportResult result = import.run(*table, import.plan(*table), ImportOptions{acceptedOnly, nullptr});
    for (const ImportError& e : result.errors) printErr(importErrorLine(e));
    std::printf("%d\n", result.written);
    return result.written > 0 ? 0 : 1;
  } catch (const DbError& e) {
    printErr(e.text());
    return 1;
  }
}

int runExportCommand(const QStringList& args) {
  bool idOk = false;
  // The same check as import, with the positional arguments taken exactly as given: three, the
  // second a number.
  const int formid = args.value(1).toInt(&idOk);
  if (args.size() != 3 || !idOk) return exportUsage();
  try {
    Connection conn;
    // Export only reads, so the database opens read-only.
    conn.open(args[0], Connection::OpenMode::ReadOnly);
    ConsoleUserPort port;
    EngineContext ctx(conn, port);
    QString why;
    if (!exportList(ctx, formid, args[2], &why)) {
      printErr(why);
      return 1;
    }
    return 0;
  } catch (const DbError& e) {
    printErr(e.text());
    return 1;
  }
}

}  // namespace quorin
