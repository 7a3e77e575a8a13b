#pragma once
// The engine never shows a widget: it talks to the user through this port. The app implements
// it with Qt dialogs; tests implement it with a recorder and assert the exact texts.
#include <QString>

namespace quorin {

class UserPort {
 public:
  virtual ~UserPort() = default;
  virtual void message(const QString& text) = 0;   // an information box
  // A warning box; an empty title gives the program's own.
  virtual void warning(const QString& text, const QString& title = QString()) = 0;
  virtual void error(const QString& text) = 0;     // the default error box
  virtual bool question(const QString& text) = 0;  // yes / no; true for yes
  // The same question under a title of its own ("删除提示"); a port that shows no titles
  // asks the plain question.
  virtual bool question(const QString& text, const QString& title) { return question(text); }
  // File dialogs: empty result when the user cancels.
  virtual QString chooseSaveFile(const QString& caption, const QString& filter, const QString& suggested) = 0;
  virtual QString chooseOpenFile(const QString& caption, const QString& filter) = 0;
  virtual void openWithSystem(const QString& path) = 0;
};

}  // namespace quorin
