/*
 * Turns numbers and cell values into display text. A number format is split on semicolons outside
 * quotes into positive, negative and zero sections. Each section is read into a NumberPicture,
 * roundedDigits yields its decimal digits, and applyPicture trims, pads and groups them between
 * the picture's literal text. Date pictures are rewritten into Qt's pattern, and both dates and
 * typed numbers go through the C locale.
 */
#include "platform/ui/display_format.h"

#include <QLocale>
#include <cmath>

namespace quorin {

namespace {

// One section of a number picture, read once per call (formats are short).
struct NumberPicture {
  QString prefix, suffix;  // literal text before the first and after the last placeholder
  int intZeros = 0;        // '0' before the decimal point: minimum integer digits
  int decZeros = 0;        // '0' after the point: decimals always shown
  int decHashes = 0;       // '#' after the point: decimals shown when not zero
  bool thousands = false;  // ',' in the integer part
  bool percent = false;
  bool hasPlaceholder = false;
};

// Quote characters stay in the section text for readPicture, and a semicolon inside quotes does
// not split; an empty format gives one empty section.
QStringList splitSections(const QString& format) {
  QStringList out;
  QString cur;
  QChar quote;
  for (QChar c : format) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      cur += c;
    } else if (c == u'"' || c == u'\'') {
      quote = c;
      cur += c;
    } else if (c == u';') {
      out << cur;
      cur.clear();
    } else {
      cur += c;
    }
  }
  out << cur;
  return out;
}

// Example: "$#,##0.00" gives prefix "$", grouping, one integer zero and two decimal zeros, while
// "0%" gives one integer zero, percent and suffix "%". A comma before the point only turns
// grouping on and is not kept as text.
NumberPicture readPicture(const QString& section) {
  NumberPicture p;
  bool afterPoint = false;
  QString literal;
  auto flushLiteral = [&] {
    if (literal.isEmpty()) return;
    (p.hasPlaceholder ? p.suffix : p.prefix) += literal;
    literal.clear();
  };
  for (qsizetype i = 0; i < section.size(); ++i) {
    QChar c = section[i];
    if (c == u'"' || c == u'\'') {
      qsizetype end = section.indexOf(c, i + 1);
      if (end < 0) end = section.size();
      literal += section.mid(i + 1, end - i - 1);
      i = end;
      continue;
    }
    if (c == u'0' || c == u'#') {
      // A literal between placeholders is kept after the number: such pictures are rare.
      if (!p.hasPlaceholder) flushLiteral();
      p.hasPlaceholder = true;
      if (afterPoint) (c == u'0' ? p.decZeros : p.decHashes)++;
      else if (c == u'0') p.intZeros++;
      continue;
    }
    if (c == u'.' && !afterPoint) {
      if (!p.hasPlaceholder) flushLiteral();
      afterPoint = true;
      p.hasPlaceholder = true;
      continue;
    }
    if (c == u',' && !afterPoint) {
      p.thousands = true;
      continue;
    }
    if (c == u'%') p.percent = true;
    literal += c;
  }
  if (!p.hasPlaceholder) p.prefix += literal;
  else p.suffix += literal;
  // "0.##" after "0.00": hashes only count after the zeros.
  return p;
}

// The digits of |value| rounded half away from zero at `decimals`, as integer and fraction
// text. Going through 15 significant digits first makes 1.005 round to 1.01 as people expect
// of money, instead of following the binary value 1.00499999...
void roundedDigits(double value, int decimals, QString& intPart, QString& fracPart) {
  QString e = QString::number(std::fabs(value), 'e', 14);  // d.dddddddddddddde±x
  qsizetype ePos = e.indexOf(u'e');
  QString mantissa = e.left(ePos).remove(u'.');
  int exp10 = e.mid(ePos + 1).toInt();
  // value = 0.mantissa * 10^(exp10 + 1)
  int pointPos = exp10 + 1;  // digits before the decimal point
  QString digits = mantissa;
  // Below 1 the point moves to position 0 behind leading zeros: 0.004 gives "00" followed by the
  // mantissa digits.
  if (pointPos <= 0) {
    digits = QString(-pointPos, u'0') + digits;
    pointPos = 0;
  } else if (pointPos > digits.size()) {
    digits += QString(pointPos - digits.size(), u'0');
  }
  int keep = pointPos + decimals;
  if (digits.size() < keep) digits += QString(keep - digits.size(), u'0');
  bool roundUp = digits.size() > keep && digits[keep] >= u'5';
  digits.truncate(keep);
  // Example: 9.995 at two decimals keeps "999". The next digit, 5, rounds up, the 9s carry to
  // "000" and a 1 is prepended, giving integer "10" and fraction "00". With no decimals, 0.7 keeps
  // nothing, so "1" is prepended at once.
  if (roundUp) {
    int i = keep - 1;
    for (; i >= 0; --i) {
      if (digits[i] == u'9') {
        digits[i] = u'0';
      } else {
        digits[i] = QChar(digits[i].unicode() + 1);
        break;
      }
    }
    if (i < 0) {
      digits.prepend(u'1');
      ++pointPos;
    }
  }
  intPart = digits.left(pointPos);
  fracPart = digits.mid(pointPos);
  while (intPart.size() > 1 && intPart[0] == u'0') intPart.remove(0, 1);
  if (intPart.isEmpty()) intPart = QStringLiteral("0");
}

