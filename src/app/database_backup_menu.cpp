/*
 * Runs the backup and restore commands of the menu through UserPort dialogs and the engine's
 * backupDatabase, verifyBackupFile and restoreDatabase, and shows any DbError in the error box.
 * Backup and the restore copy both use CopyProgressDialog, whose callback repaints the bar and
 * reports a cancel between batches of pages. Restore is split in two: chooseRestore only picks,
 * verifies and confirms a file while the session is open, and restoreAfterSession does the copy
 * later, once the caller has dropped its connection.
 */
#include "app/database_backup_menu.h"

#include "engine/database_backup.h"
#include "engine/database_restore.h"
#include "engine/user_port.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>

namespace quorin {

namespace {
QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// A progress dialog for a copy, with 取消; painted between the batches of pages.
class CopyProgressDialog {
 public:
  // The bar runs from 0 to 100 as a percentage, with 取消 as its cancel button.
  CopyProgressDialog(QWidget* parent, const QString& text) : dialog_(text, QStringLiteral("取消"), 0, 100, parent) {
    dialog_.setWindowTitle(QStringLiteral("请稍候"));
    dialog_.setWindowModality(Qt::ApplicationModal);
    // The dialog appears only when a copy lasts longer than 500 ms, so a quick copy shows no
    // window.
    dialog_.setMinimumDuration(500);
    // Neither hidden nor reset on reaching 100, so the dialog stays until the object goes out of
    // scope.
    dialog_.setAutoClose(false);
    dialog_.setAutoReset(false);
  }
  // The lambda captures this, so it must not be called after the CopyProgressDialog is gone; both
  // callers use it inside the dialog's scope.
  CopyProgress callback() {
    return [this](int copied, int total) {
      // Computed in 64 bits so copied*100 cannot overflow an int; for example, 3 of 8 pages gives
      // 37. A total of 0 leaves the bar unchanged.
      if (total > 0) dialog_.setValue(int(qint64(copied) * 100 / total));
      QApplication::processEvents();
      // Returns false once 取消 was clicked, which tells the copy to stop.
      return !dialog_.wasCanceled();
    };
  }

 private:
  QProgressDialog dialog_;
};

// A server gets quorin-<stamp>.dump in the home folder. A file such as data2000.db gets
// data2000-<stamp>.db in a "backups" folder beside it.
QString suggestedBackupName(Connection& conn) {
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  if (conn.isServer()) return QDir::home().filePath(QStringLiteral("quorin-") + stamp + QStringLiteral(".dump"));
  const QFileInfo database(conn.path());
  QDir folder(database.absolutePath());
  // When the folder cannot be made, the suggestion stays in the database's own folder.
  if (folder.mkpath(QStringLiteral("backups"))) folder.cd(QStringLiteral("backups"));
  return folder.filePath(database.completeBaseName() + u'-' + stamp + QStringLiteral(".db"));
}
}  // namespace

void backupFromMenu(QWidget* parent, Connection& conn, UserPort& port) {
  const QString filter = conn.isServer() ? QStringLiteral("PostgreSQL 备份 (*.dump);;所有文件 (*)")
                                         : QStringLiteral("数据库备份 (*.db);;所有文件 (*)");
  const QString out = port.chooseSaveFile(QStringLiteral("备份数据库"), filter, suggestedBackupName(conn));
  // An empty name means the user cancelled the save dialog.
  if (out.isEmpty()) return;
  try {
    CopyProgressDialog progress(parent, QStringLiteral("正在备份数据库……"));
    // The save dialog has already asked before an existing file is replaced.
    const BackupOutcome done = backupDatabase(conn, out, progress.callback(), true);
    port.message(QStringLiteral("数据库已备份到：\n") + native(done.file));
  } catch (const DbError& e) {
    // Only DbError is caught here; any other exception goes on to the caller.
    port.error(QStringLiteral("备份没有完成：") + e.text());
  }
}

QString chooseRestore(Connection& conn, UserPort& port) {
  // A server database is never restored from here: the user is told how, and the result is empty.
  if (conn.isServer()) {
    port.message(QStringLiteral("服务器数据库由管理员恢复：用 quorin-tool restore 把备份恢复到一个新建的空数据库，"
                                "再让大家连接它。"));
    return {};
  }
  const QString backup = port.chooseOpenFile(QStringLiteral("恢复数据库"), QStringLiteral("数据库备份 (*.db);;所有文件 (*)"));
  if (backup.isEmpty()) return {};
  try {
    // The file is checked before the question, so a bad file is refused without asking first.
    verifyBackupFile(backup);
  } catch (const DbError& e) {
    port.error(e.text());
    return {};
  }
  const QString question =
      QStringLiteral("用备份“%1”替换数据库“%2”吗？\n\n当前的数据库会先另存为带日期的副本，放在它旁边。\n"
                     "恢复前程序会关闭；请先让其他用户退出本程序，恢复完成后再重新打开。")
          .arg(native(backup), native(conn.path()));
  if (!port.question(question, QStringLiteral("恢复数据库"))) return {};
  return backup;
}

void restoreAfterSession(UserPort& port, const QString& backup, const QString& database) {
  try {
    // The dialog has no parent, because no window of the session is left by now.
    CopyProgressDialog progress(nullptr, QStringLiteral("正在恢复数据库……"));
    const RestoreOutcome done = restoreDatabase(backup, database, true, progress.callback());
    // When the engine kept no copy of the old database, the shorter message is shown.
    port.message(done.keptFile.isEmpty()
                     ? QStringLiteral("数据库已恢复。\n请重新打开程序。")
                     : QStringLiteral("数据库已恢复。\n原来的数据库保存在：\n%1\n请重新打开程序。").arg(native(done.keptFile)));
  } catch (const DbError& e) {
    port.error(QStringLiteral("恢复没有完成，数据库保持原样：\n") + e.text());
  }
}

}  // namespace quorin
