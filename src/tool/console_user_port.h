#pragma once
// The tool has no windows: whatever the engine's routines would tell the user is printed on
// standard error, and questions are answered "no".
#include "engine/user_port.h"

#include <cstdio>

namespace quorin {

// One line of text on standard error, in UTF-8.
inline void printErr(const QString& text) { std::fprintf(stderr, "%s\n", text.toUtf8().constData()); }

class ConsoleUserPort : public UserPort {
 public:
  void message(const QString& text) override { printErr(text); }
  void warning(const QString& text, const QString& = QString()) override {
    printErr(text);
    ++warnings_;
  }
  void error(const QString& text) override { printErr(text); }
  bool question(const QString& text) override {
    printErr(text);
    return false;
  }
  QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
  QString chooseOpenFile(const QString&, const QString&) override { return {}; }
  void openWithSystem(const QString&) override {}

  int warnings() const { return warnings_; }

 private:
  int warnings_ = 0;
};

}  // namespace quorin
