/*
 * Writes a backup of the connected database. backupDatabase checks the target, writes the embedded
 * file's copy or a server dump under a passing name beside it, and only then moves that file onto
 * the target. The PostgreSQL helpers find the program on the PATH, run it without a shell and turn
 * any failure into DbError.
 */
#include "engine/database_backup.h"

#include "platform/db/connection.h"
#include "platform/db/database_address.h"
#include "platform/db/db_error.h"
#include "platform/db/open_database_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <filesystem>

namespace quorin {

namespace {
// A dump of a large database may take long; a program that has printed nothing for this long
// is taken as hanging.
constexpr int kProgramTimeoutMs = 6 * 60 * 60 * 1000;

// Goes through the local file-name encoding so that non-ASCII names reach std::filesystem as the
// system spells them.
std::filesystem::path fsPath(const QString& path) { return std::filesystem::path(QFile::encodeName(path).toStdString()); }

void dumpServerDatabase(Connection& conn, const QString& partial) {
  runPostgresProgram(QStringLiteral("pg_dump"),
                     {QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                      QStringLiteral("--file=") + partial,
                      QStringLiteral("--dbname=") + normalizedServerUri(conn.path())});
}
}  // namespace

QString passingNameBeside(const QString& target, const QString& what) {
  // QTemporaryFile replaces XXXXXX with a unique suffix, so two backups to one target get
  // different names.
  QTemporaryFile claim(QFileInfo(target).absoluteFilePath() + u'.' + what + QStringLiteral("-XXXXXX"));
  if (!claim.open())
    throw DbError(QStringLiteral("无法写入文件夹：") + QDir::toNativeSeparators(QFileInfo(target).absolutePath()) +
                  QStringLiteral("（") + claim.errorString() + QStringLiteral("）"));
  return claim.fileName();  // removed again as the claim goes: the name is free for the writer
}

void moveIntoPlace(const QString& from, const QString& to, bool replace) {
  std::error_code ec;
  // With replace, rename swaps in the complete file in one step. Without it, the target must stay
  // untouched even if it appeared after backupDatabase checked.
  if (replace) {
    std::filesystem::rename(fsPath(from), fsPath(to), ec);  // atomic over the old file
  } else {
    // A hard link never replaces: a file that appeared meanwhile stays as it was.
    std::filesystem::create_hard_link(fsPath(from), fsPath(to), ec);
    if (!ec) {
      QFile::remove(from);
      return;
    }
    if (ec != std::errc::file_exists && QFile::rename(from, to)) return;  // a file system without links
  }
  // The partial file is removed before the throw, so the caller has nothing to clean up.
  if (ec) {
    QFile::remove(from);
    if (ec == std::errc::file_exists) throw DbError(QStringLiteral("文件已存在：") + QDir::toNativeSeparators(to));
    throw DbError(QStringLiteral("无法写入文件：") + QDir::toNativeSeparators(to) + QStringLiteral("（") +
                  QString::fromStdString(ec.message()) + QStringLiteral("）"));
  }
}

QString postgresProgram(const QString& name) {
  const QString found = QStandardPaths::findExecutable(name);
  if (found.isEmpty())
    throw DbError(QStringLiteral("没有找到 %1：请安装 PostgreSQL 的客户端程序（postgresql-client）").arg(name));
  return found;
}

QString runPostgresProgram(const QString& name, const QStringList& arguments) {
  QProcess process;
  process.start(postgresProgram(name), arguments);
  if (!process.waitForStarted()) throw DbError(name + QStringLiteral(" 无法运行：") + process.errorString());
  process.closeWriteChannel();  // it must never wait for a password typed in
  // Six hours: 6*60*60*1000 = 21,600,000 ms, still within int.
  if (!process.waitForFinished(kProgramTimeoutMs)) {
    process.kill();
    process.waitForFinished();
    throw DbError(name + QStringLiteral(" 没有在限定时间内结束"));
  }
  // Standard error is read only after the program ended. It passes through maskedAddress before it
  // goes into the error text.
  const QString err = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    throw DbError(name + QStringLiteral(" 失败：") + maskedAddress(err.isEmpty() ? process.errorString() : err));
  return QString::fromLocal8Bit(process.readAllStandardOutput());
}

BackupOutcome backupDatabase(Connection& conn, const QString& out, const CopyProgress& progress, bool replace) {
  const QFileInfo target(out);
  if (target.isDir()) throw DbError(QStringLiteral("这是一个文件夹：") + QDir::toNativeSeparators(out));
  if (isOpenDatabaseFile(out)) throw DbError(openDatabaseFileRefusal(out));
  // These refusals all come before anything is written, so a refused target leaves no trace.
  if (target.exists() && !replace) throw DbError(QStringLiteral("文件已存在：") + QDir::toNativeSeparators(out));
  const QString partial = passingNameBeside(out, QStringLiteral("partial"));
  BackupOutcome outcome;
  outcome.file = target.absoluteFilePath();
  try {
    if (conn.isServer()) {
      outcome.serverDump = true;
      dumpServerDatabase(conn, partial);
    } else {
      copyOpenDatabase(conn, partial, progress);
    }
  } catch (...) {
    QFile::remove(partial);
    throw;
  }
  moveIntoPlace(partial, outcome.file, replace);
  return outcome;
}

}  // namespace quorin
