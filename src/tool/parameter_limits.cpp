/*
 * Finds the declared size of table.column by opening a select that returns no rows, then compares
 * it with the value's length in Unicode characters and returns a refusal naming both when the
 * value is longer.
 */
#include "tool/parameter_limits.h"

#include "platform/db/connection.h"
#include "platform/db/datasets/record_set.h"

namespace quorin {

QString tooLongFor(Connection& conn, const QString& parameter, const QString& value, const QString& table,
                   const QString& column) {
  RecordSet shape;
  conn.openInto(QStringLiteral("select %1 from %2 where 1=0").arg(column, table), {}, shape);
  const int limit = shape.fieldCount() == 1 ? shape.fieldDef(0).size : 0;
  const qsizetype length = value.toUcs4().size();  // characters, as the column counts them
  // With no single field or no positive size the limit is 0 and nothing is refused; with size 20,
  // a 21-character value is refused and a 20-character one passes.
  if (limit <= 0 || length <= limit) return QString();
  return QStringLiteral("%1 太长：%2 个字符，%3.%4 最多 %5 个字符")
      .arg(parameter).arg(length).arg(table, column).arg(limit);
}

}  // namespace quorin
