#pragma once
// HDExit: a header edit (code 1) or look-up box (codes 3 and 7) that the user typed into
// calls back once the keyboard leaves it for another control of the window, so the window
// can clear the fields that depended on the old value (emptyrefdata). A value the window or
// a look-up set since the last keystroke, or a record read anew, leaves nothing to clear;
// focus going to a dialog or another window is no exit.
#include <QString>
#include <functional>

namespace quorin {

class HeaderPanel;
class RecordSet;

// Hooks every edit and look-up control of the built panel; header is the record it shows.
void hookHeaderExit(HeaderPanel& panel, RecordSet& header, std::function<void(const QString& fieldid)> onExit);

}  // namespace quorin
