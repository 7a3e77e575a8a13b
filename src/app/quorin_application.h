#pragma once
// The application object. Every event goes through notify, which catches what an event
// handler throws (a DbError above all) and shows it in the default error box, so the window
// that raised it stays open and usable. From its start no window lists files by reading them
// (platform/ui/file_dialog.h).
#include <QApplication>

class QTranslator;

namespace quorin {

class UserPort;

class QuorinApplication : public QApplication {
  Q_OBJECT
 public:
  QuorinApplication(int& argc, char** argv);
  // The port that shows the errors; without one they go to standard error.
  void setUserPort(UserPort* port) { port_ = port; }
  UserPort* userPort() const { return port_; }

  bool notify(QObject* receiver, QEvent* event) override;

  // Qt's own texts (Yes/No/OK/Cancel, the file dialogs) in Chinese, from the translations
  // installed with Qt. Returns the installed translator (the application owns it), or null
  // when they are not installed: Qt then speaks English.
  static QTranslator* loadQtTranslations(QCoreApplication& app);

 private:
  void report(std::exception_ptr error);

  UserPort* port_ = nullptr;
  bool reporting_ = false;  // an error raised while showing an error is not shown again
};

}  // namespace quorin
