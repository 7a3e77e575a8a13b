#include "platform/db/sqlite/sqlite_lock_wait.h"

#include "platform/db/work_notice.h"

#include <sqlite3.h>

namespace quorin {

namespace {
constexpr int kSleepMs = 20;             // between two tries for the lock
constexpr int kHolderRefreshMs = 2000;   // the holder may change while we wait

QString columnText(sqlite3_stmt* st, int i) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
  return p ? QString::fromUtf8(p, sqlite3_column_bytes(st, i)) : QString();
}
}  // namespace

SqliteLockWait::SqliteLockWait(sqlite3* db, QString client) : db_(db), client_(std::move(client)) {
  sqlite3_busy_handler(db_, &SqliteLockWait::onBusy, this);
}

void SqliteLockWait::refuseInsideObserver() {
  throw DbError(QStringLiteral("正在等待另一用户，不能同时执行其他语句"));
}

void SqliteLockWait::endWait() {
  told_ = false;
  holder_.reset();
  holderReadAt_ = -1;
  if (observer_) observer_->waitEnded();
}

DbError SqliteLockWait::busyError() const {
  if (cancelled_) return DbError(lockWaitCancelledText());
  return DbError(lockWaitTimedOutText(), DbError::Reason::Busy);
}

int SqliteLockWait::onBusy(void* self, int count) { return static_cast<SqliteLockWait*>(self)->busy(count); }

int SqliteLockWait::busy(int count) {
  if (count == 0) clock_.start();
  const qint64 waited = clock_.elapsed();
  if (waited >= timeoutMs_) return 0;
  if (observer_ && waited >= kLockWaitMomentMs) {
    if (holderReadAt_ < 0 || waited - holderReadAt_ >= kHolderRefreshMs) {
      holder_ = readHolder();
      holderReadAt_ = waited;
    }
    told_ = true;
    inObserver_ = true;
    bool goOn = false;
    try {
      goOn = observer_->waiting(LockWait{int(waited), holder_});
    } catch (...) {
      // Nothing may be thrown through SQLite's own frames: a failing observer ends the wait.
    }
    inObserver_ = false;
    if (!goOn) {
      cancelled_ = true;
      return 0;
    }
  }
  sqlite3_sleep(kSleepMs);
  return 1;
}

std::optional<WorkHolder> SqliteLockWait::readHolder() const {
  // A handle of its own: the waiting one is inside a statement. Readers never wait on the
  // write-ahead log; any failure simply leaves the holder unknown.
  const char* file = sqlite3_db_filename(db_, "main");
  if (!file || !*file) return std::nullopt;
  sqlite3* reader = nullptr;
  std::optional<WorkHolder> out;
  if (sqlite3_open_v2(file, &reader, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(reader, kWorkNoticeQuery, -1, &st, nullptr) == SQLITE_OK) {
      const QByteArray client = client_.toUtf8();
      sqlite3_bind_text(st, 1, client.constData(), int(client.size()), SQLITE_TRANSIENT);
      while (!out && sqlite3_step(st) == SQLITE_ROW) {
        if (noticeProcessGone(columnText(st, 3), sqlite3_column_int64(st, 4))) continue;
        out = WorkHolder{columnText(st, 0), columnText(st, 1),
                         QDateTime::fromString(columnText(st, 2), QStringLiteral("yyyy-MM-dd hh:mm:ss"))};
      }
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(reader);
  return out;
}

}  // namespace quorin
