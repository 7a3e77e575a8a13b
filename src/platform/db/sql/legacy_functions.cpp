/*
 * Implements the legacy dialects' "+", "-" and "&" operators and their text, search and conversion
 * functions as SQLite scalar functions, all registered on one connection by
 * registerLegacyFunctions together with the date and format functions. Each function reads its
 * arguments through the shared helpers (valueNumber, valueText, parseNumber) and answers through
 * resultNumber, resultText or resultError, so a value reads the same way as a number or as text in
 * every function. Text positions are counted in UTF-8 characters through charCount and byteOffset.
 * Most functions give NULL for a NULL argument and report unreadable input as an SQL error rather
 * than NULL.
 */
#include "platform/db/sql/legacy_functions.h"

#include "platform/db/sql/legacy_function_support.h"

#include <QString>

#include <cmath>
#include <limits>

namespace quorin {

using namespace legacy;

namespace {

// ----- "+", "-" and "&" of the legacy engines -----

bool isNumberType(sqlite3_value* v) {
  int t = sqlite3_value_type(v);
  // Only the storage type counts: the text '12' is not a number type here and takes the text or
  // mixed path.
  return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

Number add(const Number& a, const Number& b, bool subtract) {
  Number r;
  // Two integers stay integer unless the int64 result overflows; then, like any mix with a double,
  // the operation is done in double, e.g. INT64_MAX + 1 gives about 9.22e18 as a float.
  if (a.isInt && b.isInt) {
    long long out;
    bool overflow = subtract ? __builtin_sub_overflow(a.i, b.i, &out) : __builtin_add_overflow(a.i, b.i, &out);
    if (!overflow) {
      r.i = out;
      return r;
    }
  }
  r.isInt = false;
  r.d = subtract ? a.asDouble() - b.asDouble() : a.asDouble() + b.asDouble();
  return r;
}

// The date moved by a number of days; false when the result is no date of years 1 to 9999.
bool shiftDate(const DateTimeParts& date, double days, std::string& out) {
  // Ten thousand years are fewer than four million days: anything beyond is out of range, and
  // checking first keeps the arithmetic below within 64 bits.
  if (!std::isfinite(days) || std::fabs(days) > 4e6) return false;
  // Days become whole seconds, so 0.5 days adds 43200 seconds; the range check comes after, on the
  // moved date.
  const DateTimeParts r = fromEpochSeconds(toEpochSeconds(date) + int64_t(std::llround(days * 86400.0)));
  if (!isValidDate(r.year, r.month, r.day)) return false;
  out = formatDateTime(r);
  return true;
}

void resultShiftedDate(sqlite3_context* ctx, const DateTimeParts& date, double days) {
  std::string text;
  if (!shiftDate(date, days, text)) return resultError(ctx, "日期超出范围");
  resultText(ctx, text);
}

std::string quoted(sqlite3_value* v) { return "'" + valueText(v) + "'"; }

// A text next to a number: the number wins when the text reads as one; an empty text is 0 (as
// SQL Server converts it); a date moves by that many days.
bool mixedOperand(sqlite3_value* text, Number& n, DateTimeParts& date, bool& isDate) {
  isDate = false;
  std::string_view s = valueView(text);
  if (parseNumber(s, n)) return true;
  if (s.find_first_not_of(" \t") == std::string_view::npos) {
    n = Number();
    return true;
  }
  if (parseDateTime(s, date)) {
    isDate = true;
    return true;
  }
  return false;
}

// Two non-numbers are joined as bytes, so '2' + '3' gives '23'; two numbers add; a number with a
// text reads the text as a number, blank (0) or date, so '2' + 3 gives 5 and a date text + 1 gives
// the next day as date text.
void qplus(sqlite3_context* ctx, int, sqlite3_value** argv) {
  sqlite3_value* a = argv[0];
  sqlite3_value* b = argv[1];
  if (sqlite3_value_type(a) == SQLITE_NULL || sqlite3_value_type(b) == SQLITE_NULL) return sqlite3_result_null(ctx);
  const bool aNum = isNumberType(a), bNum = isNumberType(b);
  if (!aNum && !bNum) {  // two texts: joined
    std::string out(valueView(a));
    out += valueView(b);
    return resultText(ctx, out);
  }
  Number x, y;
  if (aNum && bNum) {
    valueNumber(a, x);
    valueNumber(b, y);
    return resultNumber(ctx, add(x, y, false));
  }
  // Exactly one operand is a number type here, so the other is the text to interpret.
  sqlite3_value* text = aNum ? b : a;
  Number number, fromText;
  valueNumber(aNum ? a : b, number);
  DateTimeParts date;
  bool isDate = false;
  if (!mixedOperand(text, fromText, date, isDate))
    return resultError(ctx, "类型不匹配: " + quoted(a) + " + " + quoted(b));
  // The day count may be fractional, moving the time of day as well.
  if (isDate) return resultShiftedDate(ctx, date, number.asDouble());
  resultNumber(ctx, add(fromText, number, false));
}

void qminus(sqlite3_context* ctx, int, sqlite3_value** argv) {
  sqlite3_value* a = argv[0];
  sqlite3_value* b = argv[1];
  if (sqlite3_value_type(a) == SQLITE_NULL || sqlite3_value_type(b) == SQLITE_NULL) return sqlite3_result_null(ctx);
  Number x, y;
  DateTimeParts da, db;
  bool aDate = false, bDate = false;
  // Unlike qplus, texts on both sides are read as numbers or dates, so '5' - '2' gives 3 rather
  // than an error.
  const bool aOk = isNumberType(a) ? valueNumber(a, x) : mixedOperand(a, x, da, aDate);
  const bool bOk = isNumberType(b) ? valueNumber(b, y) : mixedOperand(b, y, db, bDate);
  if (aOk && bOk) {
    if (!aDate && !bDate) return resultNumber(ctx, add(x, y, true));
    if (aDate && !bDate) return resultShiftedDate(ctx, da, -y.asDouble());
    if (aDate && bDate) {  // days between two dates, as Jet gives them
      // Whole day differences come back as integers and others as doubles, e.g. noon minus the
      // previous midnight gives 1.5.
      double days = double(toEpochSeconds(da) - toEpochSeconds(db)) / 86400.0;
      Number r;
      if (days == std::trunc(days)) {
        r.i = int64_t(days);
      } else {
        r.isInt = false;
        r.d = days;
      }
      return resultNumber(ctx, r);
    }
  }
  // Reached for unreadable texts and also for a number minus a date, which has no meaning here.
  resultError(ctx, "类型不匹配: " + quoted(a) + " - " + quoted(b));
}

// Jet's "&": null joins as empty text; all operands null gives null.
void qconcat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // Takes any number of arguments; numbers join in their valueText form, e.g. 'x' & 2.5 gives
  // 'x2.5'.
  std::string out;
  bool any = false;
  for (int i = 0; i < argc; ++i) {
    if (sqlite3_value_type(argv[i]) == SQLITE_NULL) continue;
    any = true;
    out += valueText(argv[i]);
  }
  if (!any) return sqlite3_result_null(ctx);
  resultText(ctx, out);
}

// ----- texts, counted in characters (UTF-8) -----

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Counts every byte that is not of the form 10xxxxxx, i.e. one per UTF-8 character start.
size_t charCount(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s)
    if (!isContinuation(c)) ++n;
  return n;
}

// Byte offset of character index k (0-based); s.size() when past the end.
size_t byteOffset(std::string_view s, int64_t k) {
  // Steps k characters by skipping continuation bytes, e.g. k = 2 in "aéb" (é is two bytes) gives
  // byte 3; k of zero or below gives 0.
  size_t i = 0;
  while (i < s.size() && k > 0) {
    ++i;
    while (i < s.size() && isContinuation(static_cast<unsigned char>(s[i]))) ++i;
    --k;
  }
  return i;
}

// Numeric texts are accepted and fractions round half away from zero, so 2.5 gives 3; on false an
// error is already set on ctx and the caller must return without setting another result.
bool integerArg(sqlite3_context* ctx, sqlite3_value* v, const char* fn, int64_t& out) {
  Number n;
  if (!valueNumber(v, n)) {
    resultError(ctx, std::string(fn) + ": 参数不是数字: " + quoted(v));
    return false;
  }
  if (n.isInt) {
    out = n.i;
  } else if (!wholeNumber(n.d, Rounding::HalfAway, out)) {
    resultError(ctx, std::string(fn) + ": 参数超出范围: " + quoted(v));
    return false;
  }
  return true;
}

void len(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  // The length of the text form, so len(12.5) gives 4 and len(3.0) gives 1.
  sqlite3_result_int64(ctx, int64_t(charCount(valueText(argv[0]))));
}

void leftOrRight(sqlite3_context* ctx, sqlite3_value** argv, bool left) {
  if (anyNull(2, argv)) return sqlite3_result_null(ctx);
  int64_t n;
  if (!integerArg(ctx, argv[1], left ? "left" : "right", n)) return;
  if (n < 0) return resultError(ctx, std::string(left ? "left" : "right") + ": 长度不能是负数");
  const std::string s = valueText(argv[0]);
  if (left) return resultText(ctx, s.substr(0, byteOffset(s, n)));
  const int64_t count = int64_t(charCount(s));
  // Starts count - n characters in, or at 0 when n covers the whole text, e.g. right('abcd', 2)
  // starts at character 2 and gives 'cd'.
  resultText(ctx, s.substr(byteOffset(s, count > n ? count - n : 0)));
}
void qleft(sqlite3_context* ctx, int, sqlite3_value** argv) { leftOrRight(ctx, argv, true); }
void qright(sqlite3_context* ctx, int, sqlite3_value** argv) { leftOrRight(ctx, argv, false); }

// mid(text, start[, length]), start counted from 1.
void mid(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  // The largest int64 stands for "to the end"; an explicit length of that value takes the same
  // path.
  int64_t start, length = std::numeric_limits<int64_t>::max();
  if (!integerArg(ctx, argv[1], "mid", start)) return;
  if (argc == 3 && !integerArg(ctx, argv[2], "mid", length)) return;
  // A start of 0 or below is an error rather than being clamped.
  if (start < 1 || length < 0) return resultError(ctx, "mid: 起始位置或长度无效");
  const std::string s = valueText(argv[0]);
  const size_t from = byteOffset(s, start - 1);
  // The length is counted in characters from the start position, e.g. mid('abcdef', 2, 3) gives
  // bytes 1 to 4, 'bcd'; a start past the end gives an empty text.
  const size_t to = length == std::numeric_limits<int64_t>::max() ? s.size() : from + byteOffset(std::string_view(s).substr(from), length);
  resultText(ctx, s.substr(from, to - from));
}

// Only A–Z are folded; other bytes, including every byte of non-ASCII characters, compare exactly.
char foldAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

// Position (1-based, in characters) of needle in haystack from character start, 0 when absent.
// ASCII letters match without regard to case, as the legacy engines compared texts.
int64_t findText(std::string_view hay, std::string_view needle, int64_t start, bool ignoreCase) {
  const size_t from = byteOffset(hay, start - 1);
  // byteOffset never passes hay.size(), so an empty needle always gives start.
  if (needle.empty()) return from <= hay.size() ? start : 0;
  // Matches are found by byte position and converted back to a character position, e.g. "b" in
  // "aéb" matches at byte 3, which is character 3.
  for (size_t i = from; i + needle.size() <= hay.size(); ++i) {
    size_t k = 0;
    while (k < needle.size() &&
           (ignoreCase ? foldAscii(hay[i + k]) == foldAscii(needle[k]) : hay[i + k] == needle[k]))
      ++k;
    if (k == needle.size()) return int64_t(charCount(hay.substr(0, i))) + 1;
  }
  return 0;
}

// Jet: instr([start,] text, sought[, compare]); compare 0 is exact, anything else ignores case.
void instr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // Without a compare argument, texts compare ignoring case.
  int64_t start = 1, compare = 1;
  int textArg = 0;
  // With three or four arguments the first is the start position; a NULL start gives NULL and a
  // start below 1 an error.
  if (argc >= 3) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    if (!integerArg(ctx, argv[0], "instr", start)) return;
    if (start < 1) return resultError(ctx, "instr: 起始位置无效");
    textArg = 1;
  }
  // A NULL compare is ignored, keeping the case-insensitive default.
  if (argc == 4 && sqlite3_value_type(argv[3]) != SQLITE_NULL && !integerArg(ctx, argv[3], "instr", compare)) return;
  // Checks only the text and sought arguments, which sit after the start when one is given.
  if (anyNull(2, argv + textArg)) return sqlite3_result_null(ctx);
  const std::string hay = valueText(argv[textArg]), needle = valueText(argv[textArg + 1]);
  sqlite3_result_int64(ctx, findText(hay, needle, start, compare != 0));
}

