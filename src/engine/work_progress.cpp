/*
 * Ties a WorkProgress to the connection's progress handler while a ProgressHook lives, clearing it
 * on destruction.
 */
#include "engine/work_progress.h"

#include "platform/db/connection.h"

namespace quorin {

ProgressHook::ProgressHook(Connection& connection, WorkProgress* progress)
    : connection_(connection), progress_(progress) {
  if (progress_) {
    WorkProgress* progress = progress_;
    connection_.setProgressHandler([progress] { progress->keepAlive(); });
  }
}

ProgressHook::~ProgressHook() {
  if (progress_) connection_.setProgressHandler({});
}

}  // namespace quorin
