/*
 * Builds the SQL condition suffix for a link target. Each link field is paired with the value at
 * the same position, and that value is quoted through sqlText.
 */
#include "engine/link_conditions.h"

#include "engine/sql_quote.h"

namespace quorin {

QString linkConditions(const QStringList& fields, const QStringList& values) {
  QString conditions;
  for (qsizetype i = 0; i < fields.size(); ++i) {
    const QString value = i < values.size() ? values[i] : QString();
    conditions += QStringLiteral(" and ") + fields[i] + QStringLiteral(" = ") + sqlText(value);
  }
  return conditions;
}

}  // namespace quorin
