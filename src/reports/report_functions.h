#pragma once
// The functions a layout's [expression] parts can call, as the expression editor lists them:
// the capital-amount function the program adds, the totals the renderer keeps, and the
// script engine's built-ins most useful in a layout. Each comes with the signature shown to
// layout authors and an example that runs.
#include <QString>
#include <vector>

namespace quorin::report {

struct ReportFunction {
  QString group;        // 字符串函数, 统计函数, ...
  QString name;         // as called: "UPPER", "Math.round"
  QString signature;    // as shown: "function UPPer( S: single): string;"
  QString description;
  QString example;      // an expression using it, over DTtable.amount where it needs a field
  QString call;         // what the editor inserts, "|" where the cursor goes
};

const std::vector<ReportFunction>& reportFunctions();

}  // namespace quorin::report