// SQL Server: charindex(sought, text[, start]), ignoring case; an empty sought text gives 0.
void charindex(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(2, argv)) return sqlite3_result_null(ctx);
  int64_t start = 1;
  if (argc == 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL && !integerArg(ctx, argv[2], "charindex", start)) return;
  // Unlike instr, a start below 1 is raised to 1 rather than rejected.
  if (start < 1) start = 1;
  const std::string needle = valueText(argv[0]), hay = valueText(argv[1]);
  sqlite3_result_int64(ctx, needle.empty() ? 0 : findText(hay, needle, start, true));
}

void changeCase(sqlite3_context* ctx, sqlite3_value* v, bool upper) {
  if (sqlite3_value_type(v) == SQLITE_NULL) return sqlite3_result_null(ctx);
  std::string s = valueText(v);
  bool ascii = true;
  for (char& c : s) {
    // ASCII text is changed in place; at the first non-ASCII byte the loop stops and the whole
    // original value is mapped by QString instead, discarding the partial ASCII changes.
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
    if (upper && c >= 'a' && c <= 'z') c = char(c - 32);
    if (!upper && c >= 'A' && c <= 'Z') c = char(c + 32);
  }
  if (!ascii) {
    QString q = QString::fromStdString(valueText(v));
    s = (upper ? q.toUpper() : q.toLower()).toStdString();
  }
  resultText(ctx, s);
}
void ucase(sqlite3_context* ctx, int, sqlite3_value** argv) { changeCase(ctx, argv[0], true); }
void lcase(sqlite3_context* ctx, int, sqlite3_value** argv) { changeCase(ctx, argv[0], false); }

