// Start-up: the login window until a login succeeds (or it is closed), then the main window,
// the menu window, the diagnostics window and the change-password dialog, and the event loop.
#include "app/error_report.h"
#include "app/login_form.h"
#include "app/main_form.h"
#include "app/qt_user_port.h"
#include "app/quorin_application.h"
#include "app/screenshots.h"
#include "app/session.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QLineEdit>

using namespace quorin;

namespace {

// The database beside the program, whatever the current directory is.
QString defaultDatabasePath() {
  return QCoreApplication::applicationDirPath() + QStringLiteral("/db/data2000.db");
}

// A clear message for a database file that is not there or cannot be read; empty when usable.
QString databaseFileProblem(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return QStringLiteral("找不到数据库文件：") + path;
  if (!info.isFile() || !info.isReadable()) return QStringLiteral("无法读取数据库文件：") + path;
  return QString();
}

}  // namespace

int main(int argc, char** argv) {
  QuorinApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("quorin"));
  QuorinApplication::loadQtTranslations(app);
  QtUserPort port;
  app.setUserPort(&port);

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Quorin进销存"));
  parser.addHelpOption();
  const QCommandLineOption dbOption(QStringLiteral("db"), QStringLiteral("The database file."),
                                    QStringLiteral("FILE"));
  QCommandLineOption screenshotOption(QStringLiteral("screenshot"),
                                      QStringLiteral("Render the windows to PNG files in DIR."),
                                      QStringLiteral("DIR"));
  screenshotOption.setFlags(QCommandLineOption::HiddenFromHelp);
  parser.addOption(dbOption);
  parser.addOption(screenshotOption);
  parser.process(app);

  const QString dbPath = parser.isSet(dbOption)
                             ? QFileInfo(parser.value(dbOption)).absoluteFilePath()
                             : defaultDatabasePath();
  if (const QString problem = databaseFileProblem(dbPath); !problem.isEmpty()) {
    if (parser.isSet(screenshotOption)) {
      std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
      return 1;
    }
    // Said at once; the login window still comes up, so the user can put the file in place
    // and confirm again (each attempt reports the file until it is there).
    port.error(problem);
  }

  if (parser.isSet(screenshotOption)) return takeScreenshots(dbPath, parser.value(screenshotOption));

  QString usercode, username;
  {
    TloginForm login(dbPath, port);
    if (!login.runUntilLoggedIn()) return 0;
    usercode = login.ED_usercode->text();
    username = login.loginname;
  }

  Session session(port, dbPath);
  QObject::connect(&session.mainform(), &Tmainform::closed, &app, &QCoreApplication::quit);
  // An error here (the database cannot be opened, a system table is missing) ends the program.
  if (!runReportingErrors(port, [&] { session.start(usercode, username); })) return 1;
  return app.exec();
}
