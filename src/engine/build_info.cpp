/*
 * Supplies the program version compiled in as QUORIN_VERSION (0.0.0 when the build defines none)
 * and the build date parsed from __DATE__; the login caption and the --version line combine the
 * two.
 */
#include "engine/build_info.h"

#include <QStringList>

#ifndef QUORIN_VERSION
#define QUORIN_VERSION "0.0.0"
#endif

namespace quorin {

QString programVersion() { return QStringLiteral(QUORIN_VERSION); }

QString isoFromCompilerDate(const char* compilerDate) {
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // simplified collapses the double space that pads a one-digit day, so the text still splits into
  // three parts; the day is then zero-padded to two digits.
  const QStringList parts = QString::fromLatin1(compilerDate).simplified().split(QLatin1Char(' '));
  if (parts.size() != 3) return QString();
  int month = 0;
  for (int i = 0; i < 12; ++i) {
    if (parts[0] == QLatin1String(months[i])) month = i + 1;
  }
  bool okDay = false, okYear = false;
  const int day = parts[1].toInt(&okDay);
  const int year = parts[2].toInt(&okYear);
  if (month == 0 || !okDay || !okYear) return QString();
  return QStringLiteral("%1-%2-%3")
      .arg(year, 4, 10, QLatin1Char('0'))
      .arg(month, 2, 10, QLatin1Char('0'))
      .arg(day, 2, 10, QLatin1Char('0'));
}

QString buildDate() { return isoFromCompilerDate(__DATE__); }

QString loginCaption() {
  return QStringLiteral("Quorin进销存V") + programVersion() + QStringLiteral("  （") + buildDate() +
         QStringLiteral("）");
}

QString versionLine(const QString& program) {
  return QStringLiteral("%1 %2 (built %3)").arg(program, programVersion(), buildDate());
}

}  // namespace quorin
