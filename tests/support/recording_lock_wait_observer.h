#pragma once
// A lock-wait observer for tests: records every report of a wait and its end, and goes on
// waiting or gives up as the test decides.
#include "platform/db/lock_wait.h"

#include <functional>
#include <vector>

namespace quorin::test {

struct RecordingLockWaitObserver : LockWaitObserver {
  std::function<bool(const LockWait&)> decide;  // none: wait on
  std::vector<LockWait> waits;
  int ended = 0;

  bool waiting(const LockWait& wait) override {
    waits.push_back(wait);
    return decide ? decide(wait) : true;
  }
  void waitEnded() override { ++ended; }
};

}  // namespace quorin::test
