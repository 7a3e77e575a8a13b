/*
 * Turns a shortcut text such as "ctrl+alt+f12" into a Qt key combination. The text is trimmed,
 * lowered and split on "+". Every part but the last must be a modifier from one table, and the
 * last part is the key: a letter, a digit, a function key, or a name from a second table. Any
 * unknown part gives an empty combination rather than a partial one, so a misspelt shortcut binds
 * nothing.
 */
#include "engine/shortcut_text.h"

#include <QHash>
#include <QStringList>

namespace quorin {

namespace {
const QHash<QString, Qt::KeyboardModifier>& modifierNames() {
  // The names are lower case because parseShortcut lowers the whole text before lookup. "control"
  // and "win" are aliases of "ctrl" and "meta".
  static const QHash<QString, Qt::KeyboardModifier> names{
      {QStringLiteral("ctrl"), Qt::ControlModifier}, {QStringLiteral("control"), Qt::ControlModifier},
      {QStringLiteral("alt"), Qt::AltModifier},      {QStringLiteral("shift"), Qt::ShiftModifier},
      {QStringLiteral("meta"), Qt::MetaModifier},    {QStringLiteral("win"), Qt::MetaModifier},
  };
  return names;
}

const QHash<QString, Qt::Key>& keyNames() {
  static const QHash<QString, Qt::Key> names{
      {QStringLiteral("enter"), Qt::Key_Return},     {QStringLiteral("return"), Qt::Key_Return},
      {QStringLiteral("esc"), Qt::Key_Escape},       {QStringLiteral("escape"), Qt::Key_Escape},
      {QStringLiteral("tab"), Qt::Key_Tab},          {QStringLiteral("space"), Qt::Key_Space},
      {QStringLiteral("backspace"), Qt::Key_Backspace}, {QStringLiteral("bksp"), Qt::Key_Backspace},
      {QStringLiteral("ins"), Qt::Key_Insert},       {QStringLiteral("insert"), Qt::Key_Insert},
      {QStringLiteral("del"), Qt::Key_Delete},       {QStringLiteral("delete"), Qt::Key_Delete},
      {QStringLiteral("home"), Qt::Key_Home},        {QStringLiteral("end"), Qt::Key_End},
      {QStringLiteral("pgup"), Qt::Key_PageUp},      {QStringLiteral("pageup"), Qt::Key_PageUp},
      {QStringLiteral("pgdn"), Qt::Key_PageDown},    {QStringLiteral("pagedown"), Qt::Key_PageDown},
      {QStringLiteral("up"), Qt::Key_Up},            {QStringLiteral("down"), Qt::Key_Down},
      {QStringLiteral("left"), Qt::Key_Left},        {QStringLiteral("right"), Qt::Key_Right},
  };
  return names;
}

// A single key name: a letter, a digit, F1..F24 or a named key.
Qt::Key keyOf(const QString& name) {
  // Key_A..Key_Z and Key_0..Key_9 are consecutive in Qt, so an offset from the first gives the
  // key. Any other single character, such as "," or "+", is unknown.
  if (name.size() == 1) {
    const QChar c = name[0].toUpper();
    if (c >= u'A' && c <= u'Z') return Qt::Key(Qt::Key_A + (c.unicode() - u'A'));
    if (c >= u'0' && c <= u'9') return Qt::Key(Qt::Key_0 + (c.unicode() - u'0'));
    return Qt::Key_unknown;
  }
  // The name is already lowered, so "F12" arrives as "f12". "f5" gives Key_F5. "f0", "f25" and
  // "f05" are refused and then looked up as names, which fails.
  if (name.size() >= 2 && name[0] == u'f') {
    bool ok = false;
    const int n = name.mid(1).toInt(&ok);
    if (ok && n >= 1 && n <= 24 && !name.mid(1).startsWith(u'0')) return Qt::Key(Qt::Key_F1 + n - 1);
  }
  // Names such as "fn" that are not a function key also end up here and give Key_unknown.
  return keyNames().value(name, Qt::Key_unknown);
}
}  // namespace

QKeyCombination parseShortcut(const QString& text) {
  const QStringList parts = text.trimmed().toLower().split(u'+');
  // "ctrl+" splits into "ctrl" and an empty key and is refused. An empty text splits into one
  // empty part. A lone "+" also leaves an empty last part, so the plus key itself cannot be
  // written.
  if (parts.isEmpty() || parts.last().trimmed().isEmpty()) return QKeyCombination();
  Qt::KeyboardModifiers modifiers;
  // Parts are trimmed one by one, so "Shift + Ins" works. Modifiers are OR-ed, so "ctrl+ctrl+a"
  // means the same as "ctrl+a".
  for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
    const auto it = modifierNames().constFind(parts[i].trimmed());
    if (it == modifierNames().constEnd()) return QKeyCombination();
    modifiers |= it.value();
  }
  const Qt::Key key = keyOf(parts.last().trimmed());
  if (key == Qt::Key_unknown) return QKeyCombination();
  return QKeyCombination(modifiers, key);
}

}  // namespace quorin