QString applyPicture(double absValue, const NumberPicture& p) {
  double v = p.percent ? absValue * 100 : absValue;
  QString intPart, frac;
  roundedDigits(v, p.decZeros + p.decHashes, intPart, frac);
  while (frac.size() > p.decZeros && frac.endsWith(u'0')) frac.chop(1);
  // Without a '0' before the point, "#.00" shows 0.5 as ".50".
  if (intPart == u"0" && p.intZeros == 0) intPart.clear();
  while (intPart.size() < p.intZeros) intPart.prepend(u'0');
  if (p.thousands) {
    // Commas go in from the right: 1234567 becomes "1234,567", then "1,234,567".
    for (qsizetype i = intPart.size() - 3; i > 0; i -= 3) intPart.insert(i, u',');
  }
  QString body = frac.isEmpty() ? intPart : intPart + u'.' + frac;
  return p.prefix + body + p.suffix;
}

// True when the value rounds to all zeros at the picture's decimals, percent scaling included; for
// example, 0.004 under "0.00" counts as zero.
bool isZeroAt(double value, const NumberPicture& p) {
  QString i, f;
  roundedDigits(p.percent ? value * 100 : value, p.decZeros + p.decHashes, i, f);
  for (QChar c : i + f)
    if (c != u'0') return false;
  return true;
}

// Delphi-style date picture to Qt's: "mm" after an hour means minutes, "nn" is minutes.
QString qtDatePicture(const QString& format) {
  QString out;
  bool afterHour = false;
  // Each run of one letter, in any case, maps as a whole: one or two y give "yy" and more give
  // "yyyy". An m is a month unless an hour came since the last year or day, h gives 24-hour "H",
  // and other letters are quoted. So "yyyy-mm-dd hh:mm" becomes "yyyy-MM-dd HH:mm".
  for (qsizetype i = 0; i < format.size();) {
    QChar c = format[i].toLower();
    qsizetype n = 1;
    while (i + n < format.size() && format[i + n].toLower() == c) ++n;
    QString run(n, c);
    if (c == u'y') out += n <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
    else if (c == u'm') out += afterHour ? QString(n >= 2 ? "mm" : "m") : QString(n, u'M');
    else if (c == u'n') out += n >= 2 ? QStringLiteral("mm") : QStringLiteral("m");
    else if (c == u'd') out += QString(n, u'd');
    else if (c == u'h') out += n >= 2 ? QStringLiteral("HH") : QStringLiteral("H");
    else if (c == u's') out += n >= 2 ? QStringLiteral("ss") : QStringLiteral("s");
    else if (c.isLetter()) out += u'\'' + format.mid(i, n) + u'\'';
    else out += format.mid(i, n);
    if (c == u'h') afterHour = true;
    else if (c == u'y' || c == u'd') afterHour = false;
    i += n;
  }
  return out;
}

}  // namespace

bool isDateFormat(const QString& format) {
  bool letters = false;
  for (QChar c : format) {
    // A digit placeholder makes this a number picture even beside date letters.
    if (c == u'0' || c == u'#') return false;
    QChar l = c.toLower();
    if (l == u'y' || l == u'd' || l == u'm' || l == u'h' || l == u'n') letters = true;
  }
  return letters;
}

QString formatNumberForDisplay(double value, const QString& format) {
  if (format.trimmed().isEmpty()) return formatNumber(value);
  if (!std::isfinite(value)) return formatNumber(value);
  QStringList sections = splitSections(format);
  NumberPicture positive = readPicture(sections[0]);
  // The zero section is chosen when the value shows as zero under the positive picture, whatever
  // its sign.
  if (sections.size() >= 3 && !sections[2].isEmpty() && isZeroAt(value, positive))
    return applyPicture(0, readPicture(sections[2]));
  if (value < 0) {
    // The negative section gets the magnitude, so its own text replaces the minus sign:
    // "0.00;(0.00)" shows -1.5 as "(1.50)".
    if (sections.size() >= 2 && !sections[1].isEmpty())
      return applyPicture(-value, readPicture(sections[1]));
    // A negative value that rounds to zero shows no minus sign.
    if (isZeroAt(-value, positive)) return applyPicture(0, positive);
    return u'-' + applyPicture(-value, positive);
  }
  return applyPicture(value, positive);
}

QString formatCellForDisplay(const Cell& cell, FieldType type, const QString& format) {
  if (cell.isNull()) return {};
  if (format.trimmed().isEmpty()) return cellToString(cell, type);
  bool datePicture = isDateFormat(format);
  if (datePicture) {
    QDateTime dt = cellToDateTime(cell);
    // A value that does not read as a date shows its plain text.
    if (!dt.isValid()) return cellToString(cell, type);
    return QLocale::c().toString(dt, qtDatePicture(format));
  }
  switch (cell.kind) {
    case Cell::Int: return formatNumberForDisplay(double(cell.i), format);
    case Cell::Real: return formatNumberForDisplay(cell.d, format);
    case Cell::Text: {
      QString text = cellToString(cell, type);
      double d = 0;
      // Text of a numeric or untyped field is formatted only when it reads as a number.
      if ((type == FieldType::Integer || type == FieldType::Float || type == FieldType::Unknown) &&
          parseUserNumber(text, d))
        return formatNumberForDisplay(d, format);
      return text;
    }
    case Cell::Null: break;
  }
  return {};
}

bool parseUserNumber(const QString& text, double& out) {
  QString t = text.trimmed();
  // Every comma is removed wherever it stands, so "1,2,3" reads as 123.
  t.remove(u',');
  if (t.isEmpty()) return false;
  bool ok = false;
  out = QLocale::c().toDouble(t, &ok);
  return ok && std::isfinite(out);
}

}  // namespace quorin
