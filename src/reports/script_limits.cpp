/*
 * Builds the job's script limits from the defaults and the environment, and formats the messages
 * shown when a job is stopped.
 */
#include "reports/script_limits.h"

#include "engine/program_setting.h"

namespace quorin::report {

ScriptLimits ScriptLimits::configured() {
  ScriptLimits limits;
  limits.evaluationMs = positiveSetting("QUORIN_SCRIPT_EVALUATION_MS", limits.evaluationMs);
  limits.jobMs = positiveSetting("QUORIN_SCRIPT_BUDGET_MS", limits.jobMs);
  limits.memoryMb = positiveSetting("QUORIN_SCRIPT_MEMORY_MB", limits.memoryMb);
  return limits;
}

QString ScriptLimits::timeMessage() const {
  // Seconds with up to four significant digits: the default 20000 ms prints as 20, and 1500 ms as
  // 1.5.
  return QStringLiteral("报表表达式的运行时间超过了一次打印的限额（%1 秒），打印已停止，没有输出。")
      .arg(QString::number(jobMs / 1000.0, 'g', 4));
}

QString ScriptLimits::memoryMessage() const {
  return QStringLiteral("报表表达式占用的内存超过了一次打印的限额（%1 MB），打印已停止，没有输出。").arg(memoryMb);
}

QString cancelledMessage() { return QStringLiteral("打印已取消。"); }

}  // namespace quorin::report
