// quorin-tool: the headless companion of the desktop program, sharing its libraries.
#include "tool/commands.h"

#include <QCoreApplication>
#include <cstdio>
#include <map>

namespace {
void usage() {
  std::fputs(
      "usage:\n"
      "  quorin-tool init FILE [--demo] [--force] [--admin-password TEXT]\n"
      "  quorin-tool sql FILE STATEMENT\n"
      "  quorin-tool capital AMOUNT [--single]\n"
      "  quorin-tool next FILE COUNTER [FORMID]   (COUNTER: rowid, treeid, temp, doccode)\n"
      "  quorin-tool period FILE open|end PERIODID [--user NAME]\n"
      "  quorin-tool function FILE FORMID [FIELD=VALUE ...]\n"
      "  quorin-tool confirm FILE DOCCODE [--user CODE] [--yes]\n",
      stderr);
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  if (args.isEmpty()) {
    usage();
    return 2;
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
