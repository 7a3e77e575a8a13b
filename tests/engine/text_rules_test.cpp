// Pure text rules of the engine: value-list splitting, byte widths, quoting, periods,
// document codes, short-cut texts and capital amounts.
#include "engine/byte_width.h"
#include "engine/capital_amount.h"
#include "engine/counters.h"
#include "engine/periods.h"
#include "engine/shortcut_text.h"
#include "engine/sql_quote.h"
#include "engine/str_split.h"

#include <gtest/gtest.h>
#include <limits>

namespace quorin {
namespace {

// Each case gives one text and the expected result of each of the three splitters, in the order
// the loop checks them.
struct SplitCase {
  const char* text;
  QStringList strSplit, strSplit3, strSplit2;
};

// StrSplit drops only a single final empty piece, so "a;;b;" gives a, "", b, and "a b,,c;;" keeps
// one of its two trailing empties. StrSplit3 keeps every piece, so "" gives one empty piece.
// StrSplit2 drops every empty piece, trims, and also splits at spaces and commas, so " a , b ;; c
// " gives a, b, c.
TEST(StrSplitTest, ThreeSplittersKeepOrDropTheFinalEmptyPiece) {
  const SplitCase cases[] = {
      {"a;;b;", {"a", "", "b"}, {"a", "", "b", ""}, {"a", "b"}},
      {"a;b", {"a", "b"}, {"a", "b"}, {"a", "b"}},
      {"", {}, {""}, {}},
      {";", {""}, {"", ""}, {}},
      {";a", {"", "a"}, {"", "a"}, {"a"}},
      {"a b,,c;;", {"a b,,c", ""}, {"a b,,c", "", ""}, {"a", "b", "c"}},
      {" a , b ;; c ", {" a , b ", "", " c "}, {" a , b ", "", " c "}, {"a", "b", "c"}},
      {"采购;销售", {"采购", "销售"}, {"采购", "销售"}, {"采购", "销售"}},
  };
  for (const SplitCase& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(StrSplit(text, QStringLiteral(";")), c.strSplit) << c.text;
    EXPECT_EQ(StrSplit3(text, QStringLiteral(";")), c.strSplit3) << c.text;
    EXPECT_EQ(StrSplit2(text), c.strSplit2) << c.text;
  }
}

// With "," StrSplit drops the trailing empty piece the same way. StrSplit3 takes a two-character
// separator as a whole, so "a||b" gives two pieces and no empty one between them.
TEST(StrSplitTest, OtherSeparators) {
  EXPECT_EQ(StrSplit(QStringLiteral("1,2,,3,"), QStringLiteral(",")),
            (QStringList{"1", "2", "", "3"}));
  EXPECT_EQ(StrSplit3(QStringLiteral("a||b"), QStringLiteral("||")), (QStringList{"a", "b"}));
}

// Field names from gfield and from the table's own columns differ in letter case ("Digit" in
// the table, "digit" in a sum list): they still name the same field.
TEST(StrSplitTest, NamesAreFoundInAListWhateverTheirCase) {
  // Called with no separator, StrSplit still splits at ";": "totalMoney" is found at index 1.
  // indexOfName compares whole names ignoring case, so the prefix "dig" is not found.
  const QStringList names = StrSplit(QStringLiteral("digit;totalMoney"));
  EXPECT_EQ(indexOfName(names, QStringLiteral("Digit")), 0);
  EXPECT_EQ(indexOfName(names, QStringLiteral("TOTALMONEY")), 1);
  EXPECT_EQ(indexOfName(names, QStringLiteral("price")), -1);
  EXPECT_EQ(indexOfName(names, QStringLiteral("dig")), -1);
}

// byteWidth counts 1 for ASCII, 2 for a Chinese character and 4 for the emoji. cutToBytes keeps
// only whole characters. Cutting "采购单据管理系统测试" at 13 keeps six characters (12 bytes), because a
// seventh would reach 14. Cutting "A采" at 2 keeps "A". The emoji at 3 gives "", never half of its
// surrogate pair.
TEST(ByteWidthTest, ChineseCharactersCountTwoAndAreNeverCut) {
  struct Case {
    const char* text;
    int width;
    int cutAt;
    const char* cut;
  } cases[] = {
      {"AB", 2, 14, "AB"},
      {"采购", 4, 14, "采购"},
      {"A采", 3, 2, "A"},
      {"采购单据管理系统测试", 20, 14, "采购单据管理系"},
      {"采购单据管理系统测试", 20, 13, "采购单据管理"},
      {"ab采购", 6, 3, "ab"},
      {"", 0, 0, ""},
      {"😀a", 5, 4, "😀"},
      {"😀a", 5, 3, ""},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(byteWidth(text), c.width) << c.text;
    const QString cut = cutToBytes(text, c.cutAt);
    EXPECT_EQ(cut, QString::fromUtf8(c.cut)) << c.text << " at " << c.cutAt;
    // Whatever is kept, the result never exceeds the limit.
    EXPECT_LE(byteWidth(cut), c.cutAt);
  }
}

// sqlText wraps the text in single quotes and doubles the quotes inside. A text that tries to
// close the literal therefore stays one literal. doubledQuotes does the same with the quote
// character it is given.
TEST(SqlQuoteTest, TextLiteralsDoubleTheirQuotes) {
  EXPECT_EQ(sqlText(QStringLiteral("abc")), QStringLiteral("'abc'"));
  EXPECT_EQ(sqlText(QStringLiteral("it's")), QStringLiteral("'it''s'"));
  EXPECT_EQ(sqlText(QStringLiteral("'; drop table gform --")),
            QStringLiteral("'''; drop table gform --'"));
  EXPECT_EQ(doubledQuotes(QStringLiteral("say \"hi\""), u'"'), QStringLiteral("say \"\"hi\"\""));
}

// A number is an optional sign, digits with an optional point on either side, and an optional
// exponent that has digits. Spaces, hex, commas and any trailing text are refused. bareNumber puts
// a negative in parentheses, so "-2" written after a minus in a statement cannot form "--".
TEST(SqlQuoteTest, OnlyPlainNumbersMayBeWrittenBare) {
  const struct {
    const char* text;
    bool number;
  } cases[] = {
      {"5", true},     {"-5", true},    {"+5", true},     {"2.5", true},   {".5", true},
      {"5.", true},    {"1e5", true},   {"1.5E-3", true}, {"0", true},     {"", false},
      {"-", false},    {".", false},    {"1e", false},    {"5 ", false},   {" 5", false},
      {"0x10", false}, {"1,5", false},  {"abc", false},   {"1 or 1=1", false},
      {"5)", false},   {"5--", false},  {"--5", false},   {"5;", false},   {"1e5x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isSqlNumber(QString::fromUtf8(c.text)), c.number) << c.text;
  EXPECT_EQ(bareNumber(QStringLiteral("2.5")), QStringLiteral("2.5"));
  EXPECT_EQ(bareNumber(QStringLiteral("-2")), QStringLiteral("(-2)"));
}

// Periods are "yyyy-mm" and step one month. January steps back into December of the year before,
// and December steps on into the next January.
TEST(PeriodTest, StepsOneMonthAcrossYearEnds) {
  const struct {
    const char* period;
    const char* previous;
    const char* next;
  } cases[] = {
      {"2009-01", "2008-12", "2009-02"},
      {"2009-12", "2009-11", "2010-01"},
      {"2009-09", "2009-08", "2009-10"},
      {"2009-10", "2009-09", "2009-11"},
      {"2000-06", "2000-05", "2000-07"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(preperiod(QString::fromUtf8(c.period)), QString::fromUtf8(c.previous)) << c.period;
    EXPECT_EQ(nextperiod(QString::fromUtf8(c.period)), QString::fromUtf8(c.next)) << c.period;
  }
}

// The number is zero-padded so that the prefix and digits fill 10 bytes by byteWidth. "采购" takes 4
// bytes and leaves 6 digits, giving 采购000005. When the prefix and number already exceed 10 bytes,
// nothing is padded or cut: "ABCDEFGH123" has 11.
TEST(DocCodeTest, PrefixZerosAndNumberFillTenBytes) {
  const struct {
    const char* codeflag;
    qint64 number;
    const char* code;
  } cases[] = {
      {"CG", 123, "CG00000123"},
      {"", 7, "0000000007"},
      {"采购", 5, "采购000005"},
      {"采购", 123456, "采购123456"},
      {"ABCDEFGH", 123, "ABCDEFGH123"},
      {"", 12345678901, "12345678901"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(composeDocCode(QString::fromUtf8(c.codeflag), c.number), QString::fromUtf8(c.code));
}

// Modifier and key names are matched ignoring case, and spaces around the parts are ignored. An
// empty text, a missing key, an unknown modifier or key, or two letters give an empty combination.
// shortcutKey returns the same combination as one int.
TEST(ShortcutTextTest, ModifiersAndKeysIgnoringCase) {
  const struct {
    const char* text;
    QKeyCombination key;
  } cases[] = {
      {"ctrl+ALT+F12", QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_F12)},
      {"ctrl+D", QKeyCombination(Qt::ControlModifier, Qt::Key_D)},
      {"F5", QKeyCombination(Qt::Key_F5)},
      {"f1", QKeyCombination(Qt::Key_F1)},
      {"Shift+F3", QKeyCombination(Qt::ShiftModifier, Qt::Key_F3)},
      {"Alt+x", QKeyCombination(Qt::AltModifier, Qt::Key_X)},
      {"Ctrl+Shift+S", QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_S)},
      {"Ctrl+1", QKeyCombination(Qt::ControlModifier, Qt::Key_1)},
      {"Ctrl+Del", QKeyCombination(Qt::ControlModifier, Qt::Key_Delete)},
      {" ctrl + e ", QKeyCombination(Qt::ControlModifier, Qt::Key_E)},
      {"", QKeyCombination()},
      {"ctrl+", QKeyCombination()},
      {"F25", QKeyCombination()},
      {"F0", QKeyCombination()},
      {"hyper+A", QKeyCombination()},
      {"ctrl+AB", QKeyCombination()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parseShortcut(QString::fromUtf8(c.text)), c.key) << c.text;
    EXPECT_EQ(shortcutKey(QString::fromUtf8(c.text)), c.key.toCombined()) << c.text;
  }
}

struct CapitalCase {
  double amount;
  const char* text;
};

// These results match an amount held as a single-precision float. 1234567.89 becomes 1234567.875,
// and its 123456787.5 fen round to ...捌角捌分 rather than 玖分. 0.005 falls just under half a fen and
// gives 零元整. A skipped digit is written once as 零 (105 gives 壹佰零伍). 整 follows only when there are
// no fen, and an amount under one yuan leaves out 零元.
TEST(CapitalAmountTest, WorkedTableAsReportScriptsPassIt) {
  const CapitalCase cases[] = {
      {0, "零元整"},
      {0.07, "柒分"},
      {0.5, "伍角整"},
      {1, "壹元整"},
      {105, "壹佰零伍元整"},
      {1234.56, "壹仟贰佰叁拾肆元伍角陆分"},
      {10010.01, "壹万零壹拾元零壹分"},
      {100000, "壹拾万元整"},
      {101000, "壹拾万壹仟元整"},
      {3000010, "叁佰万零壹拾元整"},
      {100000000, "壹亿零元整"},
      {-50.2, "负伍拾元贰角整"},
      {0.125, "壹角叁分"},
      {1234567.89, "壹佰贰拾叁万肆仟伍佰陆拾柒元捌角捌分"},
      {0.004, "零元整"},
      {0.005, "零元整"},
  };
  for (const CapitalCase& c : cases)
    EXPECT_EQ(capitalAmountSingle(c.amount), QString::fromUtf8(c.text)) << c.amount;
}

// capitalAmount works on the double itself, so 1234567.89 keeps its 89 fen.
TEST(CapitalAmountTest, DoublePrecisionAndEdges) {
  const CapitalCase cases[] = {
      {1234567.89, "壹佰贰拾叁万肆仟伍佰陆拾柒元捌角玖分"},
      {0.125, "壹角叁分"},      // an exact half fen rounds away from zero
      {1.005, "壹元整"},        // 100.49999… fen in binary: rounds down
      {-1234.56, "负壹仟贰佰叁拾肆元伍角陆分"},
      {-0.001, "零元整"},       // rounds to nothing: no sign in front of zero
      {20.3, "贰拾元叁角整"},
      {1000000.01, "壹佰万元零壹分"},
      {100010000, "壹亿零壹万元整"},
  };
  for (const CapitalCase& c : cases)
    EXPECT_EQ(capitalAmount(c.amount), QString::fromUtf8(c.text)) << c.amount;
  // Amounts that are not finite give an empty text, not words.
  EXPECT_EQ(capitalAmount(std::numeric_limits<double>::quiet_NaN()), QString());
  EXPECT_EQ(capitalAmount(std::numeric_limits<double>::infinity()), QString());
}

}  // namespace
}  // namespace quorin
