#pragma once
// The grid's display formats in the form spreadsheet programs read them. Number pictures
// ("#,##0.00", "0.##", "0%", "positive;negative;zero") mostly mean the same there; literal
// text must be in double quotes. Date pictures name minutes "nn" here and "mm" there.
#include <QString>

namespace quorin {

// The number picture for a workbook cell; empty for an empty picture (the General format).
QString excelNumberFormat(const QString& picture);
// The date picture for a workbook cell.
QString excelDateFormat(const QString& picture);

}  // namespace quorin
