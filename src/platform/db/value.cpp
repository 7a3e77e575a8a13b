/*
 * Holds the value layer under the datasets. It covers how declared column types map to field types
 * and a bump arena that owns cell text. It also has ASCII-only case folding, comparison and number
 * parsing over UTF-8 bytes, and number and date formatting and parsing. On top of these sit
 * conversions between Cell and QVariant and the ordering of cells. Text read from numbers, dates
 * and variants passes through parseNumber and parseDateTime, and text written to cells is copied
 * into a TextArena, whose clear() ends the life of every text it stored.
 */
#include "platform/db/value.h"

#include "platform/db/cell_text.h"

#include <QDate>
#include <QTime>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace quorin {

// ----- field types -----

FieldType fieldTypeFromDecl(std::string_view declType) {
  // Matching is on substrings of the ASCII-lower-cased declaration, so "BIGINT" and "INTEGER" both
  // contain "int", and "DOUBLE PRECISION" reaches Float through "doub".
  std::string t = celltext::foldedCopy(declType);
  auto has = [&t](std::string_view word) { return t.find(word) != std::string::npos; };
  auto hasAny = [&has](std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(), has);
  };
  // An empty or all-blank declaration gives Unknown before any word test.
  if (t.find_first_not_of(" \t") == std::string::npos) return FieldType::Unknown;
  // The order matters: "int" before the rest (SQLite's own rule), "binary" before "char".
  if (has("int")) return FieldType::Integer;
  if (hasAny({"real", "floa", "doub", "money", "numeric", "decimal", "currency"})) return FieldType::Float;
  if (hasAny({"date", "time"})) return FieldType::DateTime;
  if (hasAny({"bit", "bool", "logical"})) return FieldType::Boolean;
  if (hasAny({"blob", "image", "binary", "bytea"})) return FieldType::Blob;
  if (hasAny({"char", "text", "clob", "memo"})) return FieldType::Text;
  return FieldType::Unknown;
}

// The final return covers a value outside the enumerators, which the switch does not handle.
const char* fieldTypeName(FieldType t) {
  switch (t) {
    case FieldType::Unknown: return "Unknown";
    case FieldType::Integer: return "Integer";
    case FieldType::Float: return "Float";
    case FieldType::Text: return "Text";
    case FieldType::DateTime: return "DateTime";
    case FieldType::Boolean: return "Boolean";
    case FieldType::Blob: return "Blob";
  }
  return "Unknown";
}

// ----- text arena -----

namespace {
constexpr size_t kFirstArenaBlock = 256 * 1024;
constexpr size_t kLargestArenaBlock = 8 * 1024 * 1024;
// A text bigger than this gets a block of its own, so a new shared block never starts
// with more than a quarter of the smallest block left unused.
constexpr size_t kOwnBlockAbove = kFirstArenaBlock / 4;
// One shared zero byte, so every empty text gets the same non-null pointer.
const char kEmptyText[1] = {0};
}  // namespace

// Texts over 64 KiB (a quarter of 256 KiB) get a block of exactly their size. Shorter ones are
// bump-allocated from the current shared block. When one does not fit, a new block is taken at the
// size nextBulkSize gives from the previous size and the 256 KiB and 8 MiB bounds, and the old
// block's remainder is left unused. For example, with 500 bytes left, a 1000-byte text opens a new
// block. No terminating zero is written; the length stays with the caller.
const char* TextArena::store(const char* p, size_t n) {
  if (n == 0) return kEmptyText;  // cells of empty text still point somewhere valid
  if (n > kOwnBlockAbove) {
    // Kept apart from the shared block, whose free space stays in use.
    blocks_.push_back(allocateBulk(n));
    used_ += n;
    char* own = reinterpret_cast<char*>(blocks_.back().get());
    std::memcpy(own, p, n);
    return own;
  }
  if (n > blockLeft_) {
    blockSize_ = nextBulkSize(blockSize_, kFirstArenaBlock, kLargestArenaBlock);
    blocks_.push_back(allocateBulk(blockSize_));
    next_ = reinterpret_cast<char*>(blocks_.back().get());
    blockLeft_ = blockSize_;
    // used_ grows by whole blocks, so it counts memory taken, not text bytes stored.
    used_ += blockSize_;
  }
  char* out = next_;
  std::memcpy(out, p, n);
  next_ += n;
  blockLeft_ -= n;
  return out;
}

