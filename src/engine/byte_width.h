#pragma once
// Widths in the system's double-byte code page: an ASCII character takes one byte, any other
// character two (four for characters outside the basic plane, as GB18030 writes them).
// Document codes and cut captions are measured in these bytes.
#include <QString>

namespace quorin {

int byteWidth(const QString& text);
// The longest start of text that fits in maxBytes; never cuts a character in half.
QString cutToBytes(const QString& text, int maxBytes);

}  // namespace quorin
