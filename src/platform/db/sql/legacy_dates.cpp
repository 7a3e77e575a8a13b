/*
 * Parses the accepted date texts into DateTimeParts, converts calendar dates to and from a count
 * of days since 1970-01-01, and writes the parts back as text. parse serves both public parsers,
 * which differ only in whether the US order m/d/yyyy is accepted; it checks the date with
 * isValidDate and hands any time of day to parseTime. toEpochSeconds and fromEpochSeconds build on
 * the day count, so date arithmetic elsewhere runs on plain integers.
 */
#include "platform/db/sql/legacy_dates.h"

#include <cstdio>

namespace quorin::legacy {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads up to maxDigits digits at pos; false when there is none.
bool readNumber(std::string_view s, size_t& pos, int maxDigits, int& value, int& digits) {
  value = 0;
  digits = 0;
  // Stops at maxDigits even when more digits follow: "20240131" read with 8 gives 20240131, read
  // with 2 gives 20 and leaves pos on the third digit.
  while (pos < s.size() && isDigit(s[pos]) && digits < maxDigits) {
    value = value * 10 + (s[pos] - '0');
    ++pos;
    ++digits;
  }
  return digits > 0;
}

void skipBlanks(std::string_view s, size_t& pos) {
  while (pos < s.size() && isBlank(s[pos])) ++pos;
}

bool equalsLetters(std::string_view s, size_t pos, const char* word) {
  for (size_t i = 0; word[i]; ++i) {
    if (pos + i >= s.size()) return false;
    char c = s[pos + i];
    if (c >= 'a' && c <= 'z') c = char(c - 32);
    if (c != word[i]) return false;
  }
  return true;
}

// "h:m[:s[.fff]] [AM|PM]" from pos to the end of the text.
bool parseTime(std::string_view s, size_t pos, DateTimeParts& out) {
  int h, m, sec = 0, digits;
  // The hour takes one or two digits, minutes and seconds exactly two: "9:05" passes, "9:5" does
  // not.
  if (!readNumber(s, pos, 2, h, digits)) return false;
  if (pos >= s.size() || s[pos] != ':') return false;
  ++pos;
  if (!readNumber(s, pos, 2, m, digits) || digits != 2) return false;
  if (pos < s.size() && s[pos] == ':') {
    ++pos;
    if (!readNumber(s, pos, 2, sec, digits) || digits != 2) return false;
    if (pos < s.size() && s[pos] == '.') {  // fractions of a second are dropped
      ++pos;
      while (pos < s.size() && isDigit(s[pos])) ++pos;
    }
  }
  skipBlanks(s, pos);
  // Anything after the time must be AM or PM and nothing more, so "10:30Z" is refused. With it the
  // hour must be 1 to 12: 12 AM becomes 0, 12 PM stays 12, 1 PM becomes 13.
  if (pos < s.size()) {
    bool pm = equalsLetters(s, pos, "PM");
    if (!pm && !equalsLetters(s, pos, "AM")) return false;
    if (h < 1 || h > 12) return false;
    h = pm ? (h % 12) + 12 : h % 12;
    pos += 2;
    skipBlanks(s, pos);
    if (pos < s.size()) return false;
  }
  if (h > 23 || m > 59 || sec > 59) return false;
  out.hour = h;
  out.minute = m;
  out.second = sec;
  // Set even for 00:00:00, so a written midnight can be told from a bare date.
  out.hasTime = true;
  return true;
}

bool parse(std::string_view s, DateTimeParts& out, bool allowUsOrder) {
  out = DateTimeParts();
  size_t pos = 0;
  skipBlanks(s, pos);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  int a, b, c, da, db, dc;
  if (!readNumber(s, pos, 8, a, da)) return false;
  int y, m, d;
  // Eight digits at once can only be yyyymmdd: "20240131" gives 2024, 1, 31.
  if (da == 8) {  // yyyymmdd
    y = a / 10000;
    m = a / 100 % 100;
    d = a % 100;
  } else {
    if (pos >= s.size()) return false;
    char sep = s[pos];
    if (sep != '-' && sep != '/' && sep != '.') return false;
    ++pos;
    if (!readNumber(s, pos, 2, b, db)) return false;
    // Both separators must be the same: "2024-01/05" is refused.
    if (pos >= s.size() || s[pos] != sep) return false;
    ++pos;
    if (!readNumber(s, pos, 4, c, dc)) return false;
    // A four-digit first number is the year ("2024-1-5"); in US order a four-digit last number is
    // ("1/5/2024" gives 5 January). Any other mix, such as "24-01-05", is refused.
    if (da == 4 && dc <= 2) {
      y = a, m = b, d = c;
    } else if (allowUsOrder && da <= 2 && dc == 4) {
      y = c, m = a, d = b;
    } else {
      return false;
    }
  }
  if (!isValidDate(y, m, d)) return false;
  out.year = y;
  out.month = m;
  out.day = d;
  if (pos >= s.size()) return true;
  if (s[pos] == 'T' || s[pos] == 't') {
    ++pos;
  } else {
    if (!isBlank(s[pos])) return false;
    skipBlanks(s, pos);
  }
  return parseTime(s, pos, out);
}

}  // namespace

int daysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // month must be 1 to 12, because it indexes kDays.
  if (month == 2) {
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return leap ? 29 : 28;
  }
  return kDays[month - 1];
}

bool isValidDate(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= daysInMonth(year, month);
}

// Howard Hinnant's days_from_civil / civil_from_days.
int64_t daysFromCivil(int year, int month, int day) {
  // The year is counted from March, so the leap day falls at its end, and split into 400-year
  // eras, floored for negative years.
  int64_t y = year - (month <= 2 ? 1 : 0);
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = yoe + era * 400;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  day = int(doy - (153 * mp + 2) / 5 + 1);
  month = int(mp < 10 ? mp + 3 : mp - 9);
  year = int(y + (month <= 2 ? 1 : 0));
}

int64_t toEpochSeconds(const DateTimeParts& p) {
  return daysFromCivil(p.year, p.month, p.day) * 86400 + p.hour * 3600 + p.minute * 60 + p.second;
}

DateTimeParts fromEpochSeconds(int64_t seconds) {
  // Floor division keeps rest in 0 to 86399: -1 second gives 1969-12-31 23:59:59, and a result at
  // midnight reports no time.
  int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  int64_t rest = seconds - days * 86400;
  DateTimeParts p;
  civilFromDays(days, p.year, p.month, p.day);
  p.hour = int(rest / 3600);
  p.minute = int(rest / 60 % 60);
  p.second = int(rest % 60);
  p.hasTime = rest != 0;
  return p;
}

bool parseDateTime(std::string_view text, DateTimeParts& out) { return parse(text, out, false); }

bool parseDateLiteral(std::string_view text, DateTimeParts& out) { return parse(text, out, true); }

std::string formatDateTime(const DateTimeParts& p) {
  char buf[32];
  // Midnight prints the date alone, whatever hasTime says.
  if (p.hour == 0 && p.minute == 0 && p.second == 0)
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", p.year, p.month, p.day);
  else
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                  p.minute, p.second);
  return buf;
}

std::string formatFullDateTime(const DateTimeParts& p) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                p.minute, p.second);
  return buf;
}

}  // namespace quorin::legacy
