#pragma once
// How the program presents itself to the desktop: its name (which names its data folder,
// ~/.local/share/Quorin), version, the desktop entry and icon it belongs to, and Qt's own
// texts (standard buttons, file dialogs) in Chinese like the rest of the interface.
class QApplication;

namespace quorin {

// Name "Quorin", the version, the desktop entry "quorin" and the themed icon "quorin".
void setProgramIdentity(QApplication& app);

// Loads Qt's Chinese translations from Qt's translations folder (Debian qt6-translations-l10n);
// false when they are not installed, and Qt's texts stay English.
bool installQtTranslations(QApplication& app);

}  // namespace quorin
