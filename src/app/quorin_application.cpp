/*
 * Installs the application-wide hooks. The constructor guards file listings for the whole run.
 * loadQtTranslations installs Qt's Chinese texts, or deletes the translator when loading or
 * installing fails. notify turns any exception escaping an event handler into a report, and report
 * shows it through the port.
 */
#include "app/quorin_application.h"

#include "app/error_report.h"
#include "engine/user_port.h"
#include "platform/ui/file_dialog.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>

namespace quorin {

QuorinApplication::QuorinApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // Also the file lists Qt makes by itself (the print dialog's) keep away from the database.
  guardFileListings(*this);
}

QTranslator* QuorinApplication::loadQtTranslations(QCoreApplication& app) {
  auto* translator = new QTranslator(&app);
  if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return nullptr;
  }
  return translator;
}

bool QuorinApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    report(std::current_exception());
    // Answering false tells Qt the event went unhandled while the event loop keeps running.
    return false;
  }
}

void QuorinApplication::report(std::exception_ptr error) {
  const QString text = exceptionText(error);
  // With no port, or while an error box is already being shown, the text goes to standard error.
  if (port_ == nullptr || reporting_) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    return;
  }
  reporting_ = true;
  try {
    port_->error(text);
  } catch (...) {
  }
  reporting_ = false;
}

}  // namespace quorin
