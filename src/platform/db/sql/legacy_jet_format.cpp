// Jet's format(value, pattern): number patterns ("0.00", "#,##0.00", "0%") and date patterns
// ("yyyy-mm-dd hh:nn:ss", "yyyy年m月d日"), plus the named formats people write most.
#include "platform/db/sql/legacy_function_support.h"

#include <cstdio>
#include <vector>

namespace quorin::legacy {

namespace {

char lowerChar(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lowerChar(a[i]) != lowerChar(b[i])) return false;
  return true;
}

// Counts how many characters from i repeat s[i] ignoring case, e.g. "Yyyy" gives 4.
size_t runLength(std::string_view s, size_t i) {
  size_t n = 1;
  while (i + n < s.size() && lowerChar(s[i + n]) == lowerChar(s[i])) ++n;
  return n;
}

std::string twoDigits(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

int weekdayOf(const DateTimeParts& d) {  // 0 for Sunday
  // A negative day count leaves a negative remainder in C++, so 7 is added to keep the index
  // within kWeekdays.
  int64_t m = (daysFromCivil(d.year, d.month, d.day) + 4) % 7;
  return int(m < 0 ? m + 7 : m);
}

std::string formatDate(const DateTimeParts& d, std::string_view pattern) {
  static const char* const kMonths[] = {"一月", "二月", "三月", "四月", "五月", "六月",
                                        "七月", "八月", "九月", "十月", "十一月", "十二月"};
  static const char* const kWeekdays[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
  std::string lowered;
  for (char c : pattern) lowered += lowerChar(c);
  // A single "am/pm" anywhere switches every hour field to 12-hour form; only that position is
  // replaced by AM or PM.
  const size_t ampm = lowered.find("am/pm");
  const bool twelveHour = ampm != std::string::npos;
  std::string out;
  bool afterHour = false;  // "m" right after an hour is minutes, as in "hh:mm"
  for (size_t i = 0; i < pattern.size();) {
    const char c = lowerChar(pattern[i]);
    const size_t n = runLength(pattern, i);
    // Quoted text is copied without its quotes; an unclosed quote copies to the end of the
    // pattern.
    if (c == '"') {
      size_t end = pattern.find('"', i + 1);
      if (end == std::string_view::npos) end = pattern.size();
      out += pattern.substr(i + 1, end - i - 1);
      i = end + 1;
      continue;
    }
    if (c == '\\' && i + 1 < pattern.size()) {
      out += pattern[i + 1];
      i += 2;
      continue;
    }
    if (twelveHour && i == ampm) {
      out += d.hour < 12 ? "AM" : "PM";
      i += 5;
      continue;
    }
    // Four or three y give the full year, two the last two digits, one the day of the year, e.g.
    // February 1 gives 32.
    if (c == 'y') {
      if (n >= 3)
        out += std::to_string(d.year);
      else if (n == 2)
        out += twoDigits(d.year % 100);
      else
        out += std::to_string(daysFromCivil(d.year, d.month, d.day) - daysFromCivil(d.year, 1, 1) + 1);
    } else if (c == 'm' && afterHour && n <= 2) {
      out += n == 2 ? twoDigits(d.minute) : std::to_string(d.minute);
    } else if (c == 'm') {
      out += n >= 3 ? kMonths[d.month - 1] : n == 2 ? twoDigits(d.month) : std::to_string(d.month);
    } else if (c == 'd') {
      out += n >= 3 ? kWeekdays[weekdayOf(d)] : n == 2 ? twoDigits(d.day) : std::to_string(d.day);
    } else if (c == 'h') {
      // Midnight and noon show as 12 and 13 shows as 1 in 12-hour form.
      int h = twelveHour ? (d.hour % 12 == 0 ? 12 : d.hour % 12) : d.hour;
      out += n >= 2 ? twoDigits(h) : std::to_string(h);
    } else if (c == 'n') {
      out += n >= 2 ? twoDigits(d.minute) : std::to_string(d.minute);
    } else if (c == 's') {
      out += n >= 2 ? twoDigits(d.second) : std::to_string(d.second);
    } else {
      // Any other run is copied unchanged, as a whole.
      out += pattern.substr(i, n);
    }
    if (c == 'h') afterHour = true;
    else if (c != ':' && c != ' ') afterHour = false;
    i += n;
  }
  return out;
}

// A comma goes before each digit whose remaining count is a multiple of 3, e.g. "1234567" gives
// "1,234,567".
std::string groupThousands(const std::string& digits) {
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// Splits at ";" outside quotes: positive;negative;zero sections.
std::vector<std::string_view> sections(std::string_view pattern) {
  // The quote state toggles on every '"', so a ';' inside quotes does not split; there is always
  // at least one section.
  std::vector<std::string_view> out;
  size_t start = 0;
  bool quoted = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '"') quoted = !quoted;
    if (pattern[i] == ';' && !quoted) {
      out.push_back(pattern.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(pattern.substr(start));
  return out;
}

// A section is chosen, scanned into prefix literals, digit placeholder counts and suffix literals,
// and the rounded digits are then trimmed, padded and grouped. For example 1234.5 with "#,##0.00"
// gives one integer zero, two fraction zeros and grouping, so "1234.50" becomes "1,234.50".
std::string formatNumber(double v, std::string_view pattern) {
  std::vector<std::string_view> parts = sections(pattern);
  std::string_view section = parts[0];
  bool sign = v < 0;
  // An empty negative or zero section falls back to the first one.
  if (v < 0 && parts.size() >= 2 && !parts[1].empty()) {
    section = parts[1];
    sign = false;  // the negative section writes its own sign or brackets
  } else if (v == 0 && parts.size() >= 3 && !parts[2].empty()) {
    section = parts[2];
  }
  std::string prefix, suffix;
  int intZeros = 0, fracZeros = 0, fracHashes = 0;
  bool grouping = false, point = false, percent = false, seenDigit = false;
  for (size_t i = 0; i < section.size(); ++i) {
    const char c = section[i];
    std::string literal;
    if (c == '"') {
      size_t end = section.find('"', i + 1);
      if (end == std::string_view::npos) end = section.size();
      literal = std::string(section.substr(i + 1, end - i - 1));
      i = end;
    } else if (c == '\\' && i + 1 < section.size()) {
      literal = std::string(1, section[++i]);
    } else if (c == '0' || c == '#') {
      seenDigit = true;
      // Only literals after the last placeholder remain as suffix; literals before the first
      // placeholder form the prefix.
      suffix.clear();  // literals between placeholders are not kept
      if (point)
        (c == '0' ? fracZeros : fracHashes)++;
      else if (c == '0')
        ++intZeros;
      continue;
    } else if (c == '.' && !point) {
      point = true;
      continue;
    } else if (c == ',' && !point) {
      grouping = true;
      continue;
    } else {
      if (c == '%') percent = true;
      literal = std::string(1, c);
    }
    (seenDigit ? suffix : prefix) += literal;
  }
  // e.g. 0.256 with "0.0%" formats 25.6 and gives "25.6%".
  if (percent) v *= 100;
  const int decimals = fracZeros + fracHashes;
  // fixedDecimal works on the absolute value, so the sign is added separately below.
  std::string text = fixedDecimal(v, decimals);
  std::string intPart = text.substr(0, text.find('.'));
  std::string fracPart = decimals > 0 ? text.substr(text.find('.') + 1) : std::string();
  while (int(fracPart.size()) > fracZeros && !fracPart.empty() && fracPart.back() == '0') fracPart.pop_back();
  // With no '0' before the point a zero integer part vanishes, so 0.5 with "#.00" gives ".50".
  if (intPart == "0" && intZeros == 0) intPart.clear();
  if (int(intPart.size()) < intZeros) intPart.insert(0, size_t(intZeros) - intPart.size(), '0');
  if (grouping) intPart = groupThousands(intPart);
  // Zero is judged after rounding, so -0.001 with "0.00" gives "0.00" without a minus sign.
  const bool zero = intPart.find_first_not_of("0,") == std::string::npos &&
                    fracPart.find_first_not_of('0') == std::string::npos;
  std::string out = sign && !zero ? "-" : "";
  out += prefix + intPart;
  if (point) out += "." + fracPart;
  return out + suffix;
}

struct Named {
  std::string_view name;
  std::string_view pattern;
  bool date;
};

// The named formats, in this system's short date form yyyy-mm-dd.
const Named kNamed[] = {
    {"short date", "yyyy-mm-dd", true},   {"medium date", "yyyy-mm-dd", true},
    {"long date", "yyyy年m月d日", true},  {"long time", "hh:nn:ss", true},
    {"medium time", "hh:nn AM/PM", true}, {"short time", "hh:nn", true},
    {"fixed", "0.00", false},             {"standard", "#,##0.00", false},
    {"percent", "0.00%", false},          {"currency", "￥#,##0.00;￥-#,##0.00", false},
};

// A value that reads as a number is formatted as a number, even when it is a text; only other
// texts are tried as dates. An empty, NULL or general pattern returns the plain text, with dates
// in formatDateTime's form.
void jetFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  sqlite3_value* v = argv[0];
  if (sqlite3_value_type(v) == SQLITE_NULL) return sqlite3_result_null(ctx);
  std::string pattern = argc == 2 && sqlite3_value_type(argv[1]) != SQLITE_NULL ? valueText(argv[1]) : std::string();
  Number n;
  DateTimeParts d;
  const bool isNumber = valueNumber(v, n);
  const bool isDate = !isNumber && valueDate(v, d);
  if (pattern.empty() || equalsIgnoreCase(pattern, "general number") || equalsIgnoreCase(pattern, "general date"))
    return resultText(ctx, isDate ? formatDateTime(d) : valueText(v));
  for (const Named& named : kNamed) {
    if (!equalsIgnoreCase(pattern, named.name)) continue;
    // Named formats match ignoring case; any other pattern is used as written, and a date-only
    // name on a non-date gives the plain text.
    pattern = std::string(named.pattern);
    if (named.date && !isDate) return resultText(ctx, valueText(v));
    break;
  }
  if (isDate) return resultText(ctx, formatDate(d, pattern));
  if (isNumber) return resultText(ctx, formatNumber(n.asDouble(), pattern));
  // Texts that are neither numbers nor dates come back unchanged whatever the pattern.
  resultText(ctx, valueText(v));
}

}  // namespace

// Both the one- and two-argument forms are registered; with one argument the pattern is empty and
// the plain text is returned.
void registerJetFormat(sqlite3* db) {
  // Overrides SQLite's printf-like format() on this connection.
  addPureFunction(db, "format", 1, jetFormat);
  addPureFunction(db, "format", 2, jetFormat);
}

}  // namespace quorin::legacy
