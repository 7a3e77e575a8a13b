/*
 * Writes user values into SQL text in two ways. A value becomes a quoted literal with its quotes
 * doubled, or, after a strict syntax check, a bare number that is put in parentheses when signed.
 */
#include "engine/sql_quote.h"

namespace quorin {

QString sqlText(const QString& value) {
  return u'\'' + doubledQuotes(value, u'\'') + u'\'';
}

QString doubledQuotes(const QString& value, QChar quote) {
  // A value with no quote in it is returned as it stands, without building a copy.
  if (!value.contains(quote)) return value;
  QString out;
  out.reserve(value.size() + 4);
  for (QChar c : value) {
    out += c;
    if (c == quote) out += c;
  }
  return out;
}

bool isSqlNumber(QStringView text) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  auto isDigit = [&](qsizetype k) { return k < n && text[k] >= u'0' && text[k] <= u'9'; };
  if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
  qsizetype intDigits = 0, fracDigits = 0;
  while (isDigit(i)) { ++i; ++intDigits; }
  if (i < n && text[i] == u'.') {
    ++i;
    while (isDigit(i)) { ++i; ++fracDigits; }
  }
  // A lone sign or a lone "." has no digits and is refused; "5." and ".5" pass.
  if (intDigits + fracDigits == 0) return false;
  if (i < n && (text[i] == u'e' || text[i] == u'E')) {
    ++i;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
    // An exponent needs at least one digit, so "1e" and "1e+" are refused.
    if (!isDigit(i)) return false;
    while (isDigit(i)) ++i;
  }
  return i == n;
}

QString bareNumber(const QString& number) {
  // "-5" becomes "(-5)", so a template "q-" followed by the value writes "q-(-5)" and not "q--5".
  if (number.startsWith(u'-') || number.startsWith(u'+')) return u'(' + number + u')';
  return number;
}

}  // namespace quorin
