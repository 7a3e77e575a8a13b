/*
 * Scans configured text for "&name&" pairs, finds each field through a PlaceholderSources cache,
 * and writes its value quote-doubled inside an open quote of the text or as a checked bare number
 * outside; parameterizedText rewrites the same pairs as numbered parameters. Quote state is fed
 * only the text between placeholders, so quotes inside values never change it.
 */
#include "engine/placeholders.h"

#include "engine/sql_quote.h"
#include "platform/db/datasets/record_set.h"

namespace quorin {

namespace {
// Follows which quotes of the configured text are open, piece by piece.
struct QuoteState {
  bool inSingle = false;
  bool inDouble = false;
  // A quote of one kind inside the other kind is literal; a doubled quote toggles twice and leaves
  // the state unchanged.
  void scan(QStringView piece) {
    for (QChar c : piece) {
      if (c == u'\'' && !inDouble) inSingle = !inSingle;
      else if (c == u'"' && !inSingle) inDouble = !inDouble;
    }
  }
};

}  // namespace

Field PlaceholderSources::find(const QString& name) {
  if (name.isEmpty()) return Field();
  // The cache compares names case-insensitively and holds the first dataset that had each name.
  for (const auto& [known, where] : found_)
    if (known.compare(name, Qt::CaseInsensitive) == 0) return Field(where.first, where.second);
  for (RecordSet* rs : sources_) {
    if (!rs) continue;
    const int index = rs->fieldIndex(name);
    if (index < 0) continue;
    found_.push_back({name, {rs, index}});
    return Field(rs, index);
  }
  return Field();
}

QString placeholderValue(const Field& field) {
  if (field.isFloat()) return formatNumber(field.isNull() ? 0.0 : field.asFloat());
  return field.asString();
}

Expansion expandPlaceholders(const QString& text, PlaceholderSources& sources) {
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
    // Only the literal text is scanned, before the value is appended.
    quotes.scan(before);
    const qsizetype close = text.indexOf(u'&', open + 1);
    // An unpaired "&" leaves an empty name, which no dataset has.
    const QString name = close < 0 ? QString() : text.mid(open + 1, close - open - 1);
    const Field field = sources.find(name);
    if (!field) {
      out.status = Expansion::Status::MissingField;
      out.name = name;
      return out;
    }
    const QString value = placeholderValue(field);
    if (quotes.inSingle) {
      result += doubledQuotes(value, u'\'');
      out.quotedPlaceholders = true;
    } else if (quotes.inDouble) {
      result += doubledQuotes(value, u'"');
      out.quotedPlaceholders = true;
    } else {
      // The trimmed text is what is checked and written.
      const QString number = value.trimmed();
      if (!isSqlNumber(number)) {
        out.status = Expansion::Status::NotANumber;
        out.name = name;
        out.value = value;
        return out;
      }
      result += bareNumber(number);
      // Kept in order, so the nth entry belongs to the parameter ":qvn" of parameterizedText.
      out.bareNumbers << number;
    }
    pos = close + 1;
  }
  out.text = result;
  return out;
}

QString parameterizedText(const QString& text) {
  // A value glued to a name or a number ("f&x&", "1&x&", "&x&.5") reads differently as a
  // parameter: such texts have no parameterized form.
  auto glued = [&](qsizetype i) {
    // Positions past either end of the text count as not glued.
    if (i < 0 || i >= text.size()) return false;
    const QChar c = text[i];
    return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'&' || c == u'@' ||
           c == u'$' || c == u':' || c == u'#';
  };
  QString result;
  result.reserve(text.size());
  qsizetype pos = 0;
  int n = 0;
  while (true) {
    const qsizetype open = text.indexOf(u'&', pos);
    const qsizetype close = open < 0 ? -1 : text.indexOf(u'&', open + 1);
    if (close < 0) {
      result += QStringView(text).mid(pos);
      return result;
    }
    // Example: "a=&x& and b>&y&" gives "a=:qv1 and b>:qv2", while "f&x&" or "&a&&b&" give an empty
    // text; an unpaired final "&" is copied as text.
    if (glued(open - 1) || glued(close + 1)) return QString();
    result += QStringView(text).mid(pos, open - pos);
    result += QStringLiteral(":qv") + QString::number(++n);
    pos = close + 1;
  }
}

QString notANumberMessage(const Expansion& failed) {
  return QStringLiteral("字段“%1”的值必须是数字：%2").arg(failed.name, failed.value);
}

}  // namespace quorin
