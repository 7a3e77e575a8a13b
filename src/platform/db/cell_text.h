#pragma once
// Byte-level helpers shared by the cell conversions and the dataset filters: the legacy
// engines' text order (ASCII letters without regard to case, other bytes as they are) and
// the reading of numbers written as text. They work on UTF-8 bytes so the per-row paths
// never build a QString.
#include "platform/db/value.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quorin::celltext {

// 'A'..'Z' to 'a'..'z', every other byte unchanged (UTF-8 sequences are never touched).
inline unsigned char foldAscii(unsigned char c) {
  return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
}

// <0, 0, >0 like memcmp, after folding ASCII letters on both sides.
int compareNoCase(std::string_view a, std::string_view b);
// Faster form when b is already folded to lower case.
int compareNoCaseFolded(std::string_view a, std::string_view foldedB);
bool startsWithNoCaseFolded(std::string_view text, std::string_view foldedPrefix);
std::string foldedCopy(std::string_view s);

// A number written as text: optional blanks, sign, digits, a "." and an exponent.
struct NumberText {
  bool isInt = false;
  int64_t i = 0;
  double d = 0;
};
bool parseNumber(std::string_view s, NumberText& out);
// The number as a numeric cell (integer when it is one), or a null cell when s is no number.
Cell numberCell(std::string_view s);

// Three-way comparison of two numeric cells (Int or Real), exact for integers.
int compareNumbers(const Cell& a, const Cell& b);

// The cell as UTF-8 text, as cellToString would write it (numbers in their text form).
std::string cellUtf8(const Cell& c);

}  // namespace quorin::celltext
