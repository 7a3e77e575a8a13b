#pragma once
// Runs single-value formulas, "select <expression> as myvalue ", and returns myvalue as a
// number (null gives 0).
//
// One change can run dozens of formulas, each time with new values in the text. A formula
// whose placeholders all stand bare (numbers) is therefore prepared once with parameters in
// their place and run with the numbers bound: the same statement, the same result, without
// translating and compiling a new text on every keystroke. Anything else runs as its text.
#include "platform/db/connection.h"

#include <QHash>
#include <QString>
#include <vector>

namespace quorin {

struct Expansion;

class FormulaRunner {
 public:
  explicit FormulaRunner(Connection& conn) : conn_(&conn) {}
  ~FormulaRunner();
  FormulaRunner(const FormulaRunner&) = delete;
  FormulaRunner& operator=(const FormulaRunner&) = delete;

  // formula: the configured text; expansion: its expansion with the current values;
  // sql: "select " + expansion + " as myvalue ", the statement as text.
  double evaluate(const QString& formula, const Expansion& expansion, const QString& sql);

 private:
  struct Prepared {
    Statement statement;     // invalid: the formula has no parameterized form
    std::vector<int> paramSlots;  // parameter index of :qv1, :qv2, ...
    int column = -1;         // myvalue
  };
  Prepared& prepared(const QString& formula, int placeholders);

  Connection* conn_;
  const void* backend_ = nullptr;  // the open database the prepared statements belong to
  QHash<QString, Prepared*> cache_;
};

}  // namespace quorin
