#pragma once
// Runs the built quorin-tool as its own process, the way users and scripts run it.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace quorin::test {

inline QString toolPath() { return QStringLiteral(QUORIN_BIN_DIR "/quorin-tool"); }

struct ToolRun {
  int exitCode = -1;  // -1: did not finish in time or crashed
  QString out;        // standard output as printed
  QString err;
};

inline ToolRun runTool(const QStringList& args,
                       const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(toolPath(), args);
  ToolRun r;
  if (!p.waitForFinished(60000)) return r;
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

}  // namespace quorin::test
