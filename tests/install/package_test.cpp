// `make package`'s work: CPack's DEB generator run on the built programs into a temporary
// folder. The package holds exactly the installed files, stripped programs, and declares the
// libraries dpkg-shlibdeps found plus the font and Qt's translations.
#include "engine/build_info.h"
#include "install/install_support.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorin::test {
namespace {

class DebianPackage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir;
    cpack_ = run(QStringLiteral("cpack"), {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                                           buildDir() + QStringLiteral("/CPackConfig.cmake"), QStringLiteral("-B"),
                                           dir_->path()});
    const QStringList debs = QDir(dir_->path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
    if (debs.size() == 1) deb_ = dir_->filePath(debs.first());
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    ASSERT_EQ(cpack_.exitCode, 0) << cpack_.out.toStdString() << cpack_.err.toStdString();
    ASSERT_FALSE(deb_.isEmpty()) << "one package expected in " << dir_->path().toStdString();
  }

  static QString field(const char* name) {
    const ProcessRun r = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb_, QLatin1String(name)});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return r.out.trimmed();
  }

  // The libraries dpkg-shlibdeps found, plus the packages named by the project.
  void expectDependencies();
  // Exactly the installed files, owned by root, the programs stripped.
  void expectContents();

  static QTemporaryDir* dir_;
  static ProcessRun cpack_;
  static QString deb_;
};
QTemporaryDir* DebianPackage::dir_ = nullptr;
ProcessRun DebianPackage::cpack_;
QString DebianPackage::deb_;

// One test: CPack is the slow part (stripping, dpkg-shlibdeps), so it runs once.
TEST_F(DebianPackage, IsNamedDescribedDependsAndHoldsTheInstalledFiles) {
  SCOPED_TRACE("name and description");
  const QString arch = run(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}).out.trimmed();
  EXPECT_EQ(QFileInfo(deb_).fileName(), QStringLiteral("quorin_%1_%2.deb").arg(programVersion(), arch));
  EXPECT_EQ(field("Package"), QStringLiteral("quorin"));
  EXPECT_EQ(field("Version"), programVersion());
  EXPECT_EQ(field("Architecture"), arch);
  EXPECT_FALSE(field("Maintainer").isEmpty());
  // A summary line, then a longer text indented by one blank.
  const QStringList description = field("Description").split(u'\n');
  EXPECT_GE(description.size(), 2);
  EXPECT_TRUE(description.value(0).contains(QStringLiteral("进销存"))) << description.value(0).toStdString();
  for (const QString& line : description.mid(1)) {
    EXPECT_TRUE(line.startsWith(u' ') && !line.contains(u';')) << line.toStdString();
  }
  expectDependencies();
  expectContents();
}

void DebianPackage::expectDependencies() {
  SCOPED_TRACE("dependencies");
  const QString depends = field("Depends");
  QStringList names;
  for (const QString& item : depends.split(u',')) names << item.trimmed().section(u' ', 0, 0);
  // Named by the project: they show the Chinese interface, no library link reveals them.
  for (const char* named : {"fonts-wqy-microhei", "qt6-translations-l10n", "qt6-qpa-plugins"}) {
    EXPECT_TRUE(names.contains(QLatin1String(named))) << named << " not in " << depends.toStdString();
  }
  // Found by dpkg-shlibdeps in the programs, with the versions it computed.
  for (const char* library : {"libc6", "libqt6core6", "libqt6widgets6", "libsqlite3-0", "libsodium23"}) {
    EXPECT_TRUE(depends.contains(QRegularExpression(QStringLiteral("(^|, )%1 \\(>= [^)]+\\)").arg(QLatin1String(library)))))
        << library << " not in " << depends.toStdString();
  }
}

void DebianPackage::expectContents() {
  SCOPED_TRACE("contents");
  const ProcessRun list = run(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), deb_});
  ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
  QStringList files;
  std::map<QString, qint64> sizes;
  // "-rwxr-xr-x root/root 1381760 2026-01-01 10:00 ./usr/bin/quorin"
  for (const QString& line : list.out.split(u'\n', Qt::SkipEmptyParts)) {
    const QStringList cols = line.split(u' ', Qt::SkipEmptyParts);
    ASSERT_GE(cols.size(), 6) << line.toStdString();
    EXPECT_EQ(cols[1], QStringLiteral("root/root")) << line.toStdString();
    if (cols[0].startsWith(u'd')) continue;
    const QString name = cols[5].mid(2);  // without "./"
    files << name;
    sizes[name] = cols[2].toLongLong();
  }
  expectInstalledFiles(files);
  for (const char* program : {"quorin", "quorin-tool"}) {
    const qint64 built = QFileInfo(QStringLiteral(QUORIN_BIN_DIR "/") + QLatin1String(program)).size();
    const qint64 packed = sizes[QStringLiteral("usr/bin/") + QLatin1String(program)];
    EXPECT_GT(packed, 0) << program;
    EXPECT_LT(packed, built) << program << ": the packaged program keeps its debugging symbols";
  }
}

}  // namespace
}  // namespace quorin::test
