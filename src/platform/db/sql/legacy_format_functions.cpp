// Conversions to text and between types: SQL Server's convert/cast (written as qconvert by
// the translator) and str, Jet's format.
#include "platform/db/sql/legacy_function_support.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quorin::legacy {

namespace {

// ASCII-only lower-case copy, used for type names so that "VARCHAR(10)" and "varchar(10)" match.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return out;
}

}  // namespace

// Rounds in decimal on the 15 significant digits a double holds for certain, so 2.345 gives
// "2.35" as the legacy engines print it.
std::string fixedDecimal(double v, int decimals) {
  // The sign is dropped here and added back by callers; infinities and NaN give "0" whatever the
  // decimals.
  v = std::fabs(v);
  if (!std::isfinite(v)) return "0";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.14e", v);  // d.dddddddddddddde±x
  std::string digits;
  digits += buf[0];
  // Fifteen significant digits without the point: 2.345 gives "234500000000000" with exp 0.
  digits.append(buf + 2, 14);
  int exp = std::atoi(std::strchr(buf, 'e') + 1);
  // value = 0.digits × 10^(exp+1); keep (exp + 1 + decimals) digits.
  int intDigits = exp + 1;
  int keep = intDigits + decimals;
  // The value lies wholly below the last kept place: 0.0004 with two decimals gives "0.00".
  if (keep < 0) return decimals > 0 ? "0." + std::string(size_t(decimals), '0') : "0";
  if (keep < int(digits.size())) {
    // Rounds half up on the first dropped digit; a carry through all nines adds a leading 1: 9.995
    // with two decimals gives digits "1000", intDigits 2, and "10.00".
    bool up = digits[size_t(keep)] >= '5';
    digits.resize(size_t(keep));
    if (up) {
      int i = keep - 1;
      while (i >= 0 && digits[size_t(i)] == '9') digits[size_t(i--)] = '0';
      if (i >= 0)
        ++digits[size_t(i)];
      else {
        digits.insert(digits.begin(), '1');
        ++intDigits;
      }
    }
  } else {
    digits.append(size_t(keep) - digits.size(), '0');
  }
  std::string intPart, fracPart;
  // Values below 1 get zeros between the point and the digits: 0.006 with two decimals rounds to
  // "1" and becomes "0.01".
  if (intDigits <= 0) {
    intPart = "0";
    fracPart = std::string(size_t(-intDigits), '0') + digits;
  } else {
    intPart = digits.substr(0, size_t(intDigits));
    fracPart = digits.substr(size_t(intDigits));
  }
  fracPart.resize(size_t(decimals), '0');
  size_t nz = intPart.find_first_not_of('0');
  intPart = nz == std::string::npos ? "0" : intPart.substr(nz);
  return decimals > 0 ? intPart + "." + fracPart : intPart;
}

namespace {

// True for texts of only zeros and points, so a negative value that rounds to "0.00" gets no minus
// sign.
bool isZeroText(const std::string& s) { return s.find_first_not_of("0.") == std::string::npos; }

// SQL Server's styles for dates written as text.
bool styledDate(const DateTimeParts& d, int style, std::string& out) {
  char buf[40];
  switch (style) {
    case 20: case 120: out = formatFullDateTime(d); return true;
    case 21: case 121: case 126: out = formatFullDateTime(d) + ".000"; return true;
    case 23: std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day); break;
    case 112: std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year, d.month, d.day); break;
    case 111: std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", d.year, d.month, d.day); break;
    case 102: std::snprintf(buf, sizeof buf, "%04d.%02d.%02d", d.year, d.month, d.day); break;
    case 101: std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.month, d.day, d.year); break;
    case 103: std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.day, d.month, d.year); break;
    case 104: std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d.day, d.month, d.year); break;
    case 105: std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", d.day, d.month, d.year); break;
    case 110: std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", d.month, d.day, d.year); break;
    case 8: case 24: case 108: std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", d.hour, d.minute, d.second); break;
    default: return false;
  }
  out = buf;
  return true;
}

// Byte length of the first chars UTF-8 characters, found by skipping continuation bytes: "día"
// with 2 gives 3.
size_t utf8Prefix(const std::string& s, int64_t chars) {
  size_t i = 0;
  while (i < s.size() && chars > 0) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    --chars;
  }
  return i;
}

