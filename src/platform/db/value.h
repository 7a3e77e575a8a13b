#pragma once
// The cell of an in-memory dataset: 16 bytes holding null, an integer, a double or a text.
// Texts live in the owning dataset's TextArena, so a cell never owns memory and rows can be
// copied with memcpy. Dates and times are texts in ISO form ("yyyy-mm-dd[ hh:mm:ss]").
#include "platform/db/datasets/bulk_memory.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace quorin {

enum class FieldType : uint8_t { Unknown, Integer, Float, Text, DateTime, Boolean, Blob };

// Maps a declared SQL column type ("varchar(20)", "money", "datetime", "int") to a field type.
FieldType fieldTypeFromDecl(std::string_view declType);
const char* fieldTypeName(FieldType t);

struct Cell {
  enum Kind : uint8_t { Null = 0, Int = 1, Real = 2, Text = 3 };
  Kind kind = Null;
  uint32_t len = 0;  // Text: byte length of the UTF-8 text
  union {
    int64_t i;
    double d;
    const char* s;  // Text: UTF-8, not NUL-terminated, owned by a TextArena
  };
  Cell() : i(0) {}
  static Cell null() { return Cell(); }
  static Cell integer(int64_t v) { Cell c; c.kind = Int; c.i = v; return c; }
  static Cell real(double v) { Cell c; c.kind = Real; c.d = v; return c; }
  static Cell text(const char* p, uint32_t n) { Cell c; c.kind = Text; c.s = p; c.len = n; return c; }

  bool isNull() const { return kind == Null; }
  std::string_view textView() const { return kind == Text ? std::string_view(s, len) : std::string_view(); }
};
static_assert(sizeof(Cell) == 16, "a cell must stay 16 bytes");

// Append-only storage of UTF-8 texts in large blocks: the first of 256 KiB, each next one
// twice as big up to 8 MiB, so a big load needs few allocations and page faults.
class TextArena {
 public:
  const char* store(const char* p, size_t n);
  const char* store(std::string_view v) { return store(v.data(), v.size()); }
  void clear();
  size_t bytesUsed() const { return used_; }

 private:
  std::vector<BulkBlock> blocks_;
  size_t blockSize_ = 0;  // of the newest shared block
  size_t blockLeft_ = 0;
  char* next_ = nullptr;
  size_t used_ = 0;
};

// Conversions between cells and the values the rest of the program uses.
QString cellToString(const Cell& c, FieldType t = FieldType::Unknown);
QVariant cellToVariant(const Cell& c, FieldType t = FieldType::Unknown);
int64_t cellToInt(const Cell& c);
double cellToDouble(const Cell& c);
QDateTime cellToDateTime(const Cell& c);
// Stores v as a cell of field type t, copying texts into arena. Dates become ISO texts
// ("yyyy-mm-dd" when the time is midnight), booleans integers.
Cell cellFromVariant(const QVariant& v, FieldType t, TextArena& arena);
// Numbers in the legacy engines' text form: shortest round-trip decimal, "." separator.
QString formatNumber(double d);
// Parses "yyyy-mm-dd", "yyyy-m-d", "yyyy-mm-dd hh:mm[:ss]", "yyyy/mm/dd"; invalid when not a date.
QDateTime parseDateTime(QStringView text);
QString isoDateTime(const QDateTime& dt);  // midnight gives the date alone
// Text comparison as the legacy engines did it: ASCII letters without regard to case.
int compareCells(const Cell& a, const Cell& b);
bool cellsEqual(const Cell& a, const Cell& b);

}  // namespace quorin
