#pragma once
// The date column a date-range list filters on and the condition for a range: the table's
// docdate column when it has one, else the first listed field whose data type is a date.
// Dates are stored as ISO text, so the range compares as text; the end day is inclusive
// whatever time of day a value carries.
#include <QDate>
#include <QString>
#include <QStringList>

namespace quorin {

class RecordSet;

// The column to filter on; empty when the table has none. columns: the table's column names;
// gfield: the form's rows (fieldid, data_type).
QString dateRangeColumn(const QStringList& columns, RecordSet& gfield);

// " and col >= 'yyyy-mm-dd' and col < 'day after end'", or empty without a column or with an
// invalid date. The column name comes from the configuration; the dates are written by the
// program.
QString dateRangeCondition(const QString& column, const QDate& begin, const QDate& end);

}  // namespace quorin
