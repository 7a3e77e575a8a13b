/*
 * Converts SQLite values into numbers, texts and dates the way the legacy dialects read them, and
 * wraps the result and registration calls that the function files share. parseNumber is the core
 * reader: valueNumber uses it for text and blob values, and valueView supplies the raw bytes that
 * parseNumber, valueText and valueDate read. numberText and wholeNumber deal with doubles going
 * back out, as shortest text or as a range-checked 64-bit integer.
 */
#include "platform/db/sql/legacy_function_support.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace quorin::legacy {

// Blanks are trimmed, then the text is checked by hand as sign, digits, optional point and
// fraction, optional exponent, and only then handed to strtoll or strtod. For example "12" gives
// the integer 12, " -2.5 " and "1e3" give doubles, and ".", "1e" or "0x1A" are rejected.
bool parseNumber(std::string_view text, Number& out) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  // The 64-byte limit keeps the copy below within buf.
  if (text.empty() || text.size() > 64) return false;
  // Only plain decimal forms: strtod would also take "inf", "nan" and hexadecimal.
  size_t i = 0;
  if (text[i] == '+' || text[i] == '-') ++i;
  size_t digits = 0;
  bool integral = true;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    integral = false;
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  // At least one digit is needed before or after the point, so "-" or "." alone fail.
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    integral = false;
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  if (i != text.size()) return false;
  char buf[72];
  std::snprintf(buf, sizeof buf, "%.*s", int(text.size()), text.data());
  // An integer that does not fit sets errno, and then falls through to strtod, so
  // "99999999999999999999" is still accepted, as a double.
  if (integral) {
    errno = 0;
    long long v = std::strtoll(buf, nullptr, 10);
    if (errno == 0) {
      out.isInt = true;
      out.i = v;
      return true;
    }
  }
  out.isInt = false;
  out.d = std::strtod(buf, nullptr);
  return true;
}

bool valueNumber(sqlite3_value* v, Number& out) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
      out.isInt = true;
      out.i = sqlite3_value_int64(v);
      return true;
    case SQLITE_FLOAT:
      out.isInt = false;
      out.d = sqlite3_value_double(v);
      return true;
    case SQLITE_TEXT:
    case SQLITE_BLOB:
      // Texts are parsed here rather than left to SQLite's affinity; NULL takes the default case
      // and gives false.
      return parseNumber(valueView(v), out);
    default:
      return false;
  }
}

std::string numberText(double d) {
  // Whole values below 1e15 print with no fraction, e.g. 3.0 gives "3"; the "-0" check makes
  // negative zero print as "0".
  if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", d);
    return std::string(buf) == "-0" ? "0" : buf;
  }
  char buf[40];
  // Tries 15, 16 and then 17 significant digits and keeps the first text that reads back as
  // exactly d, e.g. 0.1 stops at 15 digits as "0.1".
  for (int precision = 15; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, d);
    if (std::strtod(buf, nullptr) == d) break;
  }
  return buf;
}

std::string_view valueView(sqlite3_value* v) {
  // The length is asked for after the pointer, as SQLite's byte count refers to the form last
  // requested.
  if (sqlite3_value_type(v) == SQLITE_BLOB) {
    const void* p = sqlite3_value_blob(v);
    return std::string_view(static_cast<const char*>(p), size_t(sqlite3_value_bytes(v)));
  }
  const unsigned char* p = sqlite3_value_text(v);
  // A null pointer gives an empty view, so callers never build a view from null.
  if (!p) return std::string_view();
  return std::string_view(reinterpret_cast<const char*>(p), size_t(sqlite3_value_bytes(v)));
}

std::string valueText(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
      return std::string();
    case SQLITE_INTEGER:
      return std::to_string(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
      return numberText(sqlite3_value_double(v));
    default:
      return std::string(valueView(v));
  }
}

bool valueDate(sqlite3_value* v, DateTimeParts& out) {
  int type = sqlite3_value_type(v);
  if (type != SQLITE_TEXT && type != SQLITE_BLOB) return false;
  return parseDateTime(valueView(v), out);
}

bool wholeNumber(double d, Rounding rounding, int64_t& out) {
  if (!std::isfinite(d)) return false;
  // HalfAway gives 2.5 → 3, HalfEven (nearbyint under the default rounding mode) gives 2.5 → 2,
  // TowardZero gives -2.7 → -2.
  const double r = rounding == Rounding::HalfAway ? std::round(d)
                   : rounding == Rounding::HalfEven ? std::nearbyint(d)
                                                    : std::trunc(d);
  // 2^63 is exact as a double; every double below it converts without overflow.
  if (r < -9223372036854775808.0 || r >= 9223372036854775808.0) return false;
  out = static_cast<int64_t>(r);
  return true;
}

void resultNumber(sqlite3_context* ctx, const Number& n) {
  if (n.isInt)
    sqlite3_result_int64(ctx, n.i);
  else
    sqlite3_result_double(ctx, n.d);
}

void resultText(sqlite3_context* ctx, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string may be destroyed once this
  // returns.
  sqlite3_result_text(ctx, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

void resultError(sqlite3_context* ctx, const std::string& message) {
  sqlite3_result_error(ctx, message.c_str(), int(message.size()));
}

void addPureFunction(sqlite3* db, const char* name, int args,
                     void (*fn)(sqlite3_context*, int, sqlite3_value**)) {
  // The deterministic and innocuous flags let SQLite use the function inside index expressions and
  // other schema contexts; one name may be registered several times with different argument
  // counts.
  sqlite3_create_function_v2(db, name, args, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                             nullptr, fn, nullptr, nullptr, nullptr);
}

// Checks only the first argc arguments, so callers pass a smaller count to ignore optional
// trailing ones.
bool anyNull(int argc, sqlite3_value** argv) {
  for (int i = 0; i < argc; ++i)
    if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
  return false;
}

}  // namespace quorin::legacy
