#pragma once
// How the program presents itself to the desktop: its name (which names its data folder,
// ~/.local/share/Quorin), version, and the desktop entry and icon it belongs to.
class QApplication;

namespace quorin {

// Name "Quorin", the version, the desktop entry "quorin" and the themed icon "quorin".
void setProgramIdentity(QApplication& app);

}  // namespace quorin
