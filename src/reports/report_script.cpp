#include "reports/report_script.h"

#include "engine/capital_amount.h"
#include "platform/db/datasets/record_set.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace quorin::report {

QString ScriptFunctions::upper(double amount) const { return capitalAmountSingle(amount); }

// Interrupts an evaluation that runs past the budget (an endless loop in a layout), from a
// thread of its own, as QJSEngine allows.
class ReportScript::Watchdog {
 public:
  explicit Watchdog(QJSEngine& engine) : engine_(engine), thread_([this] { run(); }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  void begin() {
    std::lock_guard lock(mutex_);
    started_ = std::chrono::steady_clock::now();
    running_ = true;
    wake_.notify_all();
  }
  void end() {
    std::lock_guard lock(mutex_);
    running_ = false;
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
      if (!running_) {
        wake_.wait(lock);
        continue;
      }
      const auto deadline = started_ + std::chrono::milliseconds(budgetMs());
      if (wake_.wait_until(lock, deadline) == std::cv_status::timeout && running_ &&
          std::chrono::steady_clock::now() >= deadline) {
        engine_.setInterrupted(true);
        running_ = false;
      }
    }
  }
  QJSEngine& engine_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::chrono::steady_clock::time_point started_;
  bool running_ = false;
  bool stop_ = false;
  std::thread thread_;
};

ReportScript::ReportScript() {
  QJSValue global = engine_.globalObject();
  QJSEngine::setObjectOwnership(&functions_, QJSEngine::CppOwnership);
  global.setProperty(QStringLiteral("__functions"), engine_.newQObject(&functions_));
  engine_.evaluate(QStringLiteral(
      "var UPPER = function (amount) { return __functions.upper(Number(amount)); };"));
  aggregates_ = engine_.newArray();
  global.setProperty(QStringLiteral("__agg"), aggregates_);
  watchdog_ = std::make_unique<Watchdog>(engine_);
}

ReportScript::~ReportScript() { watchdog_.reset(); }

int ReportScript::compile(const QString& expression, QString* error) {
  // Wrapped as a function body, so a statement (";", a declaration, an import) cannot compile.
  QJSValue fn = engine_.evaluate(QStringLiteral("(function () { return (") + expression + QStringLiteral("\n); })"));
  if (fn.isError() || !fn.isCallable()) {
    if (error != nullptr) *error = fn.isError() ? fn.property(QStringLiteral("message")).toString()
                                                : QStringLiteral("不是表达式");
    return -1;
  }
  compiled_.push_back(fn);
  return int(compiled_.size()) - 1;
}

QJSValue ReportScript::call(int function, QString* error) {
  if (function < 0 || function >= int(compiled_.size())) return {};
  engine_.setInterrupted(false);
  watchdog_->begin();
  QJSValue result = compiled_[size_t(function)].call();
  watchdog_->end();
  const bool interrupted = engine_.isInterrupted();
  engine_.setInterrupted(false);
  if (result.isError() || interrupted) {
    if (error != nullptr)
      *error = interrupted ? QStringLiteral("运行超时") : result.property(QStringLiteral("message")).toString();
    return {};
  }
  return result;
}

void ReportScript::bindRow(const QString& dataset, const RecordSet& rows, int row) {
  QJSValue global = engine_.globalObject();
  QJSValue object = global.property(dataset);
  if (!object.isObject()) {
    object = engine_.newObject();
    global.setProperty(dataset, object);
  }
  for (int c = 0; c < rows.fieldCount(); ++c) {
    const FieldDef& def = rows.fieldDef(c);
    if (row < 0) {
      object.setProperty(def.name, QString());
      continue;
    }
    const Cell& cell = rows.cell(row, c);
    if (cell.kind == Cell::Int) {
      object.setProperty(def.name, double(cell.i));
    } else if (cell.kind == Cell::Real) {
      object.setProperty(def.name, cell.d);
    } else {
      object.setProperty(def.name, rows.text(row, c));
    }
  }
}

void ReportScript::setAggregate(int index, double value) { aggregates_.setProperty(quint32(index), value); }

}  // namespace quorin::report
