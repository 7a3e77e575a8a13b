#pragma once
// Short-cut texts of links and fixed actions: modifier and key names joined by "+", without
// regard to case ("ctrl+ALT+F12", "ctrl+D", "F5", "Shift+Ins").
#include <QString>
#include <QKeyCombination>

namespace quorin {

// The key combination, or an empty one (QKeyCombination(), toCombined() == 0) when the text is
// empty or not understood.
QKeyCombination parseShortcut(const QString& text);
inline int shortcutKey(const QString& text) { return parseShortcut(text).toCombined(); }

}  // namespace quorin
