// Date functions of the legacy dialects over the stored date texts: year/month/day/...,
// datediff/dateadd/datepart with both SQL Server's interval words (day, mm)
// and Jet's interval texts ("d", "m", "yyyy").
#include "platform/db/sql/legacy_function_support.h"

#include <cmath>

namespace quorin::legacy {

namespace {

// JetWeeks is the part of Jet's "w": datepart reads it as the weekday, datediff counts whole
// seven-day spans, and dateadd steps it by days.
enum class Part { Year, Quarter, Month, DayOfYear, Day, Week, Weekday, JetWeeks, Hour, Minute, Second };

// lower must already be lower-case; only the ASCII capitals of s are folded.
bool lowerEquals(std::string_view s, std::string_view lower) {
  if (s.size() != lower.size()) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
    if (c != lower[i]) return false;
  }
  return true;
}

// Spaces are trimmed from both ends and the rest is matched without regard to case, so " MM " is
// Month and "w" is JetWeeks; false when no name matches.
bool parsePart(std::string_view s, Part& p) {
  struct Entry {
    std::string_view name;
    Part part;
  };
  static const Entry kParts[] = {
      {"year", Part::Year},       {"yy", Part::Year},         {"yyyy", Part::Year},
      {"quarter", Part::Quarter}, {"qq", Part::Quarter},      {"q", Part::Quarter},
      {"month", Part::Month},     {"mm", Part::Month},        {"m", Part::Month},
      {"dayofyear", Part::DayOfYear}, {"dy", Part::DayOfYear}, {"y", Part::DayOfYear},
      {"day", Part::Day},         {"dd", Part::Day},          {"d", Part::Day},
      {"week", Part::Week},       {"wk", Part::Week},         {"ww", Part::Week},
      {"weekday", Part::Weekday}, {"dw", Part::Weekday},      {"w", Part::JetWeeks},
      {"hour", Part::Hour},       {"hh", Part::Hour},         {"h", Part::Hour},
      {"minute", Part::Minute},   {"mi", Part::Minute},       {"n", Part::Minute},
      {"second", Part::Second},   {"ss", Part::Second},       {"s", Part::Second},
  };
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  for (const Entry& e : kParts) {
    if (lowerEquals(s, e.name)) {
      p = e.part;
      return true;
    }
  }
  return false;
}

// Floor division for b > 0: floorDiv(-1, 7) is -1 where plain division gives 0.
int64_t floorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

int64_t dayNumber(const DateTimeParts& d) { return daysFromCivil(d.year, d.month, d.day); }

// 1 for Sunday … 7 for Saturday (1970-01-01 was a Thursday).
int weekday(const DateTimeParts& d) {
  // The remainder is negative before 1970, hence the correction.
  int64_t m = (dayNumber(d) + 4) % 7;
  return int(m < 0 ? m + 7 : m) + 1;
}

int dayOfYear(const DateTimeParts& d) { return int(dayNumber(d) - daysFromCivil(d.year, 1, 1)) + 1; }

// On failure the error is already set on ctx, so callers return at once without setting a result
// of their own.
bool dateArg(sqlite3_context* ctx, sqlite3_value* v, const char* fn, DateTimeParts& out) {
  if (valueDate(v, out)) return true;
  resultError(ctx, std::string(fn) + ": 不是有效的日期: '" + valueText(v) + "'");
  return false;
}

bool partArg(sqlite3_context* ctx, sqlite3_value* v, const char* fn, Part& out) {
  if (parsePart(valueText(v), out)) return true;
  resultError(ctx, std::string(fn) + ": 不认识的日期部分: '" + valueText(v) + "'");
  return false;
}

int partOf(const DateTimeParts& d, Part part) {
  switch (part) {
    case Part::Year: return d.year;
    case Part::Quarter: return (d.month - 1) / 3 + 1;
    case Part::Month: return d.month;
    case Part::DayOfYear: return dayOfYear(d);
    case Part::Day: return d.day;
    case Part::Week: {  // the week holding 1 January is week 1; weeks start on Sunday
      DateTimeParts jan1{d.year, 1, 1};
      // Example: 1 January 2023 is a Sunday (weekday 1), so 7 January is week 1 and 8 January week
      // 2; a year starting on a Saturday puts 2 January in week 2.
      return (dayOfYear(d) - 1 + weekday(jan1) - 1) / 7 + 1;
    }
    case Part::Weekday:
    case Part::JetWeeks: return weekday(d);  // datepart("w") is Jet's weekday
    case Part::Hour: return d.hour;
    case Part::Minute: return d.minute;
    case Part::Second: return d.second;
  }
  return 0;
}

// One template serves year, month, day, hour, minute, second and weekday; NULL gives NULL, and
// errors name the function "date".
template <Part P>
void singlePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  DateTimeParts d;
  if (!dateArg(ctx, argv[0], "date", d)) return;
  sqlite3_result_int(ctx, partOf(d, P));
}

