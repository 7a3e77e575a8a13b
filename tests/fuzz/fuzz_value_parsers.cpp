// Fuzz target: the date and number parsers values pass through: the legacy date texts and
// date literals of the SQL functions, the loose dates typed into filters and fields, the
// short dates of the user's conventions and the numbers read from texts. A date that parses
// must format and convert back without overflow.
#include "platform/db/cell_text.h"
#include "platform/db/date_conventions.h"
#include "platform/db/sql/legacy_dates.h"
#include "platform/db/value.h"

#include <QDateTime>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace quorin;

namespace {
void checkDate(const legacy::DateTimeParts& d) {
  if (!legacy::isValidDate(d.year, d.month, d.day)) std::abort();
  const legacy::DateTimeParts back = legacy::fromEpochSeconds(legacy::toEpochSeconds(d));
  if (back.year != d.year || back.month != d.month || back.day != d.day) std::abort();
  (void)legacy::formatDateTime(d);
  (void)legacy::formatFullDateTime(d);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  legacy::DateTimeParts d;
  if (legacy::parseDateTime(bytes, d)) checkDate(d);
  if (legacy::parseDateLiteral(bytes, d)) checkDate(d);

  celltext::NumberText n;
  (void)celltext::parseNumber(bytes, n);
  const Cell number = celltext::numberCell(bytes);
  (void)cellToInt(number);
  (void)cellToDouble(number);

  const QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
  const QDateTime dt = parseDateTime(text);
  if (dt.isValid()) (void)isoDateTime(dt);
  (void)parseShortDate(text, 2024);
  TextArena arena;
  const Cell stored = Cell::text(arena.store(bytes), uint32_t(bytes.size()));
  (void)cellToInt(stored);
  (void)cellToDouble(stored);
  (void)cellToDateTime(stored);
  (void)compareCells(stored, number);
  return 0;
}
