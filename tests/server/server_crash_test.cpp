// What a confirmation reported as done survives a server crash. The test runs a server of its
// own (the shared test server keeps serving the other tests), stops it as a crash would right
// after quorin-tool confirm exits 0, starts it again and finds the posting there.
//
// The test server trades durability for speed (synchronous_commit=off). Sessions proving a
// crash turn it on for themselves, as a production server has it: PGOPTIONS reaches every
// session quorin-tool opens.
#include "platform/db/connection.h"
#include "support/tool_run.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorin::test {
namespace {

// A private throw-away server under a folder of the build tree.
class PrivateServer {
 public:
  PrivateServer() : dir_(QStringLiteral(QUORIN_BIN_DIR "/../crash-server-XXXXXX")) {
    // Under root the server runs as `postgres`, which must reach the folder.
    QFile::setPermissions(dir_.path(), QFile::permissions(dir_.path()) | QFileDevice::ExeOther |
                                           QFileDevice::ReadOther);
  }
  ~PrivateServer() { script(QStringLiteral("stop")); }
  // The maintenance database's URI; empty (and err set) when the server did not come up.
  QString start() { return script(QStringLiteral("start")); }
  QString crash() { return script(QStringLiteral("crash")); }
  QString resume() { return script(QStringLiteral("resume")); }
  QString err;

 private:
  QString script(const QString& command) {
    QProcess p;
    p.start(QStringLiteral("bash"), {QStringLiteral(QUORIN_SOURCE_DIR "/scripts/pg_test_server.sh"), command, dir_.path()});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
      err = QString::fromUtf8(p.readAllStandardError());
      return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
  }
  QTemporaryDir dir_;
};

ToolRun runToolDurably(const QStringList& args) {
  return runTool(args, {QStringLiteral("PGOPTIONS=-c synchronous_commit=on")});
}

TEST(ServerCrash, AConfirmationThatExitedZeroSurvivesAnImmediateStop) {
  PrivateServer server;
  const QString uri = server.start();
  ASSERT_FALSE(uri.isEmpty()) << server.err.toStdString();
  ToolRun r = runToolDurably({QStringLiteral("init"), uri, QStringLiteral("--demo")});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

  r = runToolDurably({QStringLiteral("confirm"), uri, QStringLiteral("RK00000006"), QStringLiteral("--user"),
                      QStringLiteral("admin"), QStringLiteral("--yes")});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  // At once: no time for the server to write its log on its own.
  ASSERT_TRUE(server.crash().isEmpty() && server.err.isEmpty()) << server.err.toStdString();
  ASSERT_FALSE(server.resume().isEmpty()) << server.err.toStdString();

  Connection conn;
  conn.open(uri);
  EXPECT_EQ(conn.scalar(QStringLiteral("select docstatus from imatdoc_h where doccode='RK00000006'")).toInt(), 100);
  EXPECT_EQ(conn.scalar(QStringLiteral("select count(*) from log_imatdoc_h where doccode='RK00000006' and event='确认'"))
                .toInt(),
            1);
}

}  // namespace
}  // namespace quorin::test
