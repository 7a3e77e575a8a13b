// quorin-tool restore: a backup put back in place of a database, after it proved sound; an
// existing database only with --replace, and a copy of it kept beside it.
#include "engine/database_restore.h"
#include "platform/db/database_address.h"
#include "platform/db/db_error.h"
#include "tool/commands.h"

#include <QDir>
#include <cstdio>

namespace quorin {

int runRestoreCommand(const QStringList& args) {
  QStringList names;
  bool replace = false, unknown = false;
  for (const QString& a : args) {
    if (a == QLatin1String("--replace")) replace = true;
    else if (a.startsWith(QLatin1String("--"))) unknown = true;
    else names << a;
  }
  if (unknown || names.size() != 2) {
    std::fputs("usage: quorin-tool restore BACKUP FILE [--replace]\n", stderr);
    return 2;
  }
  try {
    const RestoreOutcome done = restoreDatabase(names[0], names[1], replace);
    std::printf("%s\n", qPrintable(QStringLiteral("已恢复到 %1").arg(maskedAddress(QDir::toNativeSeparators(names[1])))));
    if (!done.keptFile.isEmpty())
      std::printf("%s\n", qPrintable(QStringLiteral("原数据库保存在 %1").arg(QDir::toNativeSeparators(done.keptFile))));
  } catch (const DbError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(maskedAddress(e.text())));
    if (e.text() == existingDatabaseText(names[1])) std::fputs("(use --replace to replace it)\n", stderr);
    return 1;
  }
  return 0;
}

}  // namespace quorin
