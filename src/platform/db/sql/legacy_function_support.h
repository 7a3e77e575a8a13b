#pragma once
// Helpers shared by the SQL functions of the legacy dialects (legacy_functions.cpp,
// legacy_date_functions.cpp): how values read as numbers, texts and dates.
#include "platform/db/sql/legacy_dates.h"

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace quorin::legacy {

struct Number {
  bool isInt = true;
  int64_t i = 0;
  double d = 0;
  double asDouble() const { return isInt ? double(i) : d; }
};

// A whole text read as a number ("12", " -2.5 ", "1e3"); false when it is something else.
bool parseNumber(std::string_view text, Number& out);
// The value as a number: numbers as they are, texts when they read as one.
bool valueNumber(sqlite3_value* v, Number& out);
// Numbers as the legacy engines print them: integers bare, others in the shortest form
// that reads back the same ("2.5", not "2.50000").
std::string numberText(double d);
// Any value as text; numbers as numberText, null as empty text.
std::string valueText(sqlite3_value* v);
std::string_view valueView(sqlite3_value* v);  // text or blob bytes, no conversion of numbers
// Whether any argument is NULL: most functions then return NULL.
bool anyNull(int argc, sqlite3_value** argv);
// A text value read as a date ("yyyy-mm-dd[ hh:mm:ss]" and the other stored forms).
bool valueDate(sqlite3_value* v, DateTimeParts& out);

void resultNumber(sqlite3_context* ctx, const Number& n);
void resultText(sqlite3_context* ctx, const std::string& text);
void resultError(sqlite3_context* ctx, const std::string& message);

// Registers a function with the flags pure functions get (deterministic, innocuous).
void addPureFunction(sqlite3* db, const char* name, int args,
                     void (*fn)(sqlite3_context*, int, sqlite3_value**));

// d rounded to a whole number as a 64-bit integer; false when d is not finite or the whole
// number does not fit, so a caller gives NULL or an error instead of a wrapped value.
enum class Rounding { HalfAway, HalfEven, TowardZero };
bool wholeNumber(double d, Rounding rounding, int64_t& out);

// |v| rounded half away from zero to `decimals` places, as decimal text ("2.35").
std::string fixedDecimal(double v, int decimals);

void registerDateFunctions(sqlite3* db);
void registerFormatFunctions(sqlite3* db);
void registerJetFormat(sqlite3* db);

}  // namespace quorin::legacy
