#pragma once
// Long work of the engine (the period end, the stock computations) tells whoever runs it
// which step it is on, and calls back now and then while a single statement runs, so a
// window can show a progress dialog and stay painted. The tool passes none.
#include <QString>

namespace quorin {

class Connection;

class WorkProgress {
 public:
  virtual ~WorkProgress() = default;
  virtual void step(const QString& text) = 0;  // a new step begins
  virtual void keepAlive() {}                  // called every few thousand database operations
};

// Calls progress->keepAlive() while statements of the connection run, for the life of the
// object; does nothing without a progress.
class ProgressHook {
 public:
  ProgressHook(Connection& connection, WorkProgress* progress);
  ~ProgressHook();
  ProgressHook(const ProgressHook&) = delete;
  ProgressHook& operator=(const ProgressHook&) = delete;

  void step(const QString& text) {
    if (progress_) progress_->step(text);
  }

 private:
  Connection& connection_;
  WorkProgress* progress_;
};

}  // namespace quorin
