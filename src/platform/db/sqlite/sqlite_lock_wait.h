#pragma once
// The embedded file's wait for another client's write lock (platform/db/lock_wait.h): SQLite's
// busy handler of one connection. It sleeps in short steps up to the timeout, tells the
// observer after the first moment (with the holder's notice, read through a read-only handle of
// its own, since the waiting handle must not be used), and remembers how the wait ended, so the
// failing statement says so in the user's words instead of SQLite's "database is locked".
//
// Every call into SQLite that may wait is bracketed by starting() and finished(): a wait the
// observer was told of is over when the call returns.
#include "platform/db/db_error.h"
#include "platform/db/lock_wait.h"

#include <QElapsedTimer>
#include <QString>
#include <optional>

struct sqlite3;

namespace quorin {

class SqliteLockWait {
 public:
  // Installs itself as db's busy handler; client: the id of the connection's own notices.
  SqliteLockWait(sqlite3* db, QString client);
  SqliteLockWait(const SqliteLockWait&) = delete;
  SqliteLockWait& operator=(const SqliteLockWait&) = delete;

  void setObserver(LockWaitObserver* observer) { observer_ = observer; }
  // The id of this connection's own notices (work_notice.h).
  const QString& client() const { return client_; }
  void setTimeout(int ms) { timeoutMs_ = ms; }

  // Before the call: DbError when called from inside the observer (the handle is busy
  // waiting); forgets how the last wait ended.
  void starting() {
    if (inObserver_) refuseInsideObserver();
    cancelled_ = false;
  }
  // After the call.
  void finished() {
    if (told_) endWait();
  }
  // The error of a statement that failed with SQLITE_BUSY: given up by the user, or timed out.
  DbError busyError() const;

 private:
  [[noreturn]] static void refuseInsideObserver();
  void endWait();
  static int onBusy(void* self, int count);
  int busy(int count);
  std::optional<WorkHolder> readHolder() const;

  sqlite3* db_;
  QString client_;
  LockWaitObserver* observer_ = nullptr;
  int timeoutMs_ = kLockWaitTimeoutMs;
  QElapsedTimer clock_;
  qint64 holderReadAt_ = -1;
  std::optional<WorkHolder> holder_;
  bool told_ = false;       // the observer knows of the current wait
  bool inObserver_ = false;
  bool cancelled_ = false;  // the last wait was ended by the observer
};

}  // namespace quorin
