#pragma once
// The shell of a test that does not look at the window list: windows open and close unseen.
#include "engine/shell_port.h"

namespace quorin::test {

class QuietShell : public ShellPort {
 public:
  void addOpenWindow(QObject*, const QString&) override {}
  void removeOpenWindow(QObject*) override {}
  void showDiagnostics() override {}
};

}  // namespace quorin::test
