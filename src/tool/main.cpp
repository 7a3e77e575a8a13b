// quorin-tool: the headless companion of the desktop program, sharing its libraries.
#include "engine/build_info.h"
#include "tool/commands.h"

#include <QCoreApplication>
#include <cstdio>
#include <map>

namespace {
const char* const kUsage =
    "usage:\n"
    "  quorin-tool init FILE [--demo] [--force] [--admin-password TEXT]\n"
    "  quorin-tool sql FILE STATEMENT\n"
    "  quorin-tool capital AMOUNT [--single]\n"
    "  quorin-tool next FILE COUNTER [FORMID]   (COUNTER: rowid, treeid, temp, doccode)\n"
    "  quorin-tool period FILE open|end PERIODID [--user NAME]\n"
    "  quorin-tool function FILE FORMID [FIELD=VALUE ...]\n"
    "  quorin-tool confirm FILE DOCCODE [--user CODE] [--yes]\n"
    "  quorin-tool --version | --help\n";

void usage() { std::fputs(kUsage, stderr); }
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  if (args.isEmpty()) {
    usage();
    return 2;
  }
  if (args.first() == QLatin1String("--version")) {
    std::printf("%s\n", qPrintable(quorin::versionLine(QStringLiteral("quorin-tool"))));
    return 0;
  }
  if (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
    std::fputs("quorin-tool: the headless companion of Quorin进销存.\n", stdout);
    std::fputs(kUsage, stdout);
    return 0;
  }
  const std::map<QString, int (*)(const QStringList&)> commands = {
      {QStringLiteral("init"), quorin::runInitCommand},
      {QStringLiteral("sql"), quorin::runSqlCommand},
      {QStringLiteral("capital"), quorin::runCapitalCommand},
      {QStringLiteral("next"), quorin::runNextCommand},
      {QStringLiteral("period"), quorin::runPeriodCommand},
      {QStringLiteral("function"), quorin::runFunctionCommand},
      {QStringLiteral("confirm"), quorin::runConfirmCommand},
  };
  auto it = commands.find(args.first());
  if (it == commands.end()) {
    usage();
    return 2;
  }
  return it->second(args.mid(1));
}
