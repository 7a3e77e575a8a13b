/*
 * Checks that a compiler date text, month name then day then year, becomes a year-month-day
 * string, and that an unknown month or empty text becomes an empty string.
 */
#include "engine/build_info.h"

#include <gtest/gtest.h>

namespace quorin {
namespace {

TEST(BuildInfo, CompilerDateBecomesYearMonthDay) {
  struct Case {
    const char* compiler;
    const char* iso;
  };
  const Case cases[] = {{"Jan  5 2024", "2024-01-05"}, {"Dec 31 2025", "2025-12-31"},
                        {"Sep 10 2026", "2026-09-10"}, {"Foo 10 2026", ""}, {"", ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(isoFromCompilerDate(c.compiler), QString::fromLatin1(c.iso)) << c.compiler;
  }
}

}  // namespace
}  // namespace quorin
