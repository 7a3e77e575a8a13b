#pragma once
// The script side of a print job: [expression] parts of layout texts run in Qt's JavaScript
// engine. Each data set is a global object holding the fields of its current row
// (DTtable.amount, hdtable["单价(元)"]); UPPER(amount) gives the amount in Chinese capitals,
// rounded to single precision first as report scripts have always passed it. The engine has
// no extensions installed (no files, no network, no imports), and an evaluation that runs too
// long is interrupted.
#include <QJSEngine>
#include <QJSValue>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

namespace quorin {
class RecordSet;
}

namespace quorin::report {

// The functions layouts may call besides the ECMAScript built-ins.
class ScriptFunctions : public QObject {
  Q_OBJECT
 public:
  Q_INVOKABLE QString upper(double amount) const;
};

class ReportScript {
 public:
  ReportScript();
  ~ReportScript();

  // Compiles one expression into a function; -1 and the engine's message when it does not
  // compile. Statements are not expressions: "a; b" is an error.
  int compile(const QString& expression, QString* error);
  // Runs a compiled expression; an invalid value and the engine's message on an error.
  QJSValue call(int function, QString* error);

  // The data set's global object takes the fields of one row (-1: every field empty).
  void bindRow(const QString& dataset, const RecordSet& rows, int row);
  // Values of the native aggregates, read by compiled expressions as __agg[k].
  void setAggregate(int index, double value);

  static int budgetMs() { return 500; }

 private:
  class Watchdog;
  ScriptFunctions functions_;  // outlives the engine that refers to it
  QJSEngine engine_;
  QJSValue aggregates_;
  std::vector<QJSValue> compiled_;
  std::unique_ptr<Watchdog> watchdog_;
};

}  // namespace quorin::report