// Every pointer that store returned is invalid after this, so cells referring to them must be
// dropped or rebuilt first.
void TextArena::clear() {
  blocks_.clear();
  blockSize_ = 0;
  blockLeft_ = 0;
  next_ = nullptr;
  used_ = 0;
}

// ----- byte-level helpers -----

namespace celltext {

namespace {
// Built at compile time. Only 'A' to 'Z' map to lower case, and every other byte maps to itself,
// so multi-byte UTF-8 sequences compare byte by byte.
struct FoldTable {
  unsigned char map[256];
  constexpr FoldTable() : map() {
    for (int c = 0; c < 256; ++c) map[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  }
};
constexpr FoldTable kFold;
}  // namespace

// When one text is a prefix of the other, the shorter sorts first: "abc" against "ABCD" gives -1.
int compareNoCase(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t k = 0; k < n; ++k) {
    const unsigned char x = kFold.map[static_cast<unsigned char>(a[k])];
    const unsigned char y = kFold.map[static_cast<unsigned char>(b[k])];
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The second text must already be folded, for example by foldedCopy, which saves folding it on
// every call.
int compareNoCaseFolded(std::string_view a, std::string_view foldedB) {
  const size_t n = std::min(a.size(), foldedB.size());
  for (size_t k = 0; k < n; ++k) {
    const unsigned char x = kFold.map[static_cast<unsigned char>(a[k])];
    const unsigned char y = static_cast<unsigned char>(foldedB[k]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == foldedB.size() ? 0 : (a.size() < foldedB.size() ? -1 : 1);
}

bool startsWithNoCaseFolded(std::string_view text, std::string_view foldedPrefix) {
  if (text.size() < foldedPrefix.size()) return false;
  return compareNoCaseFolded(text.substr(0, foldedPrefix.size()), foldedPrefix) == 0;
}

std::string foldedCopy(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(kFold.map[static_cast<unsigned char>(c)]);
  return out;
}

// Surrounding blanks and one sign are removed, and the rest must start with a digit or '.'.
// All-digit text becomes an integer when it fits: "-9223372036854775808" fits because negatives
// may reach 2^63, while "9223372036854775808" goes on as a double. Anything else goes to
// from_chars as a double: " -.5 " gives -0.5 and "1e3" gives 1000. "+-1" and a sign alone are
// rejected.
bool parseNumber(std::string_view s, NumberText& out) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  if (s.empty()) return false;
  bool negative = false;
  if (s.front() == '+' || s.front() == '-') {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // Only plain decimal notation: no "inf", "nan" or hexadecimal, which from_chars would take.
  if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s.front())) || s.front() == '.')) return false;
  const bool plainDigits = std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (plainDigits) {
    uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude);
    const uint64_t limit = negative ? uint64_t(1) << 63 : (uint64_t(1) << 63) - 1;
    if (ec == std::errc() && end == s.data() + s.size() && magnitude <= limit) {
      out.isInt = true;
      // The negation is done in unsigned arithmetic, so a magnitude of 2^63 wraps to INT64_MIN
      // without signed overflow.
      out.i = negative ? int64_t(0 - magnitude) : int64_t(magnitude);
      out.d = double(out.i);
      return true;
    }
    // Too big for an integer: read it as a double below.
  }
  double d = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
  // Out of a double's range from_chars leaves d untouched: no number rather than a wrong one.
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  out.isInt = false;
  out.d = negative ? -d : d;
  out.i = 0;
  return true;
}

// Text that is not a number gives a null cell, which callers use to mean "not numeric".
Cell numberCell(std::string_view s) {
  NumberText n;
  if (!parseNumber(s, n)) return Cell::null();
  return n.isInt ? Cell::integer(n.i) : Cell::real(n.d);
}

