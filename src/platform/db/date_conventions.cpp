/*
 * Holds one process-wide DateConventions in a function-local static that setDateConventions
 * overwrites and every formatter and parser reads afresh on each call. Formatting first translates
 * the stored legacy format into Qt's spelling, and parsing splits typed text into year, month and
 * day, widening short years through the century window.
 */
#include "platform/db/date_conventions.h"

#include <QStringList>

namespace quorin {
namespace {

DateConventions& current() {
  static DateConventions conventions;
  return conventions;
}

// Translates the legacy format spelling (mm = month, nn = minutes) into Qt's (MM, mm).
QString qtFormat(const QString& legacy) {
  QString out;
  for (int i = 0; i < legacy.size(); ++i) {
    const QChar c = legacy.at(i);
    if (c == QLatin1Char('m')) out += QLatin1Char('M');
    else if (c == QLatin1Char('n')) out += QLatin1Char('m');
    else out += c;
  }
  return out;
}

}  // namespace

void setDateConventions(const DateConventions& conventions) { current() = conventions; }

const DateConventions& dateConventions() { return current(); }

// Rounds start down to its century, adds yy, and moves one century on if that lands before start:
// yy 30, year 2024, window 70 gives start 1954, then 1900 + 30 = 1930, so 2030.
int expandTwoDigitYear(int yy, int currentYear, int window) {
  const int start = currentYear - window;
  int year = start - ((start % 100) + 100) % 100 + yy;
  if (year < start) year += 100;
  return year;
}

QString formatShortDate(const QDate& date) {
  if (!date.isValid()) return QString();
  return date.toString(qtFormat(current().shortDateFormat));
}

QDate parseShortDate(const QString& text, int currentYear) {
  QString t = text.trimmed();
  if (t.isEmpty()) return QDate();
  t.replace(QLatin1Char('/'), current().separator);
  const QStringList parts = t.split(current().separator);
  if (parts.size() != 3) return QDate();
  bool okY = false, okM = false, okD = false;
  int year = parts[0].toInt(&okY);
  const int month = parts[1].toInt(&okM);
  const int day = parts[2].toInt(&okD);
  if (!okY || !okM || !okD || year < 0) return QDate();
  if (parts[0].size() <= 2) {
    if (currentYear == 0) currentYear = QDate::currentDate().year();
    year = expandTwoDigitYear(year, currentYear, current().twoDigitYearWindow);
  }
  return QDate(year, month, day);  // invalid for impossible days such as 02-30
}

}  // namespace quorin
