/*
 * Turns one spreadsheet cell into the value for a target field, or into a reason for refusing it.
 * importValue first checks for check boxes. It then sends integer and boolean fields through the
 * integer path of number, floats through its plain path, and date-times through date. Every other
 * type is taken as text, limited by the column size. Each refusal puts the cell text in
 * typographic quotes, followed by a short reason.
 */
#include "engine/import_cell_value.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace quorin {

namespace {

QString quotedText(const QString& text) { return u'“' + text + u'”'; }

// Text typed as a number: blanks and thousands separators aside, as the grid's editor takes it.
bool textNumber(const QString& text, double& number) {
  QString t = text.trimmed();
  // Commas and spaces are removed before parsing with the C locale, so "1,234.5" reads as 1234.5
  // whatever the system locale is.
  t.remove(u',');
  t.remove(u' ');
  bool ok = false;
  number = QLocale::c().toDouble(t, &ok);
  // Infinity and NaN can parse as numbers but are refused here.
  return ok && std::isfinite(number);
}

ImportValue number(const SheetCell& cell, bool integer) {
  double n = cell.number;
  // Number and boolean cells carry their value in cell.number; cells of other kinds are parsed
  // from their text.
  const bool fromCell = cell.kind == SheetCell::Kind::Number || cell.kind == SheetCell::Kind::Boolean;
  if (!fromCell && !textNumber(cell.text, n))
    return {{}, quotedText(cell.text) + (integer ? QStringLiteral("不是整数") : QStringLiteral("不是数字"))};
  if (!integer) return {n, {}};
  // Fractions are refused, and so are magnitudes above 9e15, which keeps the value where a double
  // still holds every integer exactly: 2.0 becomes qint64 2, while 2.5 fails.
  if (n != std::floor(n) || std::fabs(n) > 9.0e15) return {{}, quotedText(cell.text) + QStringLiteral("不是整数")};
  return {qint64(n), {}};
}

ImportValue date(const SheetCell& cell) {
  if (cell.kind == SheetCell::Kind::Date) return {cell.text, {}};
  if (cell.kind == SheetCell::Kind::Number) {
    // A numeric cell is first read as a serial date; when serialDateText gives empty text, the
    // cell's text is tried against the patterns below.
    const QString text = serialDateText(cell.number);
    if (!text.isEmpty()) return {text, {}};
  }
  const QString t = cell.text.trimmed();
  static const char* const forms[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-ddTHH:mm:ss",
                                      "yyyy/M/d H:mm:ss",    "yyyy/M/d H:mm",    "yyyy-M-d",
                                      "yyyy/M/d",            "yyyy.M.d",         "yyyyMMdd",
                                      "yyyy年M月d日"};
  // The first pattern that parses wins, so the full date-time forms are tried before the date-only
  // ones.
  for (const char* form : forms) {
    const QDateTime dt = QDateTime::fromString(t, QString::fromUtf8(form));
    if (!dt.isValid()) continue;
    // A parsed time of 00:00 is written as yyyy-MM-dd alone and any other time as yyyy-MM-dd
    // hh:mm:ss, so an explicit midnight time ends up as a bare date.
    if (dt.time() == QTime(0, 0)) return {dt.date().toString(QStringLiteral("yyyy-MM-dd")), {}};
    return {dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), {}};
  }
  return {{}, quotedText(cell.text) + QStringLiteral("不是日期")};
}

ImportValue checkBox(const SheetCell& cell) {
  // The text is trimmed and lower-cased, so " TRUE " counts as true.
  const QString t = cell.text.trimmed().toLower();
  if (t == QLatin1String("1") || t == QLatin1String("true") || t == QStringLiteral("是") || t == QStringLiteral("√"))
    return {qint64(1), {}};
  if (t == QLatin1String("0") || t == QLatin1String("false") || t == QStringLiteral("否")) return {qint64(0), {}};
  return {{}, quotedText(cell.text) + QStringLiteral("不是0或1")};
}

}  // namespace

ImportValue importValue(const SheetCell& cell, const ImportTarget& target) {
  // An empty cell gives an invalid value with no reason, which ok() accepts.
  if (cell.isEmpty()) return {};
  if (target.checkBox) return checkBox(cell);
  switch (target.type) {
    case FieldType::Integer:
    case FieldType::Boolean:
      return number(cell, true);
    case FieldType::Float:
      return number(cell, false);
    case FieldType::DateTime:
      return date(cell);
    default:
      break;
  }
  const QString text = cell.text;
  // Size counts QString characters; a size of 0 or less sets no limit.
  if (target.size > 0 && text.size() > target.size)
    return {{}, quotedText(text) + QStringLiteral("超过%1个字符").arg(target.size)};
  return {text, {}};
}

}  // namespace quorin
