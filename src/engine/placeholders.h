#pragma once
// Expansion of "&field&" placeholders in configured SQL pieces (formulas, look-up filters):
// each name between two "&" is replaced by that field's current value, taken from the first
// of the given datasets that has such a field.
//
// The configured text is trusted, the values are not: a placeholder standing between quotes
// of the text gets its value with those quotes doubled; a placeholder standing bare must hold
// a number, written as a number (a negative one in parentheses).
#include <QString>
#include <vector>

namespace quorin {

class Field;
class RecordSet;

struct Expansion {
  enum class Status { Ok, MissingField, NotANumber };
  Status status = Status::Ok;
  QString text;   // the expanded text (Ok)
  QString name;   // the placeholder that failed
  QString value;  // NotANumber: the value that is not a number
  bool ok() const { return status == Status::Ok; }
};

// sources: searched in order; null entries are skipped.
Expansion expandPlaceholders(const QString& text, const std::vector<RecordSet*>& sources);

// A field's value as a placeholder contributes it: floating-point fields as the shortest
// decimal number with "." (null as 0), other fields as their text.
QString placeholderValue(const Field& field);

// The message shown when a bare placeholder holds something other than a number.
QString notANumberMessage(const Expansion& failed);

}  // namespace quorin
