#include "engine/work_progress.h"

#include "platform/db/connection.h"

#include <sqlite3.h>

namespace quorin {

namespace {
// SQLite's virtual machine operations between two calls: a few milliseconds of work.
constexpr int kOperationsPerCall = 20000;

int callKeepAlive(void* progress) {
  static_cast<WorkProgress*>(progress)->keepAlive();
  return 0;  // never interrupts the statement
}
}  // namespace

ProgressHook::ProgressHook(Connection& connection, WorkProgress* progress)
    : connection_(connection), progress_(progress) {
  if (progress_ && connection_.handle())
    sqlite3_progress_handler(connection_.handle(), kOperationsPerCall, callKeepAlive, progress_);
}

ProgressHook::~ProgressHook() {
  if (progress_ && connection_.handle()) sqlite3_progress_handler(connection_.handle(), 0, nullptr, nullptr);
}

}  // namespace quorin
