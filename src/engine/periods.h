#pragma once
// Stepping an accounting period id "yyyy-mm" by one month.
#include <QString>

namespace quorin {

QString preperiod(const QString& periodid);   // "2009-01" -> "2008-12"
QString nextperiod(const QString& periodid);  // "2009-12" -> "2010-01", "2009-09" -> "2009-10"

}  // namespace quorin
