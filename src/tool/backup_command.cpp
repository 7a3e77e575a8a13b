// quorin-tool backup: a consistent copy of the database while others work, or on a server the
// server's own dump; the file appears under its name only when complete.
#include "engine/database_backup.h"
#include "platform/db/connection.h"
#include "platform/db/database_address.h"
#include "platform/db/db_error.h"
#include "tool/commands.h"

#include <QDir>
#include <cstdio>

namespace quorin {

int runBackupCommand(const QStringList& args) {
  if (args.size() != 2 || args[1].startsWith(QLatin1String("--"))) {
    std::fputs("usage: quorin-tool backup FILE OUT\n", stderr);
    return 2;
  }
  try {
    Connection conn;
    conn.open(args[0]);
    const BackupOutcome done = backupDatabase(conn, args[1]);
    if (done.serverDump)
      std::printf("%s\n", qPrintable(QStringLiteral("服务器数据库已用 pg_dump（custom 格式）备份到 %1；用 pg_restore 或 quorin-tool restore 恢复")
                                         .arg(QDir::toNativeSeparators(done.file))));
    else
      std::printf("%s\n", qPrintable(QStringLiteral("已备份到 %1").arg(QDir::toNativeSeparators(done.file))));
  } catch (const DbError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(maskedAddress(e.text())));
    return 1;
  }
  return 0;
}

}  // namespace quorin
