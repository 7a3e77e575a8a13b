#pragma once
// A user port for benchmarks: shows nothing, answers no to every question.
#include "engine/user_port.h"

namespace quorin::bench {

class SilentPort : public UserPort {
 public:
  void message(const QString&) override {}
  void warning(const QString&, const QString& = QString()) override {}
  void error(const QString&) override {}
  bool question(const QString&) override { return false; }
  QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
  QString chooseOpenFile(const QString&, const QString&) override { return {}; }
  void openWithSystem(const QString&) override {}
};

}  // namespace quorin::bench
