/*
 * Builds, on the first call, the fixed list of functions the expression editor offers, and returns
 * that same list on every later call. Its 16 entries fall into three groups: five string
 * functions, five totals and six maths functions. They keep the order written here.
 */
#include "reports/report_functions.h"

namespace quorin::report {

const std::vector<ReportFunction>& reportFunctions() {
  // The lambda runs only when the static is first initialized, and C++ performs that
  // initialization exactly once even when several threads make the first call together.
  static const std::vector<ReportFunction> functions = [] {
    // Each group caption is built once and shared by its entries, so every entry of a group
    // carries exactly the same caption text.
    const QString text = QStringLiteral("字符串函数");
    const QString totals = QStringLiteral("统计函数");
    const QString maths = QStringLiteral("数学函数");
    // Entries are aggregate-initialized in ReportFunction's field order: group, name, signature,
    // description, example, call. For example, in Math.max(|, 0) the "|" puts the cursor where the
    // first argument goes, ahead of the fixed 0.
    return std::vector<ReportFunction>{
        {text, QStringLiteral("UPPER"), QStringLiteral("function UPPer( S: single): string;"),
         QStringLiteral("金额的中文大写（先取单精度，再到分）"), QStringLiteral("UPPER(DTtable.amount)"), QStringLiteral("UPPER(|)")},
        {text, QStringLiteral("String"), QStringLiteral("function String( V: variant): string;"),
         QStringLiteral("任意值的文字"), QStringLiteral("String(DTtable.amount)"), QStringLiteral("String(|)")},
        {text, QStringLiteral("toFixed"), QStringLiteral("function N.toFixed( D: integer): string;"),
         QStringLiteral("数字保留 D 位小数的文字"), QStringLiteral("DTtable.amount.toFixed(2)"), QStringLiteral("|.toFixed(2)")},
        {text, QStringLiteral("substr"), QStringLiteral("function S.substr( Start, Count: integer): string;"),
         QStringLiteral("从第 Start 个字符（0 起）取 Count 个字符"), QStringLiteral("String(DTtable.amount).substr(0, 1)"), QStringLiteral("|.substr(0, 1)")},
        {text, QStringLiteral("trim"), QStringLiteral("function S.trim: string;"),
         QStringLiteral("去掉首尾空白"), QStringLiteral("String(DTtable.amount).trim()"), QStringLiteral("|.trim()")},
        {totals, QStringLiteral("SUM"), QStringLiteral("function SUM( F: field): double;"),
         QStringLiteral("合计：分组带内为本组，页眉页脚内为本页，其他为已打印的各行"),
         QStringLiteral("SUM(DTtable.amount)"), QStringLiteral("SUM(|)")},
        {totals, QStringLiteral("COUNT"), QStringLiteral("function COUNT( F: field): integer;"),
         QStringLiteral("行数，范围同 SUM"), QStringLiteral("COUNT(DTtable.amount)"), QStringLiteral("COUNT(|)")},
        {totals, QStringLiteral("AVG"), QStringLiteral("function AVG( F: field): double;"),
         QStringLiteral("平均值，范围同 SUM"), QStringLiteral("AVG(DTtable.amount)"), QStringLiteral("AVG(|)")},
        {totals, QStringLiteral("MAX"), QStringLiteral("function MAX( F: field): double;"),
         QStringLiteral("最大值，范围同 SUM"), QStringLiteral("MAX(DTtable.amount)"), QStringLiteral("MAX(|)")},
        {totals, QStringLiteral("MIN"), QStringLiteral("function MIN( F: field): double;"),
         QStringLiteral("最小值，范围同 SUM"), QStringLiteral("MIN(DTtable.amount)"), QStringLiteral("MIN(|)")},
        {maths, QStringLiteral("Math.round"), QStringLiteral("function Math.round( X: double): double;"),
         QStringLiteral("四舍五入到整数"), QStringLiteral("Math.round(DTtable.amount)"), QStringLiteral("Math.round(|)")},
        {maths, QStringLiteral("Math.abs"), QStringLiteral("function Math.abs( X: double): double;"),
         QStringLiteral("绝对值"), QStringLiteral("Math.abs(DTtable.amount)"), QStringLiteral("Math.abs(|)")},
        {maths, QStringLiteral("Math.floor"), QStringLiteral("function Math.floor( X: double): double;"),
         QStringLiteral("不大于 X 的最大整数"), QStringLiteral("Math.floor(DTtable.amount)"), QStringLiteral("Math.floor(|)")},
        {maths, QStringLiteral("Math.ceil"), QStringLiteral("function Math.ceil( X: double): double;"),
         QStringLiteral("不小于 X 的最小整数"), QStringLiteral("Math.ceil(DTtable.amount)"), QStringLiteral("Math.ceil(|)")},
        {maths, QStringLiteral("Math.max"), QStringLiteral("function Math.max( X, Y: double): double;"),
         QStringLiteral("较大的一个"), QStringLiteral("Math.max(DTtable.amount, 0)"), QStringLiteral("Math.max(|, 0)")},
        {maths, QStringLiteral("Math.min"), QStringLiteral("function Math.min( X, Y: double): double;"),
         QStringLiteral("较小的一个"), QStringLiteral("Math.min(DTtable.amount, 0)"), QStringLiteral("Math.min(|, 0)")},
    };
  }();
  // A reference to the static list, which lives as long as the program.
  return functions;
}

}  // namespace quorin::report
