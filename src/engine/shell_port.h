#pragma once
// What a template window asks of the main window besides the shared routines: a button on
// the open-window list and the diagnostics window. Like UserPort, the app implements it;
// windows are passed as QObject so this layer needs no widgets.
#include <QString>

class QObject;

namespace quorin {

class ShellPort {
 public:
  virtual ~ShellPort() = default;
  // Puts a button for the window on the open-window list: caption the form name cut to 14
  // bytes of the double-byte code page, hint the whole name. The button is pressed while the
  // window is active, gives the window the focus when clicked, and goes when the window is
  // destroyed (or removed here first).
  virtual void addOpenWindow(QObject* window, const QString& formname) = 0;
  virtual void removeOpenWindow(QObject* window) = 0;
  // Names the window's button anew with the whole caption and no hint (a document names its
  // document, a list says it is one); a window without a button is left alone.
  virtual void renameOpenWindow(QObject* window, const QString& caption) {}
  // Shows the diagnostics window (the print button of some templates).
  virtual void showDiagnostics() = 0;
};

}  // namespace quorin
