#pragma once
// Display formats of grid cells, footers and bound edits, written the way the metadata stores
// them: "#,##0.00" (thousands separators, two decimals), "0.00", "#,##0", "0.##", "0%",
// with up to three sections "positive;negative;zero" and literal text in quotes.
// Date formats ("yyyy-mm-dd", "yyyy-mm-dd hh:nn:ss") format date values.
#include "platform/db/value.h"

#include <QString>

namespace quorin {

// The number as the format shows it; an empty format gives the number's plain text form.
QString formatNumberForDisplay(double value, const QString& format);

// True when the format is a date/time picture rather than a number picture.
bool isDateFormat(const QString& format);

// A cell of a field as shown with a display format: null shows empty; numbers (and texts of
// numeric fields that read as numbers) use the number picture; dates the date picture;
// anything else shows its plain text.
QString formatCellForDisplay(const Cell& cell, FieldType type, const QString& format);

// Reads a number typed by a user: blanks around it and thousands separators are allowed.
bool parseUserNumber(const QString& text, double& out);

}  // namespace quorin
