#include "engine/placeholders.h"

#include "engine/sql_quote.h"
#include "platform/db/record_set.h"

namespace quorin {

namespace {
// Follows which quotes of the configured text are open, piece by piece.
struct QuoteState {
  bool inSingle = false;
  bool inDouble = false;
  void scan(QStringView piece) {
    for (QChar c : piece) {
      if (c == u'\'' && !inDouble) inSingle = !inSingle;
      else if (c == u'"' && !inSingle) inDouble = !inDouble;
    }
  }
};

Field findIn(const std::vector<RecordSet*>& sources, const QString& name) {
  if (name.isEmpty()) return Field();
  for (RecordSet* rs : sources) {
    if (!rs) continue;
    if (Field f = rs->findField(name)) return f;
  }
  return Field();
}
}  // namespace

QString placeholderValue(const Field& field) {
  if (field.isFloat()) return formatNumber(field.isNull() ? 0.0 : field.asFloat());
  return field.asString();
}

Expansion expandPlaceholders(const QString& text, const std::vector<RecordSet*>& sources) {
  Expansion out;
  QString result;
  result.reserve(text.size() + 16);
  QuoteState quotes;
  qsizetype pos = 0;
  while (true) {
    const qsizetype open = text.indexOf(u'&', pos);
    if (open < 0) {
      result += QStringView(text).mid(pos);
      break;
    }
    const QStringView before = QStringView(text).mid(pos, open - pos);
    result += before;
    quotes.scan(before);
    const qsizetype close = text.indexOf(u'&', open + 1);
    // An unpaired "&" leaves an empty name, which no dataset has.
    const QString name = close < 0 ? QString() : text.mid(open + 1, close - open - 1);
    const Field field = findIn(sources, name);
    if (!field) {
      out.status = Expansion::Status::MissingField;
      out.name = name;
      return out;
    }
    const QString value = placeholderValue(field);
    if (quotes.inSingle) {
      result += doubledQuotes(value, u'\'');
    } else if (quotes.inDouble) {
      result += doubledQuotes(value, u'"');
    } else {
      const QString number = value.trimmed();
      if (!isSqlNumber(number)) {
        out.status = Expansion::Status::NotANumber;
        out.name = name;
        out.value = value;
        return out;
      }
      result += bareNumber(number);
    }
    pos = close + 1;
  }
  out.text = result;
  return out;
}

QString notANumberMessage(const Expansion& failed) {
  return QStringLiteral("字段“%1”的值必须是数字：%2").arg(failed.name, failed.value);
}

}  // namespace quorin
