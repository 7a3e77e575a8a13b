#include "app/program_identity.h"

#include "engine/build_info.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

namespace quorin {

void setProgramIdentity(QApplication& app) {
  QCoreApplication::setApplicationName(QStringLiteral("Quorin"));
  QCoreApplication::setApplicationVersion(programVersion());
  QGuiApplication::setDesktopFileName(QStringLiteral("quorin"));
  const QIcon icon = QIcon::fromTheme(QStringLiteral("quorin"));
  if (!icon.isNull()) app.setWindowIcon(icon);
}

bool installQtTranslations(QApplication& app) {
  auto* translator = new QTranslator(&app);
  if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

}  // namespace quorin
