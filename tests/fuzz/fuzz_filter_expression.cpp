// Fuzz target: the filter parser of in-memory datasets, compiled against a few fields and run
// over a few rows. Malformed text must give DbError, never a crash or a stack overflow.
#include "platform/db/db_error.h"
#include "platform/db/datasets/filter_expression.h"

#include <array>
#include <cstddef>
#include <cstdint>

using namespace quorin;

namespace {
FieldDef field(const char* name, FieldType type) {
  FieldDef f;
  f.name = QString::fromUtf8(name);
  f.type = type;
  return f;
}

struct Rows {
  TextArena arena;
  std::vector<FieldDef> fields{field("id", FieldType::Integer), field("name", FieldType::Text),
                               field("amount", FieldType::Float), field("docdate", FieldType::DateTime),
                               field("金额", FieldType::Float)};
  std::vector<std::array<Cell, 5>> rows;
  Cell text(std::string_view s) { return Cell::text(arena.store(s), uint32_t(s.size())); }
  Rows() {
    rows.push_back({Cell::integer(1), text("Apple"), Cell::real(10.5), text("2024-01-05"), Cell::real(1)});
    rows.push_back({Cell::integer(-2), text("100%_x"), Cell(), text("2024-02-10 08:30:00"), Cell()});
    rows.push_back({Cell(), text(""), Cell::real(-0.0), Cell(), Cell::integer(9223372036854775807LL)});
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Rows r;
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  try {
    const auto filter = FilterExpression::compile(text, r.fields);
    for (const auto& row : r.rows) (void)filter->matches(row.data());
  } catch (const DbError&) {
  }
  return 0;
}
