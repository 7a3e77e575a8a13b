#pragma once
// The hour-glass over the whole program while a piece of work that may wait runs on the
// user-interface thread (a save that meets a lock held by another user, a long read). It
// goes again when the work ends, however it ends.
#include <QApplication>

namespace quorin {

class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace quorin
