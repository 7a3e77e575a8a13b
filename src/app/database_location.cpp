/*
 * Works out where the database is, from --db, a db folder beside the program or the per-user
 * folder. From a location it also derives the caption on the login window and the folder for
 * stored files. A server URI is checked first in each function and passed on as given, and is
 * masked only in the caption.
 */
#include "app/database_location.h"

#include "platform/db/connection.h"
#include "platform/db/database_address.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace quorin {

DatabaseLocation locateDatabase(const QString& dbArgument, const QString& programDir,
                                const QString& perUserDir) {
  // A URI is kept exactly as given, not made into an absolute path.
  if (isServerLocation(dbArgument)) return {dbArgument, DatabaseLocation::Source::Argument};
  if (!dbArgument.isEmpty()) {
    // A relative name becomes absolute against the current directory.
    return {QFileInfo(dbArgument).absoluteFilePath(), DatabaseLocation::Source::Argument};
  }
  const QFileInfo beside(QDir(programDir).filePath(QStringLiteral("db")));
  // A db folder that is missing or read-only is skipped, even when it holds the file.
  if (beside.isDir() && beside.isWritable()) {
    return {QDir(beside.absoluteFilePath()).filePath(QLatin1String(kDatabaseFileName)),
            DatabaseLocation::Source::BesideProgram};
  }
  return {QDir(QFileInfo(perUserDir).absoluteFilePath()).filePath(QLatin1String(kDatabaseFileName)),
          DatabaseLocation::Source::PerUser};
}

QString databaseCaption(const QString& location) {
  if (isServerLocation(location)) return QStringLiteral("数据库服务器：") + maskedAddress(location);
  return QStringLiteral("数据库文件：") + QDir::toNativeSeparators(location);
}

QString storedFilesFolder(const QString& location, const QString& perUserDir) {
  // For example, /srv/q/data2000.db gives /srv/q/file; a server gives <perUserDir>/file.
  const QString base = isServerLocation(location) ? QFileInfo(perUserDir).absoluteFilePath()
                                                  : QFileInfo(location).absolutePath();
  return QDir(base).filePath(QStringLiteral("file"));
}

QString perUserDataDir() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

}  // namespace quorin