void space(sqlite3_context* ctx, int, sqlite3_value** argv) {
  int64_t n;
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  if (!integerArg(ctx, argv[0], "space", n)) return;
  // A negative count or one above a million gives NULL, not an error.
  if (n < 0 || n > 1000000) return sqlite3_result_null(ctx);
  resultText(ctx, std::string(size_t(n), ' '));
}

void replicate(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (anyNull(2, argv)) return sqlite3_result_null(ctx);
  int64_t n;
  if (!integerArg(ctx, argv[1], "replicate", n)) return;
  const std::string s = valueText(argv[0]);
  // The size is checked by division: a product could overflow and pass the check.
  constexpr size_t kMaxBytes = 10000000;
  // For a 3-byte text the limit is 10000000 / 3 = 3333333 copies; an empty text gives an empty
  // result for any count of zero or more.
  if (n < 0 || (!s.empty() && uint64_t(n) > kMaxBytes / s.size())) return sqlite3_result_null(ctx);
  std::string out;
  if (!s.empty()) {
    out.reserve(s.size() * size_t(n));
    for (int64_t i = 0; i < n; ++i) out += s;
  }
  resultText(ctx, out);
}

void chr(sqlite3_context* ctx, int, sqlite3_value** argv) {
  int64_t code;
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  if (!integerArg(ctx, argv[0], "chr", code)) return;
  // Codes 0 to 0x10FFFF are accepted and returned as UTF-8 through QString.
  if (code < 0 || code > 0x10FFFF) return resultError(ctx, "chr: 字符代码无效");
  const char32_t c = char32_t(code);
  resultText(ctx, QString::fromUcs4(&c, 1).toStdString());
}

