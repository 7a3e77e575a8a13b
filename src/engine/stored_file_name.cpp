/*
 * Checks and builds plain file names: plainFileName is the one gate, and fileNameFrom cleans free
 * text into a candidate that still passes through that gate. pathInFolder joins a name onto the
 * folder only when the gate accepts it.
 */
#include "engine/stored_file_name.h"

#include <QDir>
#include <algorithm>

namespace quorin {

std::optional<QString> plainFileName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return std::nullopt;
  for (const QChar c : name) {
    if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7f) return std::nullopt;
  }
  // Windows drops a final dot or blank, so "..." or "a. " would not name what it seems to.
  if (name.endsWith(u'.') || name.endsWith(u' ')) return std::nullopt;
  return name;
}

QString fileNameFrom(const QString& text, const QString& fallback) {
  const qsizetype separator = std::max(text.lastIndexOf(u'/'), text.lastIndexOf(u'\\'));
  // With no separator both searches give -1, so mid(0) keeps the whole text.
  QString name = text.mid(separator + 1).trimmed();
  for (QChar& c : name) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringView(u":*?\"<>|").contains(c)) c = u'_';
  }
  while (name.endsWith(u'.') || name.endsWith(u' ')) name.chop(1);
  return plainFileName(name).value_or(fallback);
}

std::optional<QString> pathInFolder(const QString& folder, const QString& name) {
  const std::optional<QString> plain = plainFileName(name);
  if (!plain) return std::nullopt;
  return QDir(folder).filePath(*plain);
}

}  // namespace quorin
