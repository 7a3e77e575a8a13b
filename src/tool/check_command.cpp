// quorin-tool check: the database's integrity check and the business's invariants; each finding
// with the rows concerned on standard output, exit status 0 only when everything holds.
#include "engine/database_check.h"
#include "platform/db/connection.h"
#include "platform/db/database_address.h"
#include "platform/db/db_error.h"
#include "tool/commands.h"

#include <QTextStream>
#include <cstdio>

namespace quorin {

int runCheckCommand(const QStringList& args) {
  if (args.size() != 1 || args[0].startsWith(QLatin1String("--"))) {
    std::fputs("usage: quorin-tool check FILE\n", stderr);
    return 2;
  }
  CheckReport report;
  try {
    Connection conn;
    conn.open(args[0], Connection::OpenMode::ReadOnly);
    report = checkDatabase(conn);
  } catch (const DbError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(maskedAddress(e.text())));
    return 1;
  }
  QTextStream out(stdout);
  for (const CheckFinding& f : report.findings) {
    out << '[' << f.rule << "] " << f.text << '\n';
    for (const QString& row : f.rows) out << "    " << row << '\n';
  }
  for (const QString& note : report.notes) out << QStringLiteral("说明：") << note << '\n';
  if (report.sound()) out << QStringLiteral("检查完毕，没有发现问题") << '\n';
  else out << QStringLiteral("检查完毕，发现 %1 处问题").arg(report.findings.size()) << '\n';
  return report.sound() ? 0 : 1;
}

}  // namespace quorin