// qconvert('varchar(10)', x[, style]): convert(varchar(10), x, style) and cast(x as varchar(10)).
void qconvert(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[1]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  const std::string type = lower(valueText(argv[0]));
  const size_t paren = type.find('(');
  std::string base = type.substr(0, paren);
  while (!base.empty() && base.back() == ' ') base.pop_back();
  int64_t size = -1, scale = -1;
  // strtoll reads the numbers: "decimal(10, 2)" gives size 10 and scale 2, while "varchar(max)"
  // leaves size at -1 and so nothing is cut.
  if (paren != std::string::npos) {
    const char* p = type.c_str() + paren + 1;
    char* end = nullptr;
    long long first = std::strtoll(p, &end, 10);
    if (end != p) size = first;
    if (end && *end == ',') scale = std::strtoll(end + 1, nullptr, 10);
  }
  sqlite3_value* v = argv[1];
  Number n;
  DateTimeParts d;

  if (base == "varchar" || base == "nvarchar" || base == "char" || base == "nchar" || base == "text" ||
      base == "ntext" || base == "string") {
    std::string out;
    // The style applies only with a third, non-NULL argument, a value that reads as a date and a
    // known style.
    const bool styled = argc == 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL && valueDate(v, d) &&
                        styledDate(d, sqlite3_value_int(argv[2]), out);
    if (!styled) out = valueText(v);
    // size counts characters, not bytes; size 0 gives an empty text.
    if (size >= 0) out.resize(utf8Prefix(out, size));
    return resultText(ctx, out);
  }
  if (base == "int" || base == "integer" || base == "bigint" || base == "smallint" || base == "tinyint" ||
      base == "bit") {
    if (!valueNumber(v, n)) return resultError(ctx, "convert: 不能转换成整数: '" + valueText(v) + "'");
    int64_t i = n.i;
    // Fractions are truncated toward zero (3.7 gives 3); bit is 1 for any non-zero value.
    if (!n.isInt && !wholeNumber(n.d, Rounding::TowardZero, i))
      return resultError(ctx, "convert: 超出整数范围: '" + valueText(v) + "'");
    return sqlite3_result_int64(ctx, base == "bit" ? (i != 0) : i);
  }
  if (base == "decimal" || base == "numeric" || base == "money" || base == "smallmoney") {
    if (!valueNumber(v, n)) return resultError(ctx, "convert: 不能转换成数字: '" + valueText(v) + "'");
    // No decimal type holds more than 38 places.
    int places = int(scale >= 0 ? std::min<int64_t>(scale, 38) : (base == "money" || base == "smallmoney") ? 4 : 0);
    // Integers pass unchanged; only doubles are rounded, half away from zero: -2.5 with no scale
    // gives -3.
    if (n.isInt) return sqlite3_result_int64(ctx, n.i);
    std::string text = fixedDecimal(n.d, places);
    if (n.d < 0 && !isZeroText(text)) text.insert(text.begin(), '-');
    Number r;
    parseNumber(text, r);
    return resultNumber(ctx, r);
  }
  if (base == "float" || base == "real" || base == "double") {
    if (!valueNumber(v, n)) return resultError(ctx, "convert: 不能转换成数字: '" + valueText(v) + "'");
    return sqlite3_result_double(ctx, n.asDouble());
  }
  if (base == "datetime" || base == "smalldatetime" || base == "datetime2" || base == "date" || base == "time") {
    if (!valueDate(v, d)) return resultError(ctx, "convert: 不是有效的日期: '" + valueText(v) + "'");
    // date zeroes the time so formatDateTime prints the date alone; time keeps the "hh:mm:ss" that
    // follows the date and blank.
    if (base == "date") d.hour = d.minute = d.second = 0;
    if (base == "time") return resultText(ctx, formatFullDateTime(d).substr(11));
    return resultText(ctx, formatDateTime(d));
  }
  resultError(ctx, "convert: 不支持的类型: " + type);
}

// SQL Server's str(number[, length[, decimals]]): right-aligned in `length` characters,
// "*" characters when the number does not fit.
void str(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  Number n;
  if (!valueNumber(argv[0], n)) return resultError(ctx, "str: 参数不是数字: '" + valueText(argv[0]) + "'");
  int64_t length = argc >= 2 ? sqlite3_value_int64(argv[1]) : 10;
  int64_t decimals = argc >= 3 ? sqlite3_value_int64(argv[2]) : 0;
  // Defaults are length 10 and no decimals; a length outside 1 to 8000 or negative decimals give
  // NULL.
  if (length <= 0 || length > 8000) return sqlite3_result_null(ctx);
  if (decimals < 0) return sqlite3_result_null(ctx);
  if (decimals > 16) decimals = 16;
  const double d = n.asDouble();
  std::string text;
  // Example: str(123.456, 5, 2) first gives "123.46", six characters, then "123.5" with one
  // decimal, which fits.
  for (int64_t places = decimals; places >= 0; --places) {  // fewer decimals before giving up
    text = fixedDecimal(d, int(places));
    if (d < 0 && !isZeroText(text)) text.insert(text.begin(), '-');
    if (int64_t(text.size()) <= length) break;
  }
  // str(123456, 3) never fits and gives "***".
  if (int64_t(text.size()) > length) text = std::string(size_t(length), '*');
  resultText(ctx, std::string(size_t(length) - text.size(), ' ') + text);
}

// Returns the code point of the first UTF-8 character, not only its first byte: "é" (C3 A9) gives
// 233. Empty text gives NULL.
void ascii(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  std::string s = valueText(argv[0]);
  if (s.empty()) return sqlite3_result_null(ctx);
  unsigned char c = static_cast<unsigned char>(s[0]);
  if (c < 0x80) return sqlite3_result_int(ctx, c);
  // The lead byte sets the number of continuation bytes and the mask keeps its payload bits; a
  // text that ends early stops the loop.
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
  int32_t code = c & (0x3F >> extra);
  for (int i = 1; i <= extra && size_t(i) < s.size(); ++i) code = (code << 6) | (static_cast<unsigned char>(s[size_t(i)]) & 0x3F);
  sqlite3_result_int(ctx, code);
}

}  // namespace

// qconvert and str are registered once for each argument count they accept; Jet's format comes
// from registerJetFormat.
void registerFormatFunctions(sqlite3* db) {
  addPureFunction(db, "qconvert", 2, qconvert);
  addPureFunction(db, "qconvert", 3, qconvert);
  addPureFunction(db, "str", 1, str);
  addPureFunction(db, "str", 2, str);
  addPureFunction(db, "str", 3, str);
  addPureFunction(db, "ascii", 1, ascii);
  registerJetFormat(db);
}

}  // namespace quorin::legacy
