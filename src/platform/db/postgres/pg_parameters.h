#pragma once
// Statements reach the server with numbered parameters ($1, $2, …); callers write them as
// :name, @name, ? or ?N, as they do for the embedded database. The text is rewritten through
// the one SQL tokenizer, so a ":" or "?" inside a quoted text or name is never touched.
#include <QString>
#include <string>
#include <vector>

namespace quorin {

struct NumberedStatement {
  std::string sql;                // with $1 … $n
  std::vector<QString> names;     // by number - 1: the name as written (":x"), empty for ?/?N
};

NumberedStatement numberParameters(const std::string& sql);

// The statements of a text separated by ";" outside quotes (procedure bodies).
std::vector<std::string> splitAtSemicolons(const std::string& text);

}  // namespace quorin
