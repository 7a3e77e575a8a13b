#include "app/database_location.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace quorin {

DatabaseLocation locateDatabase(const QString& dbArgument, const QString& programDir,
                                const QString& perUserDir) {
  if (!dbArgument.isEmpty()) {
    return {QFileInfo(dbArgument).absoluteFilePath(), DatabaseLocation::Source::Argument};
  }
  const QFileInfo beside(QDir(programDir).filePath(QStringLiteral("db")));
  if (beside.isDir() && beside.isWritable()) {
    return {QDir(beside.absoluteFilePath()).filePath(QLatin1String(kDatabaseFileName)),
            DatabaseLocation::Source::BesideProgram};
  }
  return {QDir(QFileInfo(perUserDir).absoluteFilePath()).filePath(QLatin1String(kDatabaseFileName)),
          DatabaseLocation::Source::PerUser};
}

QString perUserDataDir() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

}  // namespace quorin
