// Cells of the in-memory datasets: how declared types, values, texts, numbers and dates are
// stored and read back, how cells order, and that the text arena keeps every text in place.
#include "platform/db/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace quorin;

namespace {

// Copies s into the arena and builds a Text cell from the returned pointer and the byte length, so
// the cell reads the arena's copy rather than s itself.
Cell textOf(TextArena& arena, std::string_view s) { return Cell::text(arena.store(s), uint32_t(s.size())); }

// Declared types match whatever their letter case ("INTEGER", "REAL") and with size arguments
// ignored ("decimal(18,2)", "varchar(20)"); blank, whitespace-only or unlisted declarations give
// Unknown.
TEST(FieldTypeFromDecl, MapsDeclaredTypes) {
  const struct {
    const char* decl;
    FieldType type;
  } cases[] = {
      {"int", FieldType::Integer},          {"INTEGER", FieldType::Integer},
      {"bigint", FieldType::Integer},       {"smallint", FieldType::Integer},
      {"money", FieldType::Float},          {"decimal(18,2)", FieldType::Float},
      {"numeric(10, 4)", FieldType::Float}, {"float", FieldType::Float},
      {"double precision", FieldType::Float}, {"REAL", FieldType::Float},
      {"currency", FieldType::Float},       {"datetime", FieldType::DateTime},
      {"smalldatetime", FieldType::DateTime}, {"date", FieldType::DateTime},
      {"timestamp", FieldType::DateTime},   {"bit", FieldType::Boolean},
      {"boolean", FieldType::Boolean},      {"logical", FieldType::Boolean},
      {"image", FieldType::Blob},           {"varbinary(max)", FieldType::Blob},
      {"blob", FieldType::Blob},            {"bytea", FieldType::Blob},
      {"citext", FieldType::Text},          {"varchar(20)", FieldType::Text},
      {"nvarchar(50)", FieldType::Text},    {"ntext", FieldType::Text},
      {"memo", FieldType::Text},            {"clob", FieldType::Text},
      {"", FieldType::Unknown},             {"  ", FieldType::Unknown},
      {"geometry", FieldType::Unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(fieldTypeFromDecl(c.decl), c.type) << c.decl;
  // fieldTypeName returns the enumerator's name as text, which the later tests use to label
  // failures.
  EXPECT_STREQ(fieldTypeName(FieldType::DateTime), "DateTime");
  EXPECT_STREQ(fieldTypeName(FieldType::Float), "Float");
}

// Each double must print as the shortest decimal that reads back to it: negative zero prints as
// "0", 1e20 and 0.000001 stay in plain digits, and 1e21 and 1e-7 switch to exponent form.
TEST(FormatNumber, ShortestRoundTripDecimal) {
  const struct {
    double d;
    const char* text;
  } cases[] = {
      {7.5, "7.5"},
      {0.1, "0.1"},
      {100, "100"},
      {1000000, "1000000"},
      {1234567.89, "1234567.89"},
      {-2.5, "-2.5"},
      {0.0, "0"},
      {-0.0, "0"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1.0 / 3, "0.3333333333333333"},
      {0.000001, "0.000001"},
      {1e-7, "1e-7"},
      {1e20, "100000000000000000000"},
      {1e21, "1e+21"},
      {-1.5e22, "-1.5e+22"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatNumber(c.d), QString::fromLatin1(c.text)) << c.text;
  for (double d : {0.1, 1.0 / 3, 123456.789, 2.5e-300, 1.7976931348623157e308})
    EXPECT_EQ(formatNumber(d).toDouble(), d) << "must read back to the same double";
}

// An Integer field turns integral text into Int ("12.0" gives 12), fractional text into Real, and
// non-numeric text into Text. Text past the int64 range (2^63) becomes Real and prints as
// 9223372036854776000. Empty text is Null in number and date fields but empty Text in a Text
// field. Dates are stored as "yyyy-MM-dd" text, and a time is added only when it is not midnight.
TEST(CellFromVariant, StoresValuesTheWayTheDatabaseKeepsThem) {
  const QDate march5(2024, 3, 5);
  const struct {
    QVariant in;
    FieldType type;
    Cell::Kind kind;
    const char* text;  // cellToString of the stored cell
  } cases[] = {
      {QString("12"), FieldType::Integer, Cell::Int, "12"},
      {QString(" 7 "), FieldType::Integer, Cell::Int, "7"},
      {QString("12.0"), FieldType::Integer, Cell::Int, "12"},
      {QString("12.5"), FieldType::Integer, Cell::Real, "12.5"},
      {QString("abc"), FieldType::Integer, Cell::Text, "abc"},
      {QString("9223372036854775808"), FieldType::Integer, Cell::Real, "9223372036854776000"},
      {QString(""), FieldType::Integer, Cell::Null, ""},
      {5.0, FieldType::Integer, Cell::Int, "5"},
      {true, FieldType::Integer, Cell::Int, "1"},
      {3, FieldType::Float, Cell::Real, "3"},
      {QString("7.50"), FieldType::Float, Cell::Real, "7.5"},
      {QString(""), FieldType::Float, Cell::Null, ""},
      {QString("1e400"), FieldType::Float, Cell::Text, "1e400"},
      {QString(""), FieldType::Text, Cell::Text, ""},
      {QVariant(), FieldType::Text, Cell::Null, ""},
      {7.5, FieldType::Text, Cell::Text, "7.5"},
      {42, FieldType::Text, Cell::Text, "42"},
      {false, FieldType::Text, Cell::Text, "0"},
      {QString("00123"), FieldType::Text, Cell::Text, "00123"},
      {QString("价格"), FieldType::Text, Cell::Text, "价格"},
      {march5, FieldType::DateTime, Cell::Text, "2024-03-05"},
      {march5, FieldType::Text, Cell::Text, "2024-03-05"},
      {QDateTime(march5, QTime(0, 0)), FieldType::DateTime, Cell::Text, "2024-03-05"},
      {QDateTime(march5, QTime(14, 30, 15)), FieldType::DateTime, Cell::Text, "2024-03-05 14:30:15"},
      {QString("2024/3/5"), FieldType::DateTime, Cell::Text, "2024-03-05"},
      {QString("2024-3-5 9:05"), FieldType::DateTime, Cell::Text, "2024-03-05 09:05:00"},
      {QString("tomorrow"), FieldType::DateTime, Cell::Text, "tomorrow"},
      {QString(""), FieldType::DateTime, Cell::Null, ""},
      {QDate(), FieldType::DateTime, Cell::Null, ""},
      {QDateTime(), FieldType::DateTime, Cell::Null, ""},
      {QString("12"), FieldType::Unknown, Cell::Text, "12"},
      {12, FieldType::Unknown, Cell::Int, "12"},
  };
  // One arena serves every case, because each stored Text cell points into it.
  TextArena arena;
  for (const auto& c : cases) {
    const Cell cell = cellFromVariant(c.in, c.type, arena);
    const QString label = c.in.toString() + " as " + fieldTypeName(c.type);
    EXPECT_EQ(cell.kind, c.kind) << label.toStdString();
    // cellToString gets the field type, so the expected text is the cell read back under its
    // declared type.
    EXPECT_EQ(cellToString(cell, c.type), QString::fromUtf8(c.text)) << label.toStdString();
  }
}

// An embedded zero byte and 0xff must survive, so the blob is copied by its length of 4 rather
// than up to a terminator.
TEST(CellFromVariant, BlobKeepsEveryByte) {
  TextArena arena;
  const QByteArray bytes("a\0b\xff", 4);
  const Cell c = cellFromVariant(bytes, FieldType::Blob, arena);
  ASSERT_EQ(c.kind, Cell::Text);
  EXPECT_EQ(c.textView(), std::string_view(bytes.constData(), 4));
}

// cellToInt rounds reals half to even (2.5 gives 2, 3.5 gives 4, -7.6 gives -8). Text is trimmed
// and parsed whole, with exponents allowed ("1e3" gives 1000). Trailing junk, hex, "inf" and empty
// text read as 0. cellToString returns text unchanged, spaces included.
TEST(CellReading, ConvertsEachKind) {
  TextArena arena;
  const struct {
    Cell cell;
    const char* text;
    int64_t asInt;
    double asDouble;
  } cases[] = {
      {Cell::null(), "", 0, 0},
      {Cell::integer(42), "42", 42, 42},
      {Cell::integer(-9000000000), "-9000000000", -9000000000, -9e9},
      {Cell::real(2.5), "2.5", 2, 2.5},  // half to even
      {Cell::real(3.5), "3.5", 4, 3.5},
      {Cell::real(-7.6), "-7.6", -8, -7.6},
      {textOf(arena, "12"), "12", 12, 12},
      {textOf(arena, " -7.25 "), " -7.25 ", -7, -7.25},
      {textOf(arena, "1e3"), "1e3", 1000, 1000},
      {textOf(arena, "abc"), "abc", 0, 0},
      {textOf(arena, "12abc"), "12abc", 0, 0},
      {textOf(arena, "inf"), "inf", 0, 0},
      {textOf(arena, "0x10"), "0x10", 0, 0},
      {textOf(arena, ""), "", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cellToString(c.cell), QString::fromUtf8(c.text)) << c.text;
    EXPECT_EQ(cellToInt(c.cell), c.asInt) << c.text;
    // EXPECT_DOUBLE_EQ allows a few units of last-place difference, so parsed text such as " -7.25
    // " need not be bit-identical.
    EXPECT_DOUBLE_EQ(cellToDouble(c.cell), c.asDouble) << c.text;
  }
}

TEST(CellReading, VariantsByKindAndFieldType) {
  TextArena arena;
  // A Null cell becomes an empty QString variant even in an Integer field, not an invalid
  // QVariant.
  const QVariant fromNull = cellToVariant(Cell::null(), FieldType::Integer);
  EXPECT_EQ(fromNull.metaType().id(), QMetaType::QString);  // null reads as empty text
  EXPECT_EQ(fromNull.toString(), QString());

  const QVariant fromInt = cellToVariant(Cell::integer(7), FieldType::Integer);
  EXPECT_EQ(fromInt.metaType().id(), QMetaType::LongLong);
  EXPECT_EQ(fromInt.toLongLong(), 7);

  // An Int stored in a Float field comes back as a double, so a Float column yields one variant
  // type whatever kind the cell holds.
  const QVariant intInFloatField = cellToVariant(Cell::integer(7), FieldType::Float);
  EXPECT_EQ(intInFloatField.metaType().id(), QMetaType::Double);

  // With no field type given, a Real cell still yields a double.
  EXPECT_EQ(cellToVariant(Cell::real(1.25)).metaType().id(), QMetaType::Double);

  // Date text stays a QString in the variant. Only cellToDateTime parses it.
  const QVariant date = cellToVariant(textOf(arena, "2024-03-05"), FieldType::DateTime);
  EXPECT_EQ(date.metaType().id(), QMetaType::QString);
  EXPECT_EQ(date.toString(), "2024-03-05");

  EXPECT_EQ(cellToDateTime(textOf(arena, "2024-03-05 08:09:10")), QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10)));
  // A number cell gives an invalid QDateTime, as a Null cell does. Only text is parsed as a date.
  EXPECT_FALSE(cellToDateTime(Cell::integer(45000)).isValid());
  EXPECT_FALSE(cellToDateTime(Cell::null()).isValid());
}

// The year has four digits. '-' or '/' separates the date parts and must not be mixed. Month, day
// and hour may have one digit. A space or 'T' comes before the time, seconds and milliseconds are
// optional, and outer spaces are trimmed. Impossible dates (2023 is not a leap year), hour 25,
// two-digit years, trailing characters and compact "20240105" all give an invalid QDateTime.
TEST(ParseDateTime, AcceptsTheStoredAndTypedForms) {
  const struct {
    const char* text;
    QDateTime expected;  // invalid: not a date
  } cases[] = {
      {"2024-02-29", QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
      {"2024-1-5", QDateTime(QDate(2024, 1, 5), QTime(0, 0))},
      {"2024/01/05", QDateTime(QDate(2024, 1, 5), QTime(0, 0))},
      {" 2024-01-05 ", QDateTime(QDate(2024, 1, 5), QTime(0, 0))},
      {"2024-01-05 08:30", QDateTime(QDate(2024, 1, 5), QTime(8, 30))},
      {"2024-01-05 8:30:15", QDateTime(QDate(2024, 1, 5), QTime(8, 30, 15))},
      {"2024-01-05T08:30:15", QDateTime(QDate(2024, 1, 5), QTime(8, 30, 15))},
      {"2024-01-05 08:30:15.250", QDateTime(QDate(2024, 1, 5), QTime(8, 30, 15, 250))},
      {"2023-02-29", {}},
      {"2024-13-01", {}},
      {"2024-01-05 25:00", {}},
      {"24-01-05", {}},
      {"2024-01/05", {}},
      {"2024-01-05x", {}},
      {"20240105", {}},
      {"", {}},
      {"abc", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(parseDateTime(QString::fromLatin1(c.text)), c.expected) << c.text;

  // isoDateTime drops the time only at exact midnight (one second past keeps it) and turns an
  // invalid QDateTime into a null QString.
  EXPECT_EQ(isoDateTime(QDateTime(QDate(2024, 1, 5), QTime(0, 0))), "2024-01-05");
  EXPECT_EQ(isoDateTime(QDateTime(QDate(2024, 1, 5), QTime(0, 0, 1))), "2024-01-05 00:00:01");
  EXPECT_EQ(isoDateTime(QDateTime()), QString());
}

// Cells sort in this order: Null, then numbers and numeric text by value, then other text. Numeric
// text is compared by value only against a number, so two texts "10" and "9" compare as text. Only
// ASCII letters fold to lower case, so "_" (0x5F) sorts before "A" folded to "a" (0x61). Other
// bytes compare raw: "é" is C3 A9 in UTF-8 and "É" is C3 89, so "é" sorts after. 9007199254740993
// is past 2^53, so it would tie if converted to double.
TEST(CompareCells, OrdersAsTheLegacyEngines) {
  TextArena arena;
  const struct {
    Cell a, b;
    int order;
    const char* what;
  } cases[] = {
      {Cell::null(), Cell::null(), 0, "null with null"},
      {Cell::null(), Cell::integer(-5), -1, "null first"},
      {textOf(arena, ""), Cell::null(), 1, "empty text is not null"},
      {Cell::integer(2), Cell::real(2.0), 0, "int with equal double"},
      {Cell::integer(2), Cell::real(2.5), -1, "int with bigger double"},
      {Cell::real(-0.5), Cell::integer(0), -1, "negative fraction"},
      {Cell::integer(9007199254740993), Cell::real(9007199254740992.0), 1, "int beyond double precision"},
      {Cell::integer(10), textOf(arena, "9"), 1, "number with numeric text"},
      {textOf(arena, " 2.50"), Cell::real(2.5), 0, "numeric text with number"},
      {Cell::integer(5), textOf(arena, "abc"), -1, "numbers before texts"},
      {textOf(arena, "10"), textOf(arena, "9"), -1, "texts stay texts"},
      {textOf(arena, "abc"), textOf(arena, "ABC"), 0, "ASCII case ignored"},
      {textOf(arena, "abc"), textOf(arena, "abd"), -1, "texts"},
      {textOf(arena, "a"), textOf(arena, "AB"), -1, "shorter first"},
      {textOf(arena, "_"), textOf(arena, "A"), -1, "letters fold to lower case"},
      {textOf(arena, "é"), textOf(arena, "É"), 1, "non-ASCII bytewise"},
      {textOf(arena, "张"), textOf(arena, "z"), 1, "UTF-8 after ASCII"},
  };
  for (const auto& c : cases) {
    // Both argument orders are checked so the ordering must be antisymmetric. Only the sign of
    // each result is compared.
    const int ab = compareCells(c.a, c.b);
    const int ba = compareCells(c.b, c.a);
    EXPECT_EQ((ab > 0) - (ab < 0), c.order) << c.what;
    EXPECT_EQ((ba > 0) - (ba < 0), -c.order) << c.what << " (swapped)";
    // cellsEqual must agree with a zero comparison, including case-folded texts and an Int against
    // an equal Real.
    EXPECT_EQ(cellsEqual(c.a, c.b), c.order == 0) << c.what;
  }
}

TEST(TextArena, KeepsEveryTextInPlace) {
  TextArena arena;
  // Even an empty store gives a non-null pointer, so a zero-length Text cell still has a valid
  // address.
  EXPECT_NE(arena.store("", 0), nullptr);
  EXPECT_NE(arena.store(std::string_view()), nullptr);

  // Enough small texts to fill several blocks, plus texts bigger than a block.
  std::vector<std::string> texts;
  for (int i = 0; i < 60000; ++i) texts.push_back("text number " + std::to_string(i));
  // The 1 MiB and 300 KiB texts are inserted between small ones, so storing a large text must not
  // disturb the blocks used by the small texts around it.
  texts.insert(texts.begin() + 100, std::string(1 << 20, 'x'));
  texts.insert(texts.begin() + 30000, std::string(300 * 1024, 'y'));
  std::vector<const char*> stored;
  size_t total = 0;
  for (const auto& t : texts) {
    stored.push_back(arena.store(t));
    total += t.size();
  }
  // Contents are checked only after everything is stored, so storing later texts must not move or
  // overwrite any earlier one.
  for (size_t i = 0; i < texts.size(); ++i)
    ASSERT_EQ(std::string_view(stored[i], texts[i].size()), texts[i]) << "text " << i;
  // bytesUsed covers at least the payload and stays under twice it, which bounds the space left
  // unused in partly filled blocks.
  EXPECT_GE(arena.bytesUsed(), total);
  EXPECT_LT(arena.bytesUsed(), total * 2) << "blocks should not be mostly empty";

  // clear() brings the count to zero, and the arena can store again afterwards.
  arena.clear();
  EXPECT_EQ(arena.bytesUsed(), 0u);
  const char* again = arena.store("again");
  EXPECT_EQ(std::string_view(again, 5), "again");
}

}  // namespace
