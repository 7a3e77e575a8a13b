/*
 * Steps a "yyyy-mm" period id by one month, wrapping the month across the year.
 */
#include "engine/periods.h"

namespace quorin {

namespace {
QString stepped(const QString& periodid, int months) {
  int year = periodid.left(4).toInt();
  int month = periodid.mid(5, 2).toInt() + months;
  // Only a one-month step is handled: month 0 becomes 12 of the year before, month 13 becomes 1 of
  // the next.
  if (month < 1) {
    month = 12;
    --year;
  } else if (month > 12) {
    month = 1;
    ++year;
  }
  return QString::number(year) + u'-' + (month < 10 ? QStringLiteral("0") : QString()) +
         QString::number(month);
}
}  // namespace

QString preperiod(const QString& periodid) { return stepped(periodid, -1); }
QString nextperiod(const QString& periodid) { return stepped(periodid, +1); }

}  // namespace quorin