namespace {
// Integer against double without losing the integer's low digits for big values.
int compareIntDouble(int64_t i, double d) {
  // NaN ranks below every integer. A double of 2^63 or more ranks above every int64, and one below
  // -2^63 ranks below.
  if (std::isnan(d)) return 1;
  if (d >= 9223372036854775808.0) return -1;
  if (d < -9223372036854775808.0) return 1;
  // When the whole parts are equal, the sign of the fraction decides. For i = 3 and d = 3.5 the
  // fraction is 0.5, so the result is -1. For i = -3 and d = -3.5 the fraction is -0.5, so the
  // result is 1.
  const int64_t whole = static_cast<int64_t>(d);  // truncates toward zero
  if (i != whole) return i < whole ? -1 : 1;
  const double frac = d - double(whole);
  return frac > 0 ? -1 : (frac < 0 ? 1 : 0);
}
}  // namespace

int compareNumbers(const Cell& a, const Cell& b) {
  // (a > b) - (a < b) gives -1, 0 or 1 without the overflow that subtracting could cause.
  if (a.kind == Cell::Int && b.kind == Cell::Int) return (a.i > b.i) - (a.i < b.i);
  if (a.kind == Cell::Int) return compareIntDouble(a.i, b.d);
  if (b.kind == Cell::Int) return -compareIntDouble(b.i, a.d);
  return (a.d > b.d) - (a.d < b.d);
}

std::string cellUtf8(const Cell& c) {
  switch (c.kind) {
    case Cell::Null: return {};
    case Cell::Int: return std::to_string(c.i);
    // A double goes through formatNumber, so its text matches what is displayed.
    case Cell::Real: return formatNumber(c.d).toStdString();
    case Cell::Text: return std::string(c.textView());
  }
  return {};
}

}  // namespace celltext

// ----- numbers and dates as text -----

