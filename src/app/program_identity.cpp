/*
 * Sets the name, version, desktop entry and window icon under which the program appears.
 */
#include "app/program_identity.h"

#include "engine/build_info.h"

#include <QApplication>
#include <QIcon>

namespace quorin {

void setProgramIdentity(QApplication& app) {
  QCoreApplication::setApplicationName(QStringLiteral("Quorin"));
  QCoreApplication::setApplicationVersion(programVersion());
  QGuiApplication::setDesktopFileName(QStringLiteral("quorin"));
  const QIcon icon = QIcon::fromTheme(QStringLiteral("quorin"));
  // The icon is set only when the theme has one; otherwise the default icon stays.
  if (!icon.isNull()) app.setWindowIcon(icon);
}

}  // namespace quorin
