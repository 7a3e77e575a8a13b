#include "engine/stored_file_name.h"

#include <QDir>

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

std::optional<QString> pathInFolder(const QString& folder, const QString& name) {
  const std::optional<QString> plain = plainFileName(name);
  if (!plain) return std::nullopt;
  return QDir(folder).filePath(*plain);
}

}  // namespace quorin