void datepart(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (anyNull(2, argv)) return sqlite3_result_null(ctx);
  Part part;
  DateTimeParts d;
  // The part is checked before the date, so a bad part is reported even when the date is bad too.
  if (!partArg(ctx, argv[0], "datepart", part) || !dateArg(ctx, argv[1], "datepart", d)) return;
  sqlite3_result_int(ctx, partOf(d, part));
}

// The number of interval boundaries between a and b, as both engines count them:
// datediff(year, '2009-12-31', '2010-01-01') is 1.
void datediff(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (anyNull(3, argv)) return sqlite3_result_null(ctx);
  Part part;
  DateTimeParts a, b;
  if (!partArg(ctx, argv[0], "datediff", part) || !dateArg(ctx, argv[1], "datediff", a) ||
      !dateArg(ctx, argv[2], "datediff", b))
    return;
  const int64_t sa = toEpochSeconds(a), sb = toEpochSeconds(b);
  int64_t r = 0;
  switch (part) {
    // Year, quarter and month count calendar boundaries, not elapsed time: 31 December to 1
    // January is one month and one year.
    case Part::Year: r = b.year - a.year; break;
    case Part::Quarter: r = (b.year * 4 + (b.month - 1) / 3) - (a.year * 4 + (a.month - 1) / 3); break;
    case Part::Month: r = (b.year * 12 + b.month) - (a.year * 12 + a.month); break;
    case Part::DayOfYear:
    case Part::Day:
    case Part::Weekday: r = dayNumber(b) - dayNumber(a); break;
    // Adding 4 moves each week boundary to Sunday: day 0, a Thursday, is in week 0, and day 3, a
    // Sunday, starts week 1.
    case Part::Week: r = floorDiv(dayNumber(b) + 4, 7) - floorDiv(dayNumber(a) + 4, 7); break;
    // Whole weeks of seven days, truncated toward zero.
    case Part::JetWeeks: r = (dayNumber(b) - dayNumber(a)) / 7; break;
    // Hours and minutes count clock boundaries: 10:59:59 to 11:00:00 is one hour.
    case Part::Hour: r = floorDiv(sb, 3600) - floorDiv(sa, 3600); break;
    case Part::Minute: r = floorDiv(sb, 60) - floorDiv(sa, 60); break;
    case Part::Second: r = sb - sa; break;
  }
  sqlite3_result_int64(ctx, r);
}

// Counts months from year 0 so that negative steps and year changes come out of one floor
// division: 2020-01 plus 13 months is total 24253, year 2021, month 2. The day is clamped only for
// years 1 to 9999; other years are left for the caller's isValidDate.
DateTimeParts addMonths(DateTimeParts d, int64_t months) {
  int64_t total = int64_t(d.year) * 12 + (d.month - 1) + months;
  d.year = int(floorDiv(total, 12));
  d.month = int(total - int64_t(d.year) * 12) + 1;
  if (d.year >= 1 && d.year <= 9999) {
    int last = daysInMonth(d.year, d.month);
    if (d.day > last) d.day = last;  // 31 January + 1 month is the last day of February
  }
  return d;
}