QString formatNumber(double d) {
  if (d == 0) return QStringLiteral("0");  // also turns -0 into 0
  if (std::isnan(d)) return QStringLiteral("NaN");
  if (std::isinf(d)) return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  // Shortest digits that read back to the same double, then laid out the way people write
  // amounts: plain decimals from 1e-6 up to 1e21, an exponent only beyond.
  char buf[40];
  // Scientific format with no precision gives the shortest digits that read back to the same
  // double. Forty bytes holds any such form.
  auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  std::string_view sci(buf, size_t(res.ptr - buf));
  const bool negative = sci.front() == '-';
  if (negative) sci.remove_prefix(1);
  const size_t ePos = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, ePos))
    if (c != '.') digits += c;
  int exponent = 0;
  std::string_view expText = sci.substr(ePos + 1);
  if (!expText.empty() && expText.front() == '+') expText.remove_prefix(1);
  // Integer from_chars accepts '-' but not '+', which is why the '+' was removed before this call.
  std::from_chars(expText.data(), expText.data() + expText.size(), exponent);

  std::string out = negative ? "-" : "";
  // For 1234.5, "1.2345e+03" gives digits "12345" and exponent 3, so intDigits is 4 and the result
  // is "1234.5". For 0.00012, "1.2e-04" gives exponent -4 and intDigits -3, so the result is "0."
  // + "000" + "12".
  const int intDigits = exponent + 1;  // digits before the decimal point
  const int count = int(digits.size());
  if (exponent >= -6 && exponent < 21) {
    if (intDigits >= count) {
      out += digits;
      // Whole numbers are padded with zeros: 2e20 is one digit with intDigits 21, so it becomes
      // "2" followed by 20 zeros.
      out.append(size_t(intDigits - count), '0');
    } else if (intDigits > 0) {
      out += digits.substr(0, size_t(intDigits));
      out += '.';
      out += digits.substr(size_t(intDigits));
    } else {
      out += "0.";
      out.append(size_t(-intDigits), '0');
      out += digits;
    }
  } else {
    // Beyond the plain range the shortest digits are kept with an exponent without leading zeros:
    // 1.5e-7 gives "1.5e-7" and 1e21 gives "1e+21".
    out += digits.front();
    if (count > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += exponent < 0 ? "e-" : "e+";
    out += std::to_string(std::abs(exponent));
  }
  return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

namespace {
// Reads 1 to maxDigits digits at pos; false when there is none.
bool readDigits(QStringView s, qsizetype& pos, int maxDigits, int& value) {
  value = 0;
  int n = 0;
  // The check against 128 keeps only ASCII 0 to 9, since QChar::isDigit also accepts digits of
  // other scripts. The maxDigits cap keeps value small.
  while (pos < s.size() && n < maxDigits && s[pos].isDigit() && s[pos].unicode() < 128) {
    value = value * 10 + (s[pos].unicode() - '0');
    ++pos;
    ++n;
  }
  return n > 0;
}
}  // namespace

// The accepted form is a four-digit year, then a month and a day of one or two digits each. They
// are separated by the same '-' or '/' twice. An optional time may follow after spaces and/or 'T',
// as hours:minutes with optional seconds and fraction. Anything else gives an invalid QDateTime.
QDateTime parseDateTime(QStringView text) {
  QStringView s = text.trimmed();
  qsizetype pos = 0;
  int year = 0, month = 0, day = 0;
  // pos != 4 rejects years shorter than four digits. The size check makes sure a separator
  // character follows.
  if (!readDigits(s, pos, 4, year) || pos != 4 || pos >= s.size()) return {};
  const QChar sep = s[pos];
  if (sep != u'-' && sep != u'/') return {};
  ++pos;
  if (!readDigits(s, pos, 2, month) || pos >= s.size() || s[pos] != sep) return {};
  ++pos;
  if (!readDigits(s, pos, 2, day)) return {};
  const QDate date(year, month, day);
  if (!date.isValid()) return {};
  if (pos == s.size()) return QDateTime(date, QTime(0, 0));

  if (s[pos] != u' ' && s[pos] != u'T') return {};
  while (pos < s.size() && s[pos] == u' ') ++pos;
  if (pos < s.size() && s[pos] == u'T') ++pos;
  int hour = 0, minute = 0, second = 0, msec = 0;
  if (!readDigits(s, pos, 2, hour) || pos >= s.size() || s[pos] != u':') return {};
  ++pos;
  if (!readDigits(s, pos, 2, minute)) return {};
  if (pos < s.size() && s[pos] == u':') {
    ++pos;
    if (!readDigits(s, pos, 2, second)) return {};
    if (pos < s.size() && s[pos] == u'.') {
      ++pos;
      qsizetype start = pos;
      int fraction = 0;
      if (!readDigits(s, pos, 3, fraction)) return {};
      // The fraction is scaled to milliseconds: ".5" gives 500 and ".05" gives 50.
      for (qsizetype k = pos - start; k < 3; ++k) fraction *= 10;
      msec = fraction;
      while (pos < s.size() && s[pos].isDigit()) ++pos;  // finer than milliseconds: dropped
    }
  }
  // Trailing characters of any kind reject the whole text.
  if (pos != s.size()) return {};
  const QTime time(hour, minute, second, msec);
  // QTime and QDate check the ranges, so an hour of 25 or a month of 13 gives an invalid result.
  if (!time.isValid()) return {};
  return QDateTime(date, time);
}

// Midnight is written as the date alone. Other times are cut to whole seconds, and this output
// parses back through parseDateTime.
QString isoDateTime(const QDateTime& dt) {
  if (!dt.isValid()) return {};
  if (dt.time() == QTime(0, 0)) return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
  return dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// ----- cells to values -----

QString cellToString(const Cell& c, FieldType) {
  switch (c.kind) {
    case Cell::Null: return {};
    case Cell::Int: return QString::number(qlonglong(c.i));
    case Cell::Real: return formatNumber(c.d);
    case Cell::Text: return QString::fromUtf8(c.s, qsizetype(c.len));
  }
  return {};
}

// A null cell becomes an empty QString, not a null QVariant. An integer in a Float field reads as
// a double.
QVariant cellToVariant(const Cell& c, FieldType t) {
  switch (c.kind) {
    case Cell::Null: return QString();  // the datasets read null as empty text
    case Cell::Int:
      if (t == FieldType::Float) return double(c.i);
      return qlonglong(c.i);
    case Cell::Real: return c.d;
    case Cell::Text: return QString::fromUtf8(c.s, qsizetype(c.len));
  }
  return QString();
}

namespace {
// nearbyint follows the current rounding mode, which by default sends halves to even: 2.5 gives 2
// and 3.5 gives 4. Results at or beyond 2^63 in size clamp to the int64 limits.
int64_t roundToInt64(double d) {
  if (std::isnan(d)) return 0;
  // Half to even, as the legacy engines rounded a floating-point field read as integer.
  const double r = std::nearbyint(d);
  if (r >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (r <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(r);
}
}  // namespace

// Text is parsed as a number, and text that is not a number gives 0. "2.5" parses as a double and
// rounds to 2.
int64_t cellToInt(const Cell& c) {
  switch (c.kind) {
    case Cell::Null: return 0;
    case Cell::Int: return c.i;
    case Cell::Real: return roundToInt64(c.d);
    case Cell::Text: {
      celltext::NumberText n;
      if (!celltext::parseNumber(c.textView(), n)) return 0;
      return n.isInt ? n.i : roundToInt64(n.d);
    }
  }
  return 0;
}

double cellToDouble(const Cell& c) {
  switch (c.kind) {
    case Cell::Null: return 0;
    case Cell::Int: return double(c.i);
    case Cell::Real: return c.d;
    case Cell::Text: {
      celltext::NumberText n;
      return celltext::parseNumber(c.textView(), n) ? n.d : 0;
    }
  }
  return 0;
}

// Only text cells are parsed. Numeric cells give an invalid QDateTime.
QDateTime cellToDateTime(const Cell& c) {
  if (c.kind != Cell::Text) return {};
  return parseDateTime(QString::fromUtf8(c.s, qsizetype(c.len)));
}

// ----- values to cells -----

namespace {
Cell textCell(const QString& s, TextArena& arena) {
  const QByteArray utf8 = s.toUtf8();
  // The QByteArray is temporary, so the cell points at the arena's copy. The length is narrowed to
  // 32 bits.
  return Cell::text(arena.store(utf8.constData(), size_t(utf8.size())), uint32_t(utf8.size()));
}

Cell textCell(std::string_view s, TextArena& arena) {
  return Cell::text(arena.store(s), uint32_t(s.size()));
}

// Boolean counts as numeric, so its fields take numeric text as numbers and treat empty text as
// null.
bool isNumericField(FieldType t) {
  return t == FieldType::Integer || t == FieldType::Float || t == FieldType::Boolean;
}

// A number for a field of type t, converted the way the database stores it: integer
// fields keep whole doubles as integers, floating-point fields hold doubles, text fields
// the number's text.
Cell numberForField(const Cell& n, FieldType t, TextArena& arena) {
  switch (t) {
    case FieldType::Integer:
    case FieldType::Boolean:
      // Only a whole double below 9.2e18 in size becomes an integer: 3.0 gives 3, while 3.5 stays
      // a double. The bound keeps the cast within int64.
      if (n.kind == Cell::Real && std::nearbyint(n.d) == n.d && std::fabs(n.d) < 9.2e18)
        return Cell::integer(static_cast<int64_t>(n.d));
      return n;
    case FieldType::Float: return n.kind == Cell::Int ? Cell::real(double(n.i)) : n;
    // The number's text comes from cellUtf8, so 1e21 is stored as "1e+21".
    case FieldType::Text: return textCell(celltext::cellUtf8(n), arena);
    default: return n;
  }
}

// Text given for a field of type t: numeric fields take numeric texts as numbers, date
// fields normalise a recognisable date to ISO form, anything else is kept as given.
Cell textForField(const QString& s, FieldType t, TextArena& arena) {
  // Empty text in a numeric or date field is null. Text that is not a number, or not a
  // recognisable date, falls through and is kept as given.
  if (s.isEmpty() && (isNumericField(t) || t == FieldType::DateTime)) return Cell::null();
  if (isNumericField(t)) {
    const QByteArray utf8 = s.toUtf8();
    const Cell n = celltext::numberCell(std::string_view(utf8.constData(), size_t(utf8.size())));
    if (!n.isNull()) return numberForField(n, t, arena);
  } else if (t == FieldType::DateTime) {
    const QDateTime dt = parseDateTime(s);
    if (dt.isValid()) return textCell(isoDateTime(dt), arena);
  }
  return textCell(s, arena);
}
}  // namespace

Cell cellFromVariant(const QVariant& v, FieldType t, TextArena& arena) {
  if (!v.isValid() || v.isNull()) return Cell::null();
  switch (v.metaType().id()) {
    // A bool becomes 0 or 1 before the field's own conversion.
    case QMetaType::Bool: return numberForField(Cell::integer(v.toBool() ? 1 : 0), t, arena);
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
      return numberForField(Cell::integer(v.toLongLong()), t, arena);
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar: {
      const qulonglong u = v.toULongLong();
      // Unsigned values above INT64_MAX become doubles rather than wrapping negative.
      const Cell n = u > qulonglong(std::numeric_limits<int64_t>::max()) ? Cell::real(double(u))
                                                                         : Cell::integer(int64_t(u));
      return numberForField(n, t, arena);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
      const double d = v.toDouble();
      // NaN is stored as null.
      if (std::isnan(d)) return Cell::null();
      return numberForField(Cell::real(d), t, arena);
    }
    case QMetaType::QDate: {
      const QDate date = v.toDate();
      if (!date.isValid()) return Cell::null();
      return textCell(isoDateTime(QDateTime(date, QTime(0, 0))), arena);
    }
    case QMetaType::QDateTime: {
      const QDateTime dt = v.toDateTime();
      if (!dt.isValid()) return Cell::null();
      return textCell(isoDateTime(dt), arena);
    }
    case QMetaType::QByteArray: {
      const QByteArray b = v.toByteArray();
      // A blob field keeps the raw bytes, stored as a text-kind cell of that length. Other fields
      // decode the bytes as UTF-8 text.
      if (t == FieldType::Blob) return textCell(std::string_view(b.constData(), size_t(b.size())), arena);
      return textForField(QString::fromUtf8(b), t, arena);
    }
    default: return textForField(v.toString(), t, arena);
  }
}

// ----- ordering -----

int compareCells(const Cell& a, const Cell& b) {
  // Null sorts before everything, and two nulls are equal.
  if (a.kind == Cell::Null || b.kind == Cell::Null) return int(a.kind != Cell::Null) - int(b.kind != Cell::Null);
  const bool aText = a.kind == Cell::Text;
  const bool bText = b.kind == Cell::Text;
  // Two texts compare with ASCII case ignored.
  if (aText && bText) return celltext::compareNoCase(a.textView(), b.textView());
  if (!aText && !bText) return celltext::compareNumbers(a, b);
  // A number against a text: numerically when the text is a number; otherwise numbers
  // sort before texts, as in the database.
  const Cell n = celltext::numberCell(aText ? a.textView() : b.textView());
  // Example: "10" against 9 compares numerically and gives 1, while "abc" against 9 sorts the text
  // after the number.
  if (n.isNull()) return aText ? 1 : -1;
  return aText ? celltext::compareNumbers(n, b) : celltext::compareNumbers(a, n);
}

// Two integers, and two texts of different byte lengths, are settled without calling compareCells.
// A numeric text still equals the same number, so "10" equals 10.
bool cellsEqual(const Cell& a, const Cell& b) {
  if (a.kind == Cell::Int && b.kind == Cell::Int) return a.i == b.i;
  if (a.kind == Cell::Text && b.kind == Cell::Text && a.len != b.len) return false;
  return compareCells(a, b) == 0;
}

}  // namespace quorin
