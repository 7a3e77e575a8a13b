#pragma once
// Filters of in-memory datasets, compiled once and run over the cells of each row:
//   = <> < > <= >=, like with % (and _), and, or, not, parentheses, 'texts', numbers.
// A quoted text ending in * compared with = is a prefix match ("treecontrol ='000001*'").
// Field names ignore case; texts compare without regard to ASCII case.
#include "platform/db/datasets/field_def.h"
#include "platform/db/value.h"
#include <QString>
#include <memory>
#include <vector>

namespace quorin {

class FilterExpression {
 public:
  virtual ~FilterExpression() = default;
  // DbError naming the problem when the text is malformed or names an unknown field.
  static std::unique_ptr<FilterExpression> compile(const QString& text, const std::vector<FieldDef>& fields);
  virtual bool matches(const Cell* row) const = 0;
};

}  // namespace quorin
