#pragma once
// What a user sees while a statement of theirs waits for another user's write on the database
// file (platform/db/lock_wait.h): after a short moment a box says who is working on what, or
// only that someone is, and how long the wait has lasted; the windows keep painting, and 取消
// gives up the wait, after which the statement fails with the connection's own Chinese text,
// having written nothing. The box is application-modal: while the statement waits nothing else
// can start one on the connection. The app installs one on its connection.
#include "platform/db/lock_wait.h"

#include <QPointer>
#include <QProgressDialog>
#include <QString>

namespace quorin {

class LockWaitBox : public LockWaitObserver {
 public:
  LockWaitBox() = default;
  ~LockWaitBox() override;
  LockWaitBox(const LockWaitBox&) = delete;
  LockWaitBox& operator=(const LockWaitBox&) = delete;

  bool waiting(const LockWait& wait) override;
  void waitEnded() override;

  // The box's text for a wait.
  static QString describe(const LockWait& wait);
  // The box while a wait is shown; nullptr otherwise.
  QProgressDialog* dialog() const { return dialog_; }

 private:
  QPointer<QProgressDialog> dialog_;
  bool arrowCursor_ = false;  // the arrow is put over the hour-glass while the box is up
};

}  // namespace quorin
