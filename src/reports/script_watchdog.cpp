/*
 * A background thread interrupts the QJSEngine when a stretch of script work passes its deadline
 * or the process's resident size has grown past the bound. begin() and end() mark a stretch under
 * the same mutex the loop holds while it checks. The loop wakes every 10 ms or at the deadline,
 * whichever comes first, and the destructor sets stop_ and wakes it before joining.
 */
#include "reports/script_watchdog.h"

#include <QJSEngine>
#include <cstdio>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

namespace quorin::report {

// Resident pages are the second field of /proc/self/statm, multiplied by the page size. Any
// failure to read gives 0, which at construction turns the memory bound off.
qint64 residentBytes() {
#ifdef Q_OS_LINUX
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  long long pages = 0, resident = 0;
  const int read = std::fscanf(statm, "%lld %lld", &pages, &resident);
  std::fclose(statm);
  return read == 2 ? qint64(resident) * sysconf(_SC_PAGESIZE) : 0;
#else
  return 0;
#endif
}

ScriptWatchdog::ScriptWatchdog(QJSEngine& engine, qint64 memoryBytes)
    : engine_(engine), memoryBytes_(memoryBytes), startBytes_(residentBytes()), thread_([this] { run(); }) {}

ScriptWatchdog::~ScriptWatchdog() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void ScriptWatchdog::begin(Clock::time_point deadline) {
  std::lock_guard lock(mutex_);
  // Clears any interruption left from earlier, so stale state cannot cut the new work short.
  engine_.setInterrupted(false);
  deadline_ = deadline;
  running_ = true;
}

bool ScriptWatchdog::end() {
  std::lock_guard lock(mutex_);
  running_ = false;
  // Read under the lock, so an interruption the loop set just before this counts for this work.
  const bool interrupted = engine_.isInterrupted();
  engine_.setInterrupted(false);
  return interrupted;
}

void ScriptWatchdog::run() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    const Clock::time_point now = Clock::now();
    // running_ is cleared once the deadline fires, so each stretch is interrupted at most once by
    // its deadline.
    if (running_ && now >= deadline_) {
      engine_.setInterrupted(true);
      running_ = false;
    }
    // Growth is measured whether a script runs or not: what a script keeps counts after it.
    if (memoryBytes_ > 0 && startBytes_ > 0 && !memoryExceeded_) {
      const qint64 grown = residentBytes() - startBytes_;
      if (grown > memoryBytes_) {
        memoryExceeded_ = true;
        if (running_) engine_.setInterrupted(true);
      }
    }
    Clock::time_point next = now + std::chrono::milliseconds(10);
    // With a deadline 3 ms away, the wait ends then instead of at the 10 ms tick.
    if (running_ && deadline_ < next) next = deadline_;
    // wait_until releases the mutex while waiting, which lets begin() and end() run while the loop
    // sleeps.
    wake_.wait_until(lock, next);
  }
}

}  // namespace quorin::report
