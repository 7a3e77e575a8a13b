/*
 * Restores a backup into a database file or into an empty server database. For a file, the backup
 * is copied beside the target and checked there (integrity, system tables) before it is moved into
 * place. When an existing file is replaced, the old file is first copied aside under a dated name
 * and the copy is swapped in through an exclusive hold on the target. For a server, pg_restore's
 * listing must name every system table and the database must hold no tables before pg_restore
 * loads it in one transaction. verifyBackupFile runs the same copy-and-check into a temporary
 * folder.
 */
#include "engine/database_restore.h"

#include "engine/database_backup.h"
#include "engine/new_database.h"
#include "platform/db/connection.h"
#include "platform/db/database_address.h"
#include "platform/db/db_error.h"
#include "platform/db/open_database_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace quorin {

namespace {
// Tables every Quorin database has: a file without them is some other program's database.
const char* const kSystemTables[] = {"gform", "gfield", "_sysmenu", "_sysuser", "_sysParameters", "gdoctype", "gperiod"};

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

DbError unsoundBackup(const QString& backup, const QString& why) {
  return DbError(QStringLiteral("备份文件“%1”不能使用：%2").arg(native(backup), why));
}

// The copy that is to become the database: sound, and a database of this program.
void verifyRestoredCopy(const QString& copy, const QString& backup) {
  Connection conn;
  // Read-only, so proving the copy cannot change it.
  conn.open(copy, Connection::OpenMode::ReadOnly);
  const QStringList problems = fileIntegrityProblems(conn);
  // Only the first five problems are quoted in the refusal.
  if (!problems.isEmpty())
    throw unsoundBackup(backup, QStringLiteral("完整性检查未通过（") + problems.mid(0, 5).join(QStringLiteral("；")) +
                                    QStringLiteral("）"));
  QStringList missing;
  // Every missing system table is collected, so one refusal names them all.
  for (const char* table : kSystemTables)
    if (!conn.tableExists(QString::fromLatin1(table))) missing << QString::fromLatin1(table);
  if (!missing.isEmpty())
    throw unsoundBackup(backup, QStringLiteral("不是本程序的数据库（缺少 ") + missing.join(QStringLiteral("、")) +
                                    QStringLiteral("）"));
}

// The backup's content copied to copy and proved there.
void copyAndVerify(const QString& backup, const QString& copy, const CopyProgress& progress) {
  try {
    try {
      copyDatabaseFile(backup, copy, progress);
    } catch (const DbError& e) {
      // A cancel goes on unchanged; any other copy failure is reported as an unusable backup.
      if (e.text() == copyCancelledText()) throw;
      throw unsoundBackup(backup, e.text());
    }
    verifyRestoredCopy(copy, backup);
  } catch (...) {
    // Whether copying or checking failed, the copy is removed before the error goes on.
    removeDatabaseFiles(copy);
    throw;
  }
}

RestoreOutcome restoreServerDatabase(const QString& backup, const QString& uri, bool replace) {
  if (replace)
    throw DbError(QStringLiteral("服务器数据库不会被替换：请由管理员新建一个空数据库，再恢复到它。"));
  if (!QFileInfo(backup).isFile()) throw DbError(QStringLiteral("文件不存在：") + native(backup));
  // The archive's table of contents must read whole and name the system's tables.
  QString listing;
  try {
    // The listing is pg_restore's table of contents of the archive; failing to read it makes the
    // backup unusable.
    listing = runPostgresProgram(QStringLiteral("pg_restore"), {QStringLiteral("--list"), backup});
  } catch (const DbError& e) {
    throw unsoundBackup(backup, e.text());
  }
  // Each table must appear lower-cased between spaces, e.g. _sysParameters is sought as " TABLE
  // public _sysparameters ".
  for (const char* table : kSystemTables)
    if (!listing.contains(QStringLiteral(" TABLE public ") + QString::fromLatin1(table).toLower() + u' '))
      throw unsoundBackup(backup, QStringLiteral("不是本程序数据库的备份（缺少 %1）").arg(QString::fromLatin1(table)));
  {
    Connection conn;
    conn.open(uri);
    if (const qint64 tables = serverTableCount(conn); tables > 0)
      throw DbError(QStringLiteral("数据库不是空的（已有 %1 个表）：").arg(tables) + maskedAddress(uri));
  }
  // --single-transaction with --exit-on-error makes the load all or nothing.
  runPostgresProgram(QStringLiteral("pg_restore"),
                     {QStringLiteral("--single-transaction"), QStringLiteral("--exit-on-error"),
                      QStringLiteral("--no-owner"), QStringLiteral("--no-password"),
                      QStringLiteral("--dbname=") + normalizedServerUri(uri), backup});
  return {};
}
}  // namespace

void verifyBackupFile(const QString& backup) {
  QTemporaryDir folder;
  if (!folder.isValid()) throw DbError(QStringLiteral("无法建立临时文件夹：") + folder.errorString());
  const QString copy = folder.filePath(QStringLiteral("verify.db"));
  copyAndVerify(backup, copy, {});
  removeDatabaseFiles(copy);
}

QString existingDatabaseText(const QString& target) { return QStringLiteral("数据库文件已存在：") + native(target); }

QString keptDatabaseName(const QString& target, const QDateTime& when) {
  const QFileInfo info(target);
  // A target without a suffix gets .db, e.g. "books" is kept as
  // "books.before-restore-yyyyMMdd-HHmmss.db".
  const QString suffix = info.suffix().isEmpty() ? QStringLiteral("db") : info.suffix();
  return info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral(".before-restore-") +
                                     when.toString(QStringLiteral("yyyyMMdd-HHmmss")) + u'.' + suffix);
}

RestoreOutcome restoreDatabase(const QString& backup, const QString& target, bool replace,
                               const CopyProgress& progress) {
  if (isServerLocation(target)) return restoreServerDatabase(backup, target, replace);
  const bool exists = QFileInfo::exists(target);
  if (exists && !replace) throw DbError(existingDatabaseText(target));
  if (isOpenDatabaseFile(target)) throw DbError(ExclusiveDatabaseFile::inUseText(target), DbError::Reason::Busy);
  if (isOpenDatabaseFile(backup)) throw DbError(openDatabaseFileRefusal(backup));

  // The backup's content goes beside the target first and is proved there.
  const QString copy = passingNameBeside(target, QStringLiteral("restoring"));
  copyAndVerify(backup, copy, progress);

  RestoreOutcome outcome;
  try {
    if (!exists) {
      // With nothing to keep, the checked copy becomes the target and the final removal is
      // skipped.
      moveIntoPlace(copy, target, false);
      return outcome;
    }
    ExclusiveDatabaseFile held(target);
    // Never written over: a restore in the same second as another keeps both.
    QDateTime when = QDateTime::currentDateTime();
    while (QFileInfo::exists(keptDatabaseName(target, when))) when = when.addSecs(1);
    outcome.keptFile = keptDatabaseName(target, when);
    held.copyTo(outcome.keptFile);
    held.replaceWith(copy);
  } catch (...) {
    removeDatabaseFiles(copy);
    throw;
  }
  // After a successful replacement the copy beside the target is no longer needed and is removed.
  removeDatabaseFiles(copy);
  return outcome;
}

}  // namespace quorin
