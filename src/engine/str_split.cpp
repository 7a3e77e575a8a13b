/*
 * Splits value lists on a separator, keeping or dropping the final piece, or into words on blanks,
 * commas and semicolons.
 */
#include "engine/str_split.h"

namespace quorin {

QStringList StrSplit(const QString& text, const QString& separator) {
  QStringList pieces = StrSplit3(text, separator);
  // Example: "a;b;" splits into "a", "b", "" and loses the last. Empty text gives one empty piece,
  // which goes too, leaving none.
  if (!pieces.isEmpty() && pieces.last().isEmpty()) pieces.removeLast();
  return pieces;
}

QStringList StrSplit3(const QString& text, const QString& separator) {
  if (separator.isEmpty()) return {text};
  return text.split(separator, Qt::KeepEmptyParts);
}

QStringList StrSplit2(const QString& text) {
  QStringList words;
  qsizetype start = 0;
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == u' ' || text[i] == u',' || text[i] == u';') {
      if (i > start) words << text.mid(start, i - start);
      start = i + 1;
    }
  }
  return words;
}

qsizetype indexOfName(const QStringList& names, const QString& name) {
  for (qsizetype i = 0; i < names.size(); ++i)
    if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

}  // namespace quorin
