/*
 * Copies a file database, when the period is still open, into a "backups" folder beside it under a
 * time-stamped name, then deletes the oldest automatic copies beyond the kept count. A server
 * connection gets no copy, only a note for the user.
 */
#include "engine/period_backup.h"

#include "engine/database_backup.h"
#include "engine/program_setting.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"

#include <QDir>
#include <QFileInfo>

namespace quorin {

namespace {
// Used when QUORIN_BACKUPS_KEPT is unset, unreadable, zero or negative.
constexpr int kDefaultKept = 12;
// Bounds how often a failed copy is retried under a later name.
constexpr int kNameAttempts = 20;

// "NAME-yyyyMMdd-HHmmss-期末结账PERIOD.db": the time first, so the names sort as the copies were made.
QString automaticName(const QString& base, const QDateTime& when, const QString& periodid) {
  return base + u'-' + when.toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral("-期末结账") + periodid +
         QStringLiteral(".db");
}

void removeOldCopies(QDir folder, const QString& base, int keep) {
  // The "?" runs match only automaticName's fixed-width stamp, so other files are never listed;
  // name order is oldest first, and copies of all periods count together.
  QStringList copies = folder.entryList({base + QStringLiteral("-\?\?\?\?\?\?\?\?-\?\?\?\?\?\?-期末结账*.db")},
                                        QDir::Files, QDir::Name);
  while (copies.size() > keep) folder.remove(copies.takeFirst());
}
}  // namespace

int keptAutomaticBackups() { return positiveSetting("QUORIN_BACKUPS_KEPT", kDefaultKept); }

PeriodEndBackup backupBeforePeriodEnd(Connection& conn, const QString& periodid, const CopyProgress& progress,
                                      const QDateTime& when) {
  const bool open = conn.scalar(QStringLiteral("select count(*) from gperiod where periodid=:p and state='打开'"),
                                {{"p", periodid}})
                        .toLongLong() > 0;
  if (!open) return {};
  if (conn.isServer())
    return {QString(), QStringLiteral("服务器数据库不在本机自动备份：请由服务器管理员用 pg_dump 定期备份。")};
  const QFileInfo database(conn.path());
  QDir folder(database.absolutePath());
  if (!folder.mkpath(QStringLiteral("backups")) || !folder.cd(QStringLiteral("backups")))
    throw DbError(QStringLiteral("无法建立备份文件夹：") + QDir::toNativeSeparators(folder.filePath(QStringLiteral("backups"))));
  const QString base = database.completeBaseName();
  QDateTime at = when;
  BackupOutcome made;
  for (int attempt = 1;; ++attempt) {
    while (QFileInfo::exists(folder.filePath(automaticName(base, at, periodid)))) at = at.addSecs(1);
    const QString name = folder.filePath(automaticName(base, at, periodid));
    try {
      made = backupDatabase(conn, name, progress);
      break;
    } catch (const DbError&) {
      // Another user's period end took the same name meanwhile: the next free one.
      if (attempt >= kNameAttempts || !QFileInfo::exists(name)) throw;
    }
  }
  // Pruning follows the copy, so the new copy is one of those kept.
  removeOldCopies(folder, base, keptAutomaticBackups());
  return {made.file, QStringLiteral("结账前已自动备份数据库：") + QDir::toNativeSeparators(made.file)};
}

}  // namespace quorin
