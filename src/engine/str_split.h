#pragma once
// The three ways the system splits its ";"-separated value lists. An empty item between two
// separators is a value of its own; the variants differ only in the final piece.
#include <QString>
#include <QStringList>

namespace quorin {

// Pieces between separators, empty ones included; a final empty piece (text ending in the
// separator, or empty text) is not added.
QStringList StrSplit(const QString& text, const QString& separator = QStringLiteral(";"));
// The same, but the final piece is always added, even when empty.
QStringList StrSplit3(const QString& text, const QString& separator = QStringLiteral(";"));
// The non-empty words between blanks, commas and semicolons, in order.
QStringList StrSplit2(const QString& text);
// Where a field name stands in a list of names, letter case aside; -1 when it does not.
qsizetype indexOfName(const QStringList& names, const QString& name);

}  // namespace quorin