void dateadd(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (anyNull(3, argv)) return sqlite3_result_null(ctx);
  Part part;
  DateTimeParts d;
  Number n;
  if (!partArg(ctx, argv[0], "dateadd", part)) return;
  if (!valueNumber(argv[1], n)) return resultError(ctx, "dateadd: 数量不是数字: '" + valueText(argv[1]) + "'");
  if (!dateArg(ctx, argv[2], "dateadd", d)) return;
  int64_t k = n.i;
  // A fractional count is truncated toward zero, so 1.9 days adds one day; a count too large for
  // 64 bits is out of range.
  if (!n.isInt && !wholeNumber(n.d, Rounding::TowardZero, k)) return resultError(ctx, "dateadd: 日期超出范围");
  // A step of more than ten thousand years leaves years 1 to 9999 whatever the date; refusing
  // it first keeps the arithmetic below within 64 bits.
  constexpr int64_t kMonths = 10000 * 12;
  constexpr int64_t kSeconds = 10000LL * 366 * 86400;
  // Accepts k only while k times unit stays within the limit: days allow up to 3,660,000 steps,
  // months 120,000.
  auto steps = [k](int64_t unit, int64_t limit, int64_t& out) {
    if (k < -(limit / unit) || k > limit / unit) return false;
    out = k * unit;
    return true;
  };
  int64_t by = 0;
  bool inRange = true;
  DateTimeParts r = d;
  switch (part) {
    case Part::Year: inRange = steps(12, kMonths, by); break;
    case Part::Quarter: inRange = steps(3, kMonths, by); break;
    case Part::Month: inRange = steps(1, kMonths, by); break;
    case Part::DayOfYear:
    case Part::Day:
    case Part::Weekday:
    // Day of year, weekday and Jet's "w" all step by whole days.
    case Part::JetWeeks: inRange = steps(86400, kSeconds, by); break;
    case Part::Week: inRange = steps(7 * 86400, kSeconds, by); break;
    case Part::Hour: inRange = steps(3600, kSeconds, by); break;
    case Part::Minute: inRange = steps(60, kSeconds, by); break;
    case Part::Second: inRange = steps(1, kSeconds, by); break;
  }
  if (!inRange) return resultError(ctx, "dateadd: 日期超出范围");
  // Month-based steps go through addMonths to keep the day of month; the rest add seconds and so
  // keep the time of day.
  if (part == Part::Year || part == Part::Quarter || part == Part::Month)
    r = addMonths(d, by);
  else
    r = fromEpochSeconds(toEpochSeconds(d) + by);
  if (!isValidDate(r.year, r.month, r.day)) return resultError(ctx, "dateadd: 日期超出范围");
  // formatDateTime drops the time when the result falls at midnight.
  resultText(ctx, formatDateTime(r));
}

// 1 when valueDate reads a date and 0 otherwise, never an error.
void isdate(sqlite3_context* ctx, int, sqlite3_value** argv) {
  DateTimeParts d;
  sqlite3_result_int(ctx, valueDate(argv[0], d) ? 1 : 0);
}

// Rewrites a readable date in the stored form, the date alone when the time is midnight.
void cdate(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  DateTimeParts d;
  if (!dateArg(ctx, argv[0], "cdate", d)) return;
  resultText(ctx, formatDateTime(d));
}

// Jet's DateSerial: months and days beyond their range roll over.
void dateserial(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (anyNull(3, argv)) return sqlite3_result_null(ctx);
  Number y, m, d;
  if (!valueNumber(argv[0], y) || !valueNumber(argv[1], m) || !valueNumber(argv[2], d))
    return resultError(ctx, "dateserial: 参数不是数字");
  // Beyond these no roll-over comes back to years 1 to 9999.
  const auto near = [](const Number& x, double limit) { return std::fabs(x.asDouble()) <= limit; };
  // These limits keep the int and 64-bit conversions below from overflowing; those conversions
  // truncate fractional arguments toward zero.
  if (!near(y, 1e5) || !near(m, 1.2e6) || !near(d, 4e6)) return resultError(ctx, "dateserial: 日期超出范围");
  // Month m of year y is reached by adding m - 1 months to 1 January, so month 14 of 2020 is
  // February 2021 and month 0 is December of the year before.
  DateTimeParts start = addMonths(DateTimeParts{int(y.asDouble()), 1, 1}, int64_t(m.asDouble()) - 1);
  if (!isValidDate(start.year, start.month, 1)) return resultError(ctx, "dateserial: 日期超出范围");
  // Day d is d - 1 days after the first of the month: dateserial(2020, 3, 0) is 2020-02-29.
  DateTimeParts r = fromEpochSeconds(toEpochSeconds(start) + (int64_t(d.asDouble()) - 1) * 86400);
  if (!isValidDate(r.year, r.month, r.day)) return resultError(ctx, "dateserial: 日期超出范围");
  resultText(ctx, formatDateTime(r));
}

}  // namespace

// Registers each function under its SQL name with the number of arguments it takes.
void registerDateFunctions(sqlite3* db) {
  addPureFunction(db, "year", 1, singlePart<Part::Year>);
  addPureFunction(db, "month", 1, singlePart<Part::Month>);
  addPureFunction(db, "day", 1, singlePart<Part::Day>);
  addPureFunction(db, "hour", 1, singlePart<Part::Hour>);
  addPureFunction(db, "minute", 1, singlePart<Part::Minute>);
  addPureFunction(db, "second", 1, singlePart<Part::Second>);
  addPureFunction(db, "weekday", 1, singlePart<Part::Weekday>);
  addPureFunction(db, "datepart", 2, datepart);
  addPureFunction(db, "datediff", 3, datediff);
  addPureFunction(db, "dateadd", 3, dateadd);
  addPureFunction(db, "isdate", 1, isdate);
  addPureFunction(db, "cdate", 1, cdate);
  addPureFunction(db, "dateserial", 3, dateserial);
}

}  // namespace quorin::legacy
