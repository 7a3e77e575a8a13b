/*
 * Announces long work on the embedded file by writing a row of _sysworknotice and removes that row
 * again when the work ends. The constructor writes only on an open connection that has a lock-wait
 * helper and no open transaction. In one short transaction of its own it creates the table if
 * missing, deletes the rows of this computer's ended processes, and inserts its own row. The
 * destructor deletes that row by its id. noticeProcessGone decides which rows count as left
 * behind.
 */
#include "platform/db/work_notice.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/sqlite/sqlite_connection.h"
#include "platform/db/sqlite/sqlite_lock_wait.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>
#include <QSysInfo>
#include <QUuid>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <signal.h>
#endif

namespace quorin {

// The "client<>?1" condition hides the reader's own notices. Ordering by the started text gives
// oldest first, because the constructor writes it as "yyyy-MM-dd hh:mm:ss".
const char* const kWorkNoticeQuery =
    "select username, work, started, host, pid from _sysworknotice where client<>?1 order by started";

namespace {
// Made by the first notice: older files do not have it.
const char* const kCreate =
    "create table if not exists _sysworknotice (noticeid varchar(40) not null primary key, "
    "client varchar(40), username varchar(40), work varchar(200), started datetime, host varchar(100), pid integer)";

// Drops the rows that processes of this computer left behind when they ended without removing them.
void dropLeftBehind(Connection& conn, const QString& host) {
  // All ids are gathered first, and the select is reset before any delete runs, so no row is
  // removed while its cursor is still open.
  Statement st = conn.prepareNative("select noticeid, pid from _sysworknotice where host=?1");
  st.bindText(1, host);
  QStringList gone;
  while (st.step())
    if (noticeProcessGone(host, st.columnInt64(1))) gone << st.columnText(0);
  st.reset();
  Statement drop = conn.prepareNative("delete from _sysworknotice where noticeid=?1");
  for (const QString& id : gone) {
    drop.reset();
    drop.bindText(1, id);
    while (drop.step()) {}
  }
}
}  // namespace

// Only rows from this host with a positive pid can be judged. On Unix, kill with signal 0 only
// tests whether the process exists. Only ESRCH counts as gone; other errors such as EPERM keep the
// row. Elsewhere nothing is ever gone, so such rows stay.
bool noticeProcessGone(const QString& host, qint64 pid) {
  if (host != QSysInfo::machineHostName() || pid <= 0) return false;
#ifdef Q_OS_UNIX
  return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
#else
  return false;
#endif
}

WorkNotice::WorkNotice(Connection& conn, const QString& user, const QString& work) : conn_(conn) {
  const SqliteLockWait* wait = conn.isOpen() ? sqliteLockWait(conn) : nullptr;
  // Without the helper there is nothing to announce to. Inside a caller's transaction the row
  // would show only at its commit. In both cases id_ stays empty, so the destructor does nothing.
  if (!wait || conn.inTransaction()) return;
  const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
  const QString host = QSysInfo::machineHostName();
  try {
    // Any DbError rolls the whole transaction back and is swallowed, and so is a failing rollback.
    // id_ is set only after the commit, so a notice that failed leaves nothing for the destructor
    // to delete.
    conn.beginTrans();
    conn.executeScript(QString::fromLatin1(kCreate));
    dropLeftBehind(conn, host);
    Statement add = conn.prepareNative(
        "insert into _sysworknotice (noticeid, client, username, work, started, host, pid) "
        "values (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    add.bindText(1, id);
    add.bindText(2, wait->client());
    add.bindText(3, user);
    add.bindText(4, work);
    add.bindText(5, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    add.bindText(6, host);
    add.bindInt64(7, QCoreApplication::applicationPid());
    while (add.step()) {}
    conn.commitTrans();
    id_ = id;
  } catch (const DbError&) {
    try {
      conn.rollbackTrans();
    } catch (const DbError&) {
    }
  }
}

WorkNotice::~WorkNotice() {
  // A closed connection or an unwritten notice means there is nothing to delete. The delete runs
  // as a single statement without beginTrans.
  if (id_.isEmpty() || !conn_.isOpen()) return;
  try {
    Statement drop = conn_.prepareNative("delete from _sysworknotice where noticeid=?1");
    drop.bindText(1, id_);
    while (drop.step()) {}
  } catch (const DbError&) {
    // Left behind; the next writer on this computer removes it once this process has ended.
  }
}

}  // namespace quorin