// ----- conversions -----

bool numberArg(sqlite3_context* ctx, sqlite3_value* v, const char* fn, Number& n) {
  if (valueNumber(v, n)) return true;
  resultError(ctx, std::string(fn) + ": 类型不匹配: " + quoted(v));
  return false;
}

// Jet's CInt and CLng round halves to the even neighbour.
void cint(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  Number n;
  if (!numberArg(ctx, argv[0], "cint", n)) return;
  // Registered for both cint and clng, so the result may be any 64-bit integer; doubles round half
  // to even, 2.5 → 2 and 3.5 → 4.
  if (n.isInt) return sqlite3_result_int64(ctx, n.i);
  int64_t whole;
  if (!wholeNumber(n.d, Rounding::HalfEven, whole)) return resultError(ctx, "cint: 溢出: " + quoted(argv[0]));
  sqlite3_result_int64(ctx, whole);
}

void cdbl(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  Number n;
  if (!numberArg(ctx, argv[0], "cdbl", n)) return;
  // Registered for both cdbl and csng; the result is always a double.
  sqlite3_result_double(ctx, n.asDouble());
}

void cstr(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  resultText(ctx, valueText(argv[0]));
}

// int() rounds down, fix() toward zero (Jet).
void roundWith(sqlite3_context* ctx, sqlite3_value* v, double (*f)(double), const char* fn) {
  if (sqlite3_value_type(v) == SQLITE_NULL) return sqlite3_result_null(ctx);
  Number n;
  if (!numberArg(ctx, v, fn, n)) return;
  if (n.isInt) return sqlite3_result_int64(ctx, n.i);
  // int(-2.5) gives -3 and fix(-2.5) gives -2; results at 9e18 or beyond stay doubles so the cast
  // never overflows.
  double r = f(n.d);
  if (std::fabs(r) < 9e18)
    sqlite3_result_int64(ctx, int64_t(r));
  else
    sqlite3_result_double(ctx, r);
}
void jetInt(sqlite3_context* ctx, int, sqlite3_value** argv) { roundWith(ctx, argv[0], std::floor, "int"); }
void jetFix(sqlite3_context* ctx, int, sqlite3_value** argv) { roundWith(ctx, argv[0], std::trunc, "fix"); }

