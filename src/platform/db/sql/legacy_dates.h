#pragma once
// Calendar arithmetic on the date texts the database stores ("yyyy-mm-dd" and
// "yyyy-mm-dd hh:mm:ss"), shared by the date literals of the SQL translator and the date
// functions registered on the connection. Plain integer arithmetic: no time zones, no Qt.
#include <cstdint>
#include <string>
#include <string_view>

namespace quorin::legacy {

// The blanks a legacy text may carry around a number or a date.
inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

struct DateTimeParts {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0;
  bool hasTime = false;  // the text carried a time of day (even 00:00:00)
};

bool isValidDate(int year, int month, int day);
int daysInMonth(int year, int month);

// Days since 1970-01-01 (negative before) and back.
int64_t daysFromCivil(int year, int month, int day);
void civilFromDays(int64_t days, int& year, int& month, int& day);

// Seconds since 1970-01-01 00:00:00 and back.
int64_t toEpochSeconds(const DateTimeParts& p);
DateTimeParts fromEpochSeconds(int64_t seconds);

// The stored forms and what people type into statements: "yyyy-m-d", "yyyy/m/d", "yyyymmdd",
// optionally followed by a blank or "T" and "h:m[:s[.fff]]" with an optional AM/PM.
// Surrounding blanks are allowed. False when the text is not a valid date.
bool parseDateTime(std::string_view text, DateTimeParts& out);

// A date literal between "#" signs: the forms above plus the US order "m/d/yyyy" that the
// Jet engine reads in literals.
bool parseDateLiteral(std::string_view text, DateTimeParts& out);

// "yyyy-mm-dd" when the time is midnight, otherwise "yyyy-mm-dd hh:mm:ss".
std::string formatDateTime(const DateTimeParts& p);
// Always "yyyy-mm-dd hh:mm:ss".
std::string formatFullDateTime(const DateTimeParts& p);

}  // namespace quorin::legacy
