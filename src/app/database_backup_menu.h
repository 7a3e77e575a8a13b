#pragma once
// 备份数据库 and 恢复数据库 of the main window's 设置 menu.
//
// Backup: the user picks where the copy goes (a save dialog suggesting the folder "backups"
// beside the database), the copy runs behind a progress dialog that can stop it (then no file
// is left), and the user is told where it went. A server database is dumped by pg_dump.
//
// Restore: the user picks a backup; it is proved sound and a database of this program before
// anything else, then the user confirms. The content of a database cannot be replaced while
// this program (or anybody) has it open, so the program then ends and the restore runs once
// the session has let go of the database (restoreAfterSession); the user reopens the program.
// A server database is restored by its administrator into a new, empty database.
#include <QString>

class QWidget;

namespace quorin {

class Connection;
class UserPort;

void backupFromMenu(QWidget* parent, Connection& conn, UserPort& port);

// The backup to restore, chosen, proved and confirmed; empty when nothing is to be done.
QString chooseRestore(Connection& conn, UserPort& port);

// Restores backup over the database file once no window of the program uses it, and tells the
// user how it went.
void restoreAfterSession(UserPort& port, const QString& backup, const QString& database);

}  // namespace quorin
