/*
 * Picks the filter column in two steps: a table column named docdate wins outright, otherwise the
 * form's field rows are walked in their stored order and the first one with a date data type that
 * is also a table column is taken. Both matches ignore case, and the table's own spelling is
 * returned. The condition is a half-open text range on that column.
 */
#include "templates/type06/date_range.h"

#include "engine/gfield_rows.h"
#include "engine/sql_quote.h"

namespace quorin {

namespace {

// The type is trimmed and lower-cased first, so " DateTime " counts as a date.
bool isDateType(const QString& dataType) {
  const QString t = dataType.trimmed().toLower();
  return t == QLatin1String("date") || t == QLatin1String("datetime") || t == QLatin1String("smalldatetime") ||
         t == QLatin1String("timestamp");
}

}  // namespace

QString dateRangeColumn(const QStringList& columns, RecordSet& gfield) {
  for (const QString& c : columns)
    if (c.compare(QLatin1String("docdate"), Qt::CaseInsensitive) == 0) return c;
  GfieldRows rows(gfield);
  const int fieldCol = rows.column(QStringLiteral("fieldid"));
  const int typeCol = rows.column(QStringLiteral("data_type"));
  for (int row = 0; row < rows.count(); ++row) {
    if (!isDateType(rows.text(row, typeCol))) continue;
    const QString fieldid = rows.text(row, fieldCol);
    // A date field that the table lacks is skipped, and the walk goes on to the next date row.
    for (const QString& c : columns)
      if (c.compare(fieldid, Qt::CaseInsensitive) == 0) return c;
  }
  return {};
}

QString dateRangeCondition(const QString& column, const QDate& begin, const QDate& end) {
  if (column.isEmpty() || !begin.isValid() || !end.isValid()) return {};
  // The upper bound is the day after the end, so any time on the end day still falls inside. For
  // example, an end on the 31st becomes "< the 1st of the next month".
  return QStringLiteral(" and ") + column + QStringLiteral(" >= ") + sqlText(begin.toString(Qt::ISODate)) +
         QStringLiteral(" and ") + column + QStringLiteral(" < ") + sqlText(end.addDays(1).toString(Qt::ISODate));
}

}  // namespace quorin