// val(): the number at the start of a text, 0 when there is none.
void val(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  // Spaces and tabs are removed everywhere, then the longest prefix that parses wins, shrinking
  // one byte at a time: "12 34abc" becomes "1234abc" and yields 1234. Prefixes longer than 64
  // bytes never parse.
  std::string s = valueText(argv[0]);
  std::string compact;
  for (char c : s)
    if (c != ' ' && c != '\t') compact += c;
  Number best;
  for (size_t n = compact.size(); n > 0; --n)
    if (parseNumber(std::string_view(compact).substr(0, n), best)) return resultNumber(ctx, best);
  sqlite3_result_int64(ctx, 0);
}

void isnumeric(sqlite3_context* ctx, int, sqlite3_value** argv) {
  Number n;
  // NULL gives 0; numbers, and texts or blobs that parse as a whole, give 1.
  sqlite3_result_int(ctx, sqlite3_value_type(argv[0]) != SQLITE_NULL && valueNumber(argv[0], n) ? 1 : 0);
}

void nz(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // The second argument is returned as it is, even when NULL; with one argument a NULL becomes
  // empty text.
  if (sqlite3_value_type(argv[0]) != SQLITE_NULL) return sqlite3_result_value(ctx, argv[0]);
  if (argc == 2) return sqlite3_result_value(ctx, argv[1]);
  resultText(ctx, std::string());
}

}  // namespace

// Each argument count is registered separately, so mid, instr, charindex and nz accept only the
// counts listed; the instr registrations replace SQLite's built-in one on this connection.
void registerLegacyFunctions(sqlite3* db) {
  addPureFunction(db, "qplus", 2, qplus);
  addPureFunction(db, "qminus", 2, qminus);
  addPureFunction(db, "qconcat", -1, qconcat);
  addPureFunction(db, "len", 1, len);
  addPureFunction(db, "qleft", 2, qleft);
  addPureFunction(db, "qright", 2, qright);
  addPureFunction(db, "mid", 2, mid);
  addPureFunction(db, "mid", 3, mid);
  // Overrides SQLite's case-sensitive instr on this connection.
  addPureFunction(db, "instr", 2, instr);
  addPureFunction(db, "instr", 3, instr);
  addPureFunction(db, "instr", 4, instr);
  addPureFunction(db, "charindex", 2, charindex);
  addPureFunction(db, "charindex", 3, charindex);
  addPureFunction(db, "ucase", 1, ucase);
  addPureFunction(db, "lcase", 1, lcase);
  addPureFunction(db, "space", 1, space);
  addPureFunction(db, "replicate", 2, replicate);
  addPureFunction(db, "chr", 1, chr);
  addPureFunction(db, "cint", 1, cint);
  addPureFunction(db, "clng", 1, cint);
  addPureFunction(db, "cdbl", 1, cdbl);
  addPureFunction(db, "csng", 1, cdbl);
  addPureFunction(db, "cstr", 1, cstr);
  addPureFunction(db, "int", 1, jetInt);
  addPureFunction(db, "fix", 1, jetFix);
  addPureFunction(db, "val", 1, val);
  addPureFunction(db, "isnumeric", 1, isnumeric);
  addPureFunction(db, "nz", 1, nz);
  addPureFunction(db, "nz", 2, nz);
  registerDateFunctions(db);
  registerFormatFunctions(db);
}

}  // namespace quorin
