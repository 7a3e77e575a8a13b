#pragma once
// What the install and package tests share: running a program as its own process, and the
// build folder the programs were built in.
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <map>

namespace quorin::test {

struct ProcessRun {
  int exitCode = -1;  // -1: not found, crashed or did not finish in time
  QString out;
  QString err;
};

// Runs program (a path, or a name looked up on PATH) with changes to the environment: an
// empty value removes the variable.
inline ProcessRun run(const QString& program, const QStringList& args,
               const std::map<QString, QString>& env = {}, int timeoutMs = 300000) {
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  for (const auto& [name, value] : env) {
    if (value.isEmpty()) e.remove(name);
    else e.insert(name, value);
  }
  QProcess p;
  p.setProcessEnvironment(e);
  p.start(program, args);
  ProcessRun r;
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished();
    r.err = QStringLiteral("%1 did not finish: %2").arg(program, p.errorString());
    return r;
  }
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

// The build folder holding bin/quorin and the install and package scripts.
inline QString buildDir() { return QDir(QStringLiteral(QUORIN_BIN_DIR "/..")).absolutePath(); }

// The files under a folder, as paths relative to it, sorted.
inline QStringList filesUnder(const QString& root) {
  QStringList out;
  QDir dir(root);
  for (const QFileInfo& fi : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
    if (fi.isDir() && !fi.isSymLink()) {
      for (const QString& f : filesUnder(fi.filePath())) out << fi.fileName() + u'/' + f;
    } else {
      out << fi.fileName();
    }
  }
  out.sort();
  return out;
}

// The files an installation holds, relative to DESTDIR (or the package's root): the two
// programs, the desktop entry, the icon as SVG and as PNG in two sizes at least, the manual
// pages — and nothing else.
inline void expectInstalledFiles(const QStringList& files) {
  const QStringList fixed = {
      QStringLiteral("usr/bin/quorin"),
      QStringLiteral("usr/bin/quorin-tool"),
      QStringLiteral("usr/share/applications/quorin.desktop"),
      QStringLiteral("usr/share/icons/hicolor/scalable/apps/quorin.svg"),
      QStringLiteral("usr/share/man/man1/quorin-tool.1.gz"),
      QStringLiteral("usr/share/man/man1/quorin.1.gz"),
  };
  const QRegularExpression png(QStringLiteral("^usr/share/icons/hicolor/(\\d+)x\\1/apps/quorin\\.png$"));
  int pngs = 0;
  for (const QString& f : files) {
    if (png.match(f).hasMatch()) ++pngs;
    else EXPECT_TRUE(fixed.contains(f)) << "unexpected file " << f.toStdString();
  }
  for (const QString& f : fixed) EXPECT_TRUE(files.contains(f)) << "missing " << f.toStdString();
  EXPECT_GE(pngs, 2) << files.join(u' ').toStdString();
}

}  // namespace quorin::test
