// Dates typed with two-digit years and the short date format.
#include "platform/db/date_conventions.h"

#include <gtest/gtest.h>

namespace quorin {
namespace {

// With a window of 70, a two-digit year falls in the hundred years starting seventy years before
// currentYear: in 2025 that is 1955 to 2054, so 55 gives 1955 and 54 gives 2054; in 2070 it is
// 2000 to 2099.
TEST(CenturyWindow, ReadsTwoDigitYearsWithinTheHundredYearsFromSeventyYearsBack) {
  struct Case {
    int yy, currentYear, expected;
  };
  const Case cases[] = {
      {55, 2025, 1955}, {54, 2025, 2054}, {0, 2025, 2000}, {99, 2025, 1999},
      {9, 2025, 2009},  {30, 2000, 1930}, {29, 2000, 2029}, {70, 2070, 2070}, {0, 2070, 2000}, {99, 2070, 2099}, {69, 2070, 2069},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(expandTwoDigitYear(c.yy, c.currentYear, 70), c.expected)
        << c.yy << " in " << c.currentYear;
  }
}

TEST(ShortDate, ParsesTypedDatesAndFormatsYearMonthDay) {
  // Default conventions are set first, so the results do not depend on what an earlier test left.
  setDateConventions(DateConventions{});
  struct Case {
    const char* typed;
    QDate expected;
  };
  const Case cases[] = {
      {"2009-01-31", QDate(2009, 1, 31)}, {"2009-1-5", QDate(2009, 1, 5)},
      {"09-1-5", QDate(2009, 1, 5)},      {"60-12-31", QDate(1960, 12, 31)},
      {"2009/02/03", QDate(2009, 2, 3)},  {" 2009-02-03 ", QDate(2009, 2, 3)},
      {"2009-02-30", QDate()},            {"2009-13-01", QDate()},
      {"abc", QDate()},                   {"2009-01", QDate()},
      {"", QDate()},
  };
  for (const Case& c : cases) {
    // With 2025 as the current year, 09 reads as 2009 and 60 as 1960; surrounding spaces and
    // slashes are accepted, while impossible days or months, text and incomplete dates give an
    // invalid QDate.
    EXPECT_EQ(parseShortDate(QString::fromUtf8(c.typed), 2025), c.expected) << c.typed;
  }
  EXPECT_EQ(formatShortDate(QDate(2009, 1, 5)), QStringLiteral("2009-01-05"));
  // An invalid date formats as empty text.
  EXPECT_EQ(formatShortDate(QDate()), QString());
}

}  // namespace
}  // namespace quorin
