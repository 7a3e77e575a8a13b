// Display formats of cells and footers: thousands separators, decimals, sections, dates.
#include "platform/ui/display_format.h"

#include <gtest/gtest.h>

using namespace quorin;

namespace {
// One number case: the value, the display picture it is formatted with, and the exact text
// expected back.
struct NumberCase {
  double value;
  const char* format;
  const char* shown;
};
}  // namespace

// Pictures use # for optional digits, 0 for forced digits and a comma for thousands grouping. Text
// between quotes and a leading ¥ is copied as is. Sections split by ; apply to positive, negative
// and zero values in turn. 1.005 and 2.675 round half up on their decimal form. 999.5 under #,##0
// carries to 1,000. An empty picture leaves the plain number.
TEST(DisplayFormat, NumberPictures) {
  const NumberCase cases[] = {
      {1234567.891, "#,##0.00", "1,234,567.89"},
      {-1234.5, "#,##0.00", "-1,234.50"},
      {0, "#,##0.00", "0.00"},
      {999.5, "#,##0", "1,000"},
      {1234, "#,##0", "1,234"},
      {123, "#,##0", "123"},
      {0.5, "0.00", "0.50"},
      {1.005, "0.00", "1.01"},      // money rounds as written, not by its binary value
      {2.675, "0.00", "2.68"},
      {-0.004, "0.00", "0.00"},     // no "-0.00"
      {1.5, "0.##", "1.5"},
      {2, "0.##", "2"},
      {0.5, "#.##", ".5"},
      {7, "000", "007"},
      {0.125, "0%", "13%"},
      {1234.5, "¥#,##0.00", "¥1,234.50"},
      {12, "0.00 '元'", "12.00 元"},
      {-5, "#,##0.00;(#,##0.00)", "(5.00)"},
      {0, "#,##0.00;(#,##0.00);'零'", "零"},
      {99999999.995, "#,##0.00", "100,000,000.00"},
      {3.25, "", "3.25"},
  };
  // The value and picture are streamed on failure so a failing row can be found among the cases.
  for (const NumberCase& c : cases)
    EXPECT_EQ(formatNumberForDisplay(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.shown))
        << c.value << " with " << c.format;
}

TEST(DisplayFormat, CellsByKindAndFieldType) {
  TextArena arena;
  // Each text cell is built through the arena declared above, which lives to the end of the test.
  auto text = [&](const char* s) { return cellFromVariant(QString::fromUtf8(s), FieldType::Text, arena); };
  struct CellCase {
    Cell cell;
    FieldType type;
    const char* format;
    const char* shown;
  };
  // The field type decides the formatting. Text that reads as a number is formatted under Float
  // but stays as typed under Text. Under DateTime, mm is the month and nn the minutes. A null cell
  // shows nothing.
  const CellCase cases[] = {
      {Cell::null(), FieldType::Float, "#,##0.00", ""},
      {Cell::real(1234.5), FieldType::Float, "#,##0.00", "1,234.50"},
      {Cell::integer(1234), FieldType::Integer, "#,##0.00", "1,234.00"},
      {text("1234.5"), FieldType::Float, "#,##0.00", "1,234.50"},   // a number stored as text
      {text("abc"), FieldType::Text, "#,##0.00", "abc"},             // text stays text
      {text("2024-03-05 10:20:30"), FieldType::DateTime, "yyyy-mm-dd", "2024-03-05"},
      {text("2024-03-05 10:20:30"), FieldType::DateTime, "yyyy-mm-dd hh:nn", "2024-03-05 10:20"},
      {text("2024-03-05"), FieldType::DateTime, "yyyy年mm月dd日", "2024年03月05日"},
      {Cell::real(2.5), FieldType::Float, "", "2.5"},
  };
  for (const CellCase& c : cases)
    EXPECT_EQ(formatCellForDisplay(c.cell, c.type, QString::fromUtf8(c.format)), QString::fromUtf8(c.shown))
        << c.format;
}

// Surrounding spaces and thousands commas are accepted. Empty text, letters, a second point,
// trailing characters, nan and inf are refused.
TEST(DisplayFormat, UserNumbers) {
  double d = 0;
  EXPECT_TRUE(parseUserNumber(" 1,234.5 ", d));
  EXPECT_DOUBLE_EQ(d, 1234.5);
  EXPECT_TRUE(parseUserNumber("-3", d));
  EXPECT_DOUBLE_EQ(d, -3);
  for (const char* bad : {"", "abc", "1.2.3", "12x", "nan", "inf"})
    EXPECT_FALSE(parseUserNumber(QString::fromUtf8(bad), d)) << bad;
}
