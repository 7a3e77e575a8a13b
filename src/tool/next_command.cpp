// quorin-tool next: draws one value of a counter through the engine's own routine and prints
// it; several processes drawing at once must never print the same value.
#include "engine/counters.h"
#include "engine/engine_context.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "tool/commands.h"

#include <cstdio>

namespace quorin {

namespace {
// The tool has no windows: whatever the routines would tell the user goes to standard error.
class ConsolePort : public UserPort {
 public:
  void message(const QString& text) override { print(text); }
  void warning(const QString& text, const QString& = QString()) override { print(text); }
  void error(const QString& text) override { print(text); }
  bool question(const QString& text) override {
    print(text);
    return false;
  }
  QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
  QString chooseOpenFile(const QString&, const QString&) override { return {}; }
  void openWithSystem(const QString&) override {}

 private:
  static void print(const QString& text) { std::fprintf(stderr, "%s\n", text.toUtf8().constData()); }
};

int nextUsage() {
  std::fputs("usage: quorin-tool next FILE COUNTER [FORMID]   (COUNTER: rowid, treeid, temp, doccode)\n",
             stderr);
  return 2;
}
}  // namespace

int runNextCommand(const QStringList& args) {
  if (args.size() < 2 || args.size() > 3) return nextUsage();
  const QString counter = args[1].toLower();
  int formid = 0;
  if (counter == QLatin1String("doccode")) {
    bool ok = false;
    if (args.size() != 3 || (formid = args[2].toInt(&ok), !ok)) return nextUsage();
  } else if (args.size() != 2 || (counter != QLatin1String("rowid") &&
                                  counter != QLatin1String("treeid") &&
                                  counter != QLatin1String("temp"))) {
    return nextUsage();
  }
  try {
    Connection conn;
    conn.open(args[0]);
    ConsolePort port;
    EngineContext ctx(conn, port);
    QString value;
    if (counter == QLatin1String("rowid")) value = getrowid(ctx);
    else if (counter == QLatin1String("treeid")) value = gettreeid(ctx);
    else if (counter == QLatin1String("temp")) value = gettable(ctx);
    else value = newdoccode(ctx, formid);
    std::printf("%s\n", value.toUtf8().constData());
  } catch (const DbError& e) {
    std::fprintf(stderr, "%s\n", e.text().toUtf8().constData());
    return 1;
  }
  return 0;
}

}  // namespace quorin
