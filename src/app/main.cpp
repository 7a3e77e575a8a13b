// Start-up: the login window until a login succeeds (or it is closed), then the main window,
// the menu window, the diagnostics window and the change-password dialog, and the event loop.
#include "app/database_backup_menu.h"
#include "app/database_location.h"
#include "app/error_report.h"
#include "app/first_start_dialog.h"
#include "app/login_form.h"
#include "app/main_form.h"
#include "app/program_identity.h"
#include "app/qt_user_port.h"
#include "app/quorin_application.h"
#include "app/screenshots.h"
#include "app/session.h"
#include "engine/build_info.h"
#include "platform/db/connection.h"
#include "platform/db/database_address.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QLineEdit>
#include <cstdio>

using namespace quorin;

namespace {

// A clear message for a database file that is not there or cannot be read; empty when usable.
// A server is asked when the login connects.
QString databaseFileProblem(const QString& path) {
  if (isServerLocation(path)) return QString();
  const QFileInfo info(path);
  if (!info.exists()) return QStringLiteral("找不到数据库文件：") + maskedAddress(path);
  if (!info.isFile() || !info.isReadable()) return QStringLiteral("无法读取数据库文件：") + maskedAddress(path);
  return QString();
}

QStringList commandLine(int argc, char** argv) {
  QStringList args;
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  return args;
}

}  // namespace

int main(int argc, char** argv) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Quorin进销存: purchase, sales and inventory work of a small business.\n"
                     "--db names a database file or a PostgreSQL server database "
                     "(postgresql://USER@HOST[:PORT]/NAME; the password comes from PGPASSWORD, "
                     "~/.pgpass or a service file, never from the command line).\n"
                     "Without --db the database is db/data2000.db beside the program when that "
                     "folder exists and is writable, else data2000.db in the user's data folder "
                     "(~/.local/share/Quorin); when it is not there yet, the program offers to "
                     "create one."));
  parser.addHelpOption();
  const QCommandLineOption versionOption(QStringLiteral("version"),
                                         QStringLiteral("Print the version and build date."));
  const QCommandLineOption dbOption(QStringLiteral("db"), QStringLiteral("The database file, or a PostgreSQL URI."),
                                    QStringLiteral("FILE|URI"));
  QCommandLineOption screenshotOption(QStringLiteral("screenshot"),
                                      QStringLiteral("Render the windows to PNG files in DIR."),
                                      QStringLiteral("DIR"));
  screenshotOption.setFlags(QCommandLineOption::HiddenFromHelp);
  parser.addOption(versionOption);
  parser.addOption(dbOption);
  parser.addOption(screenshotOption);
  // Answered without a window system, so they work in a terminal without a desktop.
  const QStringList raw = commandLine(argc, argv);
  const bool asksHelp = raw.contains(QStringLiteral("--help")) || raw.contains(QStringLiteral("--help-all")) ||
                        raw.contains(QStringLiteral("-h")) ||
                        raw.contains(QStringLiteral("-?"));
  if (asksHelp || raw.contains(QStringLiteral("--version"))) {
    QCoreApplication core(argc, argv);
    if (!asksHelp) {
      std::printf("%s\n", versionLine(QStringLiteral("quorin")).toLocal8Bit().constData());
      return 0;
    }
    parser.process(core);  // prints the help and ends the program
    return 0;
  }

  QuorinApplication app(argc, argv);
  setProgramIdentity(app);
  QuorinApplication::loadQtTranslations(app);
  parser.process(app);
  QtUserPort port;
  app.setUserPort(&port);

  const DatabaseLocation location =
      locateDatabase(parser.value(dbOption), QCoreApplication::applicationDirPath(), perUserDataDir());
  QString dbPath = location.path;
  const QString problem = databaseFileProblem(dbPath);
  if (parser.isSet(screenshotOption)) {
    if (!problem.isEmpty()) {
      std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
      return 1;
    }
    return takeScreenshots(dbPath, parser.value(screenshotOption));
  }
  if (location.source != DatabaseLocation::Source::Argument && !QFileInfo::exists(dbPath)) {
    // The first start at this place: the user says what to create, or which file to use.
    FirstStartDialog firstStart(dbPath, port);
    if (firstStart.exec() != QDialog::Accepted) return 0;
    dbPath = firstStart.databasePath();
  } else if (!problem.isEmpty()) {
    // Said at once; the login window still comes up, so the user can put the file in place
    // and confirm again (each attempt reports the file until it is there).
    port.error(problem);
  }

  QString usercode, username;
  {
    TloginForm login(dbPath, port);
    if (!login.runUntilLoggedIn()) return 0;
    usercode = login.ED_usercode->text();
    username = login.loginname;
  }

  int status = 0;
  QString restoreFrom;
  {
    Session session(port, dbPath);
    QObject::connect(&session.mainform(), &Tmainform::closed, &app, &QCoreApplication::quit);
    // An error here (the database cannot be opened, a system table is missing) ends the program.
    if (!runReportingErrors(port, [&] { session.start(usercode, username); })) return 1;
    status = app.exec();
    restoreFrom = session.mainform().pendingRestore();
  }
  // The session and its connection are gone: nothing of this program holds the database now.
  if (!restoreFrom.isEmpty()) restoreAfterSession(port, restoreFrom, dbPath);
  return status;
}
