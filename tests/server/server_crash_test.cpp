// What a confirmation reported as done survives a server crash. The test runs a server of its
// own (the shared test server keeps serving the other tests), stops it as a crash would right
// after quorin-tool confirm exits 0, starts it again and finds the posting there.
// (With synchronous_commit off, a commit reported as done may still be only in the server's
// memory: the test server keeps it on for this.)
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

TEST(ServerCrash, AConfirmationThatExitedZeroSurvivesAnImmediateStop) {
  PrivateServer server;
  const QString uri = server.start();
  ASSERT_FALSE(uri.isEmpty()) << server.err.toStdString();
  ToolRun r = runTool({QStringLiteral("init"), uri, QStringLiteral("--demo")});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

  // Several documents, each confirmed and the server crashed at once (no time for it to write
  // its log on its own), then started again.
  for (const char* doccode : {"RK00000006", "CK00000011", "QC00000007"}) {
    SCOPED_TRACE(doccode);
    const QString code = QString::fromLatin1(doccode);
    r = runTool({QStringLiteral("confirm"), uri, code, QStringLiteral("--user"), QStringLiteral("admin"),
                        QStringLiteral("--yes")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    server.crash();
    ASSERT_TRUE(server.err.isEmpty()) << server.err.toStdString();
    ASSERT_FALSE(server.resume().isEmpty()) << server.err.toStdString();

    Connection conn;
    conn.open(uri);
    EXPECT_EQ(conn.scalar(QStringLiteral("select docstatus from imatdoc_h where doccode=:c"), {{"c", code}}).toInt(), 100);
    EXPECT_EQ(conn.scalar(QStringLiteral("select count(*) from log_imatdoc_h where doccode=:c and event='确认'"),
                          {{"c", code}})
                  .toInt(),
              1);
  }
}

}  // namespace
}  // namespace quorin::test
