// quorin-tool period: opens a period or runs its period end through the engine's own
// routines. A refused operation prints its warning on standard error and exits 1.
#include "engine/engine_context.h"
#include "engine/period_backup.h"
#include "engine/period_operations.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "tool/commands.h"
#include "tool/parameter_limits.h"
#include "tool/console_user_port.h"

#include <cstdio>

namespace quorin {

namespace {
int periodUsage() {
  std::fputs("usage: quorin-tool period FILE open|end PERIODID [--user NAME]\n", stderr);
  return 2;
}
}  // namespace

int runPeriodCommand(const QStringList& args) {
  QStringList rest;
  QString user = QStringLiteral("quorin-tool");
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--user")) {
      if (i + 1 >= args.size()) return periodUsage();
      user = args[++i];
    } else {
      rest << args[i];
    }
  }
  if (rest.size() != 3) return periodUsage();
  const QString op = rest[1].toLower();
  if (op != QLatin1String("open") && op != QLatin1String("end")) return periodUsage();
  try {
    Connection conn;
    conn.open(rest[0]);
    // The name is a user's name; the period id is gperiod's key.
    for (const QString& refused :
         {tooLongFor(conn, QStringLiteral("--user"), user, QStringLiteral("_sysuser"), QStringLiteral("username")),
          tooLongFor(conn, QStringLiteral("PERIODID"), rest[2], QStringLiteral("gperiod"), QStringLiteral("periodid"))})
      if (!refused.isEmpty()) {
        std::fprintf(stderr, "%s\n", refused.toUtf8().constData());
        return 2;
      }
    ConsoleUserPort port;
    EngineContext ctx(conn, port);
    if (op == QLatin1String("end")) {
      // Before anything changes; a copy that cannot be made stops the period end.
      const PeriodEndBackup saved = backupBeforePeriodEnd(conn, rest[2]);
      if (!saved.note.isEmpty()) std::printf("%s\n", saved.note.toUtf8().constData());
    }
    const PeriodOutcome outcome =
        op == QLatin1String("open") ? sp_openperiod(ctx, user, rest[2]) : periodend(ctx, user, rest[2]);
    return outcome == PeriodOutcome::Done ? 0 : 1;
  } catch (const DbError& e) {
    std::fprintf(stderr, "%s\n", e.text().toUtf8().constData());
    return 1;
  }
}

}  // namespace quorin
