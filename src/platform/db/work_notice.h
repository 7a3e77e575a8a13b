#pragma once
// Long work (the period end) says who runs it and what it is before it begins: a row of
// _sysworknotice, written and removed each in a short transaction of its own around the work,
// so that users whose statements wait for the file meanwhile can be told who holds it
// (lock_wait.h). Only the embedded file makes other users wait this way; on the server nothing
// is written.
//
// A process that ends without removing its row (killed) leaves it behind; rows of processes of
// this computer that no longer run are skipped by readers and removed by the next writer.
#include "platform/db/lock_wait.h"

#include <QString>
#include <optional>

namespace quorin {

class Connection;

class WorkNotice {
 public:
  // Writes the row, outside any transaction of the caller's (inside one the row would be seen
  // only when the work is done). Never throws: work that cannot announce itself (a read-only
  // file, another user writing) runs unannounced.
  WorkNotice(Connection& conn, const QString& user, const QString& work);
  ~WorkNotice();  // removes the row
  WorkNotice(const WorkNotice&) = delete;
  WorkNotice& operator=(const WorkNotice&) = delete;

 private:
  Connection& conn_;
  QString id_;  // empty when nothing was written
};

// The notices of other connections, oldest first: ?1 is the reading connection's client id.
// Columns: username, work, started, host, pid.
extern const char* const kWorkNoticeQuery;

// True when a notice's process ran on this computer and runs no more.
bool noticeProcessGone(const QString& host, qint64 pid);

}  // namespace quorin
