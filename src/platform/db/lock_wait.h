#pragma once
// Waiting for another user. On the embedded file one client writes at a time: a statement that
// must write while another client holds the file waits for it, up to the connection's timeout,
// and then fails with DbError (Reason::Busy, lockWaitTimedOutText()). After a short moment the
// connection tells its observer, when it has one, every few hundredths of a second how long it
// has waited and who holds the file, when the holder announced itself (WorkNotice); the
// observer keeps the user informed and may end the wait, and the statement then fails with
// DbError (lockWaitCancelledText(); not Busy, so nobody runs it again behind the user's back),
// having written nothing. The observer is told once more when the wait is over, however it
// ended.
//
// The observer runs inside the waiting statement: it must not use the connection (a statement
// run from it fails with DbError), and what it throws ends the wait. The server's own waits are
// not observed.
#include <QDateTime>
#include <QString>
#include <optional>

namespace quorin {

class Connection;

// What a long piece of work said about itself before it began.
struct WorkHolder {
  QString user;       // who runs it
  QString work;       // what it is ("期末结账 2026-03")
  QDateTime started;  // when it began (local time)
};

struct LockWait {
  int waitedMs = 0;
  std::optional<WorkHolder> holder;  // empty when the holder did not say who it is
};

class LockWaitObserver {
 public:
  virtual ~LockWaitObserver() = default;
  // The wait goes on; false ends it.
  virtual bool waiting(const LockWait& wait) = 0;
  // The wait that waiting() was told of is over.
  virtual void waitEnded() = 0;
};

// How long a statement waits for another client's write lock unless told otherwise.
constexpr int kLockWaitTimeoutMs = 30000;
// How long a wait lasts before the observer hears of it: shorter waits pass unnoticed.
constexpr int kLockWaitMomentMs = 400;

// The connection's observer (nullptr: nobody is told) and timeout; a new open() starts again
// without an observer and with the usual timeout. Nothing for a server connection.
void setLockWaitObserver(Connection& conn, LockWaitObserver* observer);
void setLockWaitTimeout(Connection& conn, int ms);

QString lockWaitTimedOutText();   // "另一用户正在处理数据，等待超时，请稍后再试。"
QString lockWaitCancelledText();  // "已取消等待另一用户，本次操作未作任何修改。"

}  // namespace quorin
