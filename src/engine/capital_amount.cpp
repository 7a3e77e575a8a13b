#include "engine/capital_amount.h"

#include <cmath>
#include <cstdio>

namespace quorin {

namespace {
const QString kDigits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
// Indexed by a digit's position counted from the right, 0 being fen.
const QString kUnits = QStringLiteral("分角元拾佰仟万拾佰仟亿拾佰仟万");

void replaceAll(QString& text, const char16_t* from, const char16_t* to) {
  text.replace(QString::fromUtf16(from), QString::fromUtf16(to));
}

// The amount in whole fen as decimal digits: multiplied in extended precision and rounded
// half away from zero (the amount is already made non-negative).
QString fenDigits(double amount) {
  long double fen = static_cast<long double>(amount) * 100.0L;
  fen = std::floor(fen + 0.5L);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0Lf", fen);
  return QString::fromLatin1(buf);
}
}  // namespace

QString capitalAmount(double amount) {
  if (!std::isfinite(amount)) return QString();
  QString result;
  bool negative = !(amount >= 0);
  if (negative) amount = -amount;
  const QString digits = fenDigits(amount);
  // A negative amount that rounds to no fen at all is zero, not "负整".
  if (negative && digits != QLatin1String("0")) result += QStringLiteral("负");

  const qsizetype n = digits.size();
  for (qsizetype i = 0; i < n; ++i) {
    result += kDigits[digits[i].unicode() - u'0'];
    qsizetype unit = n - 1 - i;
    if (unit < kUnits.size()) result += kUnits[unit];
  }

  replaceAll(result, u"零仟", u"零");
  replaceAll(result, u"零佰", u"零");
  replaceAll(result, u"零拾", u"零");
  replaceAll(result, u"零角", u"零");
  replaceAll(result, u"零分", u"整");
  replaceAll(result, u"零零", u"零");
  replaceAll(result, u"零零", u"零");
  replaceAll(result, u"零亿", u"亿");
  replaceAll(result, u"零万", u"万");
  replaceAll(result, u"零元", u"元");

  if (result == QStringLiteral("整")) return QStringLiteral("零元整");
  replaceAll(result, u"亿万", u"亿零");
  replaceAll(result, u"零整", u"整");
  replaceAll(result, u"零零", u"零");
  return result;
}

QString capitalAmountSingle(double amount) {
  return capitalAmount(static_cast<double>(static_cast<float>(amount)));
}

}  // namespace quorin
