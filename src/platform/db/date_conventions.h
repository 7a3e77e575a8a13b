#pragma once
// The process-wide conventions for dates that users type and read: the separator, the short
// date format and the century window for two-digit years. The main window sets them once at
// start-up; edit controls and the grid read them.
#include <QDate>
#include <QString>

namespace quorin {

struct DateConventions {
  QChar separator = QLatin1Char('-');
  QString shortDateFormat = QStringLiteral("yyyy-mm-dd");  // the legacy spelling: mm is the month
  int twoDigitYearWindow = 70;  // a two-digit year lies within the 100 years from now - window
};

void setDateConventions(const DateConventions& conventions);
const DateConventions& dateConventions();

// The full year for a two-digit year: the year ending in yy that lies within the 100 years
// beginning `window` years before currentYear.
int expandTwoDigitYear(int yy, int currentYear, int window);

// A date in the short date format ("2009-01-31").
QString formatShortDate(const QDate& date);

// Reads a typed date: year, month and day separated by the date separator (or "/"), the
// year with four digits or two (expanded through the century window); an invalid QDate
// when the text is not a date. currentYear 0 means the year of today.
QDate parseShortDate(const QString& text, int currentYear = 0);

}  // namespace quorin
