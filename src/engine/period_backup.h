#pragma once
// The copy a period end takes before it changes anything: the database file is backed up into
// the folder "backups" beside it, and of these automatic copies only the newest are kept
// (keptAutomaticBackups; copies the user made there by hand are never removed). A server
// database is not copied here: its backups are the server administrator's (pg_dump), and a
// dump of the whole company's database onto the desktop that happens to close a period is not
// what anybody expects; the caller is told so.
#include "platform/db/file_backup.h"

#include <QDateTime>
#include <QString>

namespace quorin {

class Connection;

struct PeriodEndBackup {
  QString file;  // the copy made; empty when none
  QString note;  // what the user is told about it
};

// How many automatic copies are kept: the setting QUORIN_BACKUPS_KEPT, 12 when not set.
int keptAutomaticBackups();

// Backs the database up before the period end of periodid, when that period is open (a period
// end that will be refused needs no copy). DbError when the copy cannot be made: the period
// end must then not run.
PeriodEndBackup backupBeforePeriodEnd(Connection& conn, const QString& periodid, const CopyProgress& progress = {},
                                      const QDateTime& when = QDateTime::currentDateTime());

}  // namespace quorin
