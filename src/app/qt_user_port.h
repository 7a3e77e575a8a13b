#pragma once
// The user port on Qt dialogs: message boxes with the program's exact texts, file dialogs and
// the desktop's file opener.
#include "engine/user_port.h"

#include <QPointer>
#include <QWidget>

namespace quorin {

class QtUserPort : public UserPort {
 public:
  QtUserPort() = default;

  void message(const QString& text) override;
  void warning(const QString& text, const QString& title = QString()) override;
  void error(const QString& text) override;
  bool question(const QString& text) override;
  bool question(const QString& text, const QString& title) override;
  QString chooseSaveFile(const QString& caption, const QString& filter, const QString& suggested) override;
  QString chooseOpenFile(const QString& caption, const QString& filter) override;
  void openWithSystem(const QString& path) override;

  // The caption of every box (the product title).
  static QString boxTitle();

 private:
  // Boxes belong to the active window so they stay on top of it.
  static QWidget* owner();
};

}  // namespace quorin
