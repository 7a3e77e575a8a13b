// quorin-tool: the headless companion of the desktop program, sharing its libraries.
#include "engine/build_info.h"
#include "tool/commands.h"

#include <QCoreApplication>
#include <QApplication>
#include <QGuiApplication>
#include <cstdio>
#include <map>
#include <memory>
#include <string_view>

namespace {
// The same text goes to standard error for wrong use and to standard output for --help.
const char* const kUsage =
    "usage:\n"
    "  quorin-tool init FILE [--demo] [--force] [--admin-password TEXT]\n"
    "  quorin-tool sql FILE STATEMENT\n"
    "  quorin-tool capital AMOUNT [--single]\n"
    "  quorin-tool next FILE COUNTER [FORMID]   (COUNTER: rowid, treeid, temp, doccode)\n"
    "  quorin-tool period FILE open|end PERIODID [--user NAME]\n"
    "  quorin-tool function FILE FORMID [FIELD=VALUE ...]\n"
    "  quorin-tool print FILE FORMID FORMTYPE REPORTNAME [--doc DOCCODE] --pdf OUT.pdf\n"
    "  quorin-tool confirm FILE DOCCODE [--user CODE] [--yes]\n"
    "  quorin-tool copy FILE postgresql://USER@HOST[:PORT]/NAME\n"
    "  quorin-tool backup FILE OUT\n"
    "  quorin-tool restore BACKUP FILE [--replace]\n"
    "  quorin-tool check FILE\n"
    "  quorin-tool import FILE FORMID SPREADSHEET.xlsx|.csv [--sheet NAME] [--accepted-only] [--user CODE]\n"
    "  quorin-tool export FILE FORMID OUT.xlsx|OUT.csv\n"
    "  quorin-tool --version | --help\n"
    "FILE may also be a PostgreSQL database: postgresql://USER@HOST[:PORT]/NAME\n"
    "(the password from PGPASSWORD, ~/.pgpass or a service file, never on the command line).\n";

void usage() { std::fputs(kUsage, stderr); }
}  // namespace

// Exit codes follow the subcommands: 0 success, 1 failure, 2 wrong use.
int main(int argc, char** argv) {
  // Printing lays text out with fonts, which needs a GUI application; exporting builds the
  // list's grid, which needs a widget application. No display is used.
  const bool exporting = argc > 1 && std::string_view(argv[1]) == "export";
  // Export counts as printing too, since it also needs the offscreen platform and the filtered
  // messages.
  const bool printing = exporting || (argc > 1 && std::string_view(argv[1]) == "print");
  // A platform the user set in QT_QPA_PLATFORM is kept. The variable has to be set before the
  // application object below is built, because Qt picks its platform then.
  if (printing && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt's own notes about the headless platform are no output of the command.
  if (printing)
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
      // Debug, info and warning messages are dropped; only critical and fatal ones reach standard
      // error.
      if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
    });
  // Export needs QApplication for widgets, print needs QGuiApplication for fonts, and every other
  // command needs only QCoreApplication. The unique_ptr keeps the application alive until main
  // returns.
  std::unique_ptr<QCoreApplication> application =
      exporting  ? std::make_unique<QApplication>(argc, argv)
      : printing ? std::make_unique<QGuiApplication>(argc, argv)
                 : std::make_unique<QCoreApplication>(argc, argv);
  QCoreApplication& app = *application;
  // Qt's decoded argument list, without the program name.
  QStringList args = app.arguments().mid(1);
  if (args.isEmpty()) {
    usage();
    return 2;
  }
  // --version and --help are recognised only as the first argument; later they go to the
  // subcommand.
  if (args.first() == QLatin1String("--version")) {
    std::printf("%s\n", qPrintable(quorin::versionLine(QStringLiteral("quorin-tool"))));
    return 0;
  }
  if (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
    std::fputs("quorin-tool: the headless companion of Quorin进销存.\n", stdout);
    std::fputs(kUsage, stdout);
    return 0;
  }
  // Command names match exactly and case-sensitively. Adding a subcommand needs its entry here, in
  // commands.h and in kUsage.
  const std::map<QString, int (*)(const QStringList&)> commands = {
      {QStringLiteral("init"), quorin::runInitCommand},
      {QStringLiteral("sql"), quorin::runSqlCommand},
      {QStringLiteral("capital"), quorin::runCapitalCommand},
      {QStringLiteral("next"), quorin::runNextCommand},
      {QStringLiteral("period"), quorin::runPeriodCommand},
      {QStringLiteral("function"), quorin::runFunctionCommand},
      {QStringLiteral("print"), quorin::runPrintCommand},
      {QStringLiteral("confirm"), quorin::runConfirmCommand},
      {QStringLiteral("copy"), quorin::runCopyCommand},
      {QStringLiteral("backup"), quorin::runBackupCommand},
      {QStringLiteral("restore"), quorin::runRestoreCommand},
      {QStringLiteral("check"), quorin::runCheckCommand},
      {QStringLiteral("import"), quorin::runImportCommand},
      {QStringLiteral("export"), quorin::runExportCommand},
  };
  auto it = commands.find(args.first());
  // An unknown command prints usage and exits 2.
  if (it == commands.end()) {
    usage();
    return 2;
  }
  // The subcommand gets the arguments after its own name, and its return value is the process exit
  // code.
  return it->second(args.mid(1));
}
