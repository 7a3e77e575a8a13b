/*
 * Passes a lock-wait observer and timeout to the connection's embedded-file wait helper, doing
 * nothing when sqliteLockWait returns null, and supplies the texts for timed-out and cancelled
 * waits.
 */
#include "platform/db/lock_wait.h"

#include "platform/db/sqlite/sqlite_connection.h"
#include "platform/db/sqlite/sqlite_lock_wait.h"

namespace quorin {

void setLockWaitObserver(Connection& conn, LockWaitObserver* observer) {
  if (SqliteLockWait* wait = sqliteLockWait(conn)) wait->setObserver(observer);
}

void setLockWaitTimeout(Connection& conn, int ms) {
  if (SqliteLockWait* wait = sqliteLockWait(conn)) wait->setTimeout(ms);
}

QString lockWaitTimedOutText() { return QStringLiteral("另一用户正在处理数据，等待超时，请稍后再试。"); }
QString lockWaitCancelledText() { return QStringLiteral("已取消等待另一用户，本次操作未作任何修改。"); }

}  // namespace quorin
