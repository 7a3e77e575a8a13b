#pragma once
// What the scripts of one print job may take. One expression runs at most evaluationMs (past
// it that expression shows "#错误" and the job goes on); all script work of the job together
// at most jobMs, and the process may grow by at most memoryMb from the job's start (looked at
// whenever its scripts run): past either the job stops with timeMessage() or memoryMessage()
// and prints nothing.
#include <QString>

namespace quorin::report {

struct ScriptLimits {
  int evaluationMs = 500;
  int jobMs = 20000;
  int memoryMb = 512;

  // The defaults, each replaced by its setting in the environment when that holds a positive
  // whole number: QUORIN_SCRIPT_EVALUATION_MS, QUORIN_SCRIPT_BUDGET_MS, QUORIN_SCRIPT_MEMORY_MB.
  static ScriptLimits configured();

  QString timeMessage() const;
  QString memoryMessage() const;
  qint64 memoryBytes() const { return qint64(memoryMb) * 1024 * 1024; }
};

// The text shown when the user stops a job with 取消.
QString cancelledMessage();

}  // namespace quorin::report
