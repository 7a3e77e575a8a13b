#include "engine/byte_width.h"

namespace quorin {

namespace {
// Width of the character starting at i, and how many UTF-16 units it takes.
int charWidth(const QString& text, qsizetype i, int* units) {
  const QChar c = text[i];
  if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
    *units = 2;
    return 4;
  }
  *units = 1;
  return c.unicode() < 0x80 ? 1 : 2;
}
}  // namespace

int byteWidth(const QString& text) {
  int width = 0;
  for (qsizetype i = 0; i < text.size();) {
    int units = 1;
    width += charWidth(text, i, &units);
    i += units;
  }
  return width;
}

QString cutToBytes(const QString& text, int maxBytes) {
  int width = 0;
  qsizetype i = 0;
  while (i < text.size()) {
    int units = 1;
    int w = charWidth(text, i, &units);
    if (width + w > maxBytes) break;
    width += w;
    i += units;
  }
  return text.left(i);
}

}  // namespace quorin
