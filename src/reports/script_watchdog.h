#pragma once
// Watches the scripts of one print job from a thread of its own, as QJSEngine allows: a
// stretch of script work still running at its deadline is interrupted, and once the process
// has grown by more than the memory bound since the job began, the work running then is
// interrupted and memoryExceeded() stays true. The thread looks every 10 ms while the job lives.
#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class QJSEngine;

namespace quorin::report {

class ScriptWatchdog {
 public:
  using Clock = std::chrono::steady_clock;

  ScriptWatchdog(QJSEngine& engine, qint64 memoryBytes);  // memoryBytes <= 0: no bound
  ~ScriptWatchdog();

  // Script work starts and must end by `deadline`; the engine's interruption is cleared.
  void begin(Clock::time_point deadline);
  // The work ended; true when it was interrupted (by its deadline or the memory bound).
  bool end();
  bool memoryExceeded() const { return memoryExceeded_; }

 private:
  void run();
  QJSEngine& engine_;
  const qint64 memoryBytes_;
  const qint64 startBytes_;
  std::mutex mutex_;
  std::condition_variable wake_;
  Clock::time_point deadline_;
  bool running_ = false;
  bool stop_ = false;
  std::atomic<bool> memoryExceeded_ = false;
  std::thread thread_;
};

// The resident size of this process in bytes; 0 where the system does not tell.
qint64 residentBytes();

}  // namespace quorin::report
