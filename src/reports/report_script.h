#pragma once
// The script side of a print job: [expression] parts of layout texts run in Qt's JavaScript
// engine. Each data set is a global object holding the fields of its current row
// (DTtable.amount, hdtable["单价(元)"]); UPPER(amount) gives the amount in Chinese capitals,
// rounded to single precision first as report scripts have always passed it. The engine has
// no extensions installed (no files, no network, no imports).
//
// An expression is compiled without running anything and must be one expression. Every touch
// of the engine that can run script code (an expression, binding a row, a total) runs under
// the job's limits (script_limits.h): an expression past its own limit fails, and past the
// job's time or memory the job stops with RenderStopped.
#include "reports/script_limits.h"

#include <QJSEngine>
#include <QJSValue>
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <vector>

namespace quorin {
class RecordSet;
}

namespace quorin::report {

class ScriptWatchdog;

// The functions layouts may call besides the ECMAScript built-ins.
class ScriptFunctions : public QObject {
  Q_OBJECT
 public:
  Q_INVOKABLE QString upper(double amount) const;
  // Called by the guarded built-ins before they would build a value larger than the bound.
  Q_INVOKABLE void refuse() { refused_ = true; }
  bool refused() const { return refused_; }

 private:
  bool refused_ = false;
};

class ReportScript {
 public:
  explicit ReportScript(const ScriptLimits& limits = ScriptLimits::configured());
  ~ReportScript();

  // Compiles one expression into a function; -1 and the engine's message when it is not
  // exactly one expression ("a; b", or text that closes the function around it).
  int compile(const QString& expression, QString* error);
  // Runs a compiled expression: a number, text, boolean, null or undefined; an invalid value
  // and the reason on an error or when it ran past its limit. RenderStopped past the job's.
  QJSValue call(int function, QString* error);

  // The data set's global object takes the fields of one row (-1: every field empty).
  void bindRow(const QString& dataset, const RecordSet& rows, int row);
  // Values of the native aggregates, read by compiled expressions as __agg[k].
  void setAggregate(int index, double value);

  const ScriptLimits& limits() const { return limits_; }

 private:
  using Clock = std::chrono::steady_clock;
  void beginWork();
  bool endWork();  // true when interrupted; RenderStopped past the job's limits
  void installGuards();

  ScriptLimits limits_;
  ScriptFunctions functions_;  // outlives the engine that refers to it
  QJSEngine engine_;
  QJSValue functionConstructor_;  // the original, whatever scripts later assign to Function
  QJSValue aggregates_;
  std::vector<QJSValue> compiled_;
  std::unique_ptr<ScriptWatchdog> watchdog_;
  Clock::duration used_{};
  Clock::time_point workStart_;
};

}  // namespace quorin::report
