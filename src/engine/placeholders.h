#pragma once
// Expansion of "&field&" placeholders in configured SQL pieces (formulas, look-up filters):
// each name between two "&" is replaced by that field's current value, taken from the first
// of the given datasets that has such a field.
//
// The configured text is trusted, the values are not: a placeholder standing between quotes
// of the text gets its value with those quotes doubled; a placeholder standing bare must hold
// a number, written as a number (a negative one in parentheses).
#include <QString>
#include <QStringList>
#include <utility>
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
  // Ok: the numbers written for the bare placeholders, in order, and whether any placeholder
  // stood between quotes.
  QStringList bareNumbers;
  bool quotedPlaceholders = false;
  bool ok() const { return status == Status::Ok; }
};

// The datasets placeholders are looked up in, in order (null entries are skipped); a name
// once found is remembered, as one change runs many formulas over the same few fields.
class PlaceholderSources {
 public:
  explicit PlaceholderSources(std::vector<RecordSet*> sources) : sources_(std::move(sources)) {}
  Field find(const QString& name);  // a false Field when no dataset has it

 private:
  std::vector<RecordSet*> sources_;
  std::vector<std::pair<QString, std::pair<RecordSet*, int>>> found_;
};

Expansion expandPlaceholders(const QString& text, PlaceholderSources& sources);
// The text with its placeholders written as the parameters ":qv1", ":qv2"... in order, for
// running one prepared statement with changing values (only meaningful when every placeholder
// stands bare); empty when a placeholder is glued to a name or number around it.
QString parameterizedText(const QString& text);

inline Expansion expandPlaceholders(const QString& text, const std::vector<RecordSet*>& sources) {
  PlaceholderSources s(sources);
  return expandPlaceholders(text, s);
}

// A field's value as a placeholder contributes it: floating-point fields as the shortest
// decimal number with "." (null as 0), other fields as their text.
QString placeholderValue(const Field& field);

// The message shown when a bare placeholder holds something other than a number.
QString notANumberMessage(const Expansion& failed);

}  // namespace quorin
