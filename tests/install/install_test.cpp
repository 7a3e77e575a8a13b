// `cmake --install` into a temporary DESTDIR, and what a desktop then finds there: the two
// programs, a valid desktop entry, the icon in the hicolor theme, a manual page per program.
#include "engine/build_info.h"
#include "install/install_support.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace quorin::test {
namespace {

// Without a desktop: no display, no platform chosen.
const std::map<QString, QString> kNoDesktop = {
    {QStringLiteral("DISPLAY"), QString()},
    {QStringLiteral("WAYLAND_DISPLAY"), QString()},
    {QStringLiteral("QT_QPA_PLATFORM"), QString()},
};

class InstalledTree : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir;
    install_ = run(QStringLiteral("cmake"), {QStringLiteral("--install"), buildDir(), QStringLiteral("--prefix"),
                                             QStringLiteral("/usr")},
                   {{QStringLiteral("DESTDIR"), dir_->path()}});
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override { ASSERT_EQ(install_.exitCode, 0) << install_.out.toStdString() << install_.err.toStdString(); }

  static QString path(const QString& relative) { return dir_->path() + QStringLiteral("/usr/") + relative; }
  static QString read(const QString& relative) {
    QFile f(path(relative));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  static QTemporaryDir* dir_;
  static ProcessRun install_;
};
QTemporaryDir* InstalledTree::dir_ = nullptr;
ProcessRun InstalledTree::install_;

TEST_F(InstalledTree, HoldsTheProgramsTheEntryTheIconsAndTheManualPages) {
  expectInstalledFiles(filesUnder(dir_->path()));
  for (const char* program : {"bin/quorin", "bin/quorin-tool"}) {
    EXPECT_TRUE(QFileInfo(path(QLatin1String(program))).isExecutable()) << program;
  }
}

// --version and --help answer in a terminal without any desktop, on standard output.
TEST_F(InstalledTree, ProgramsTellVersionAndOptionsWithoutADesktop) {
  for (const QString& program : {QStringLiteral("quorin"), QStringLiteral("quorin-tool")}) {
    SCOPED_TRACE(program.toStdString());
    const ProcessRun version = run(path(QStringLiteral("bin/") + program), {QStringLiteral("--version")}, kNoDesktop);
    EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
    EXPECT_EQ(version.out, versionLine(program) + u'\n');
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\S+ \\d+\\.\\d+\\.\\d+ \\(built \\d{4}-\\d\\d-\\d\\d\\)\\n$"))
                    .match(version.out)
                    .hasMatch())
        << version.out.toStdString();

    const ProcessRun help = run(path(QStringLiteral("bin/") + program), {QStringLiteral("--help")}, kNoDesktop);
    EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("--version"))) << help.out.toStdString();
    const QStringList expected = program == QStringLiteral("quorin")
                                     ? QStringList{QStringLiteral("--db <FILE|URI>"), QStringLiteral("--help")}
                                     : QStringList{QStringLiteral("quorin-tool init FILE"),
                                                   QStringLiteral("quorin-tool sql FILE STATEMENT")};
    for (const QString& text : expected) EXPECT_TRUE(help.out.contains(text)) << text.toStdString();
  }
}

TEST_F(InstalledTree, DesktopEntryIsValidAndStartsTheInstalledProgram) {
  const QString entry = path(QStringLiteral("share/applications/quorin.desktop"));
  const ProcessRun check = run(QStringLiteral("desktop-file-validate"), {entry});
  ASSERT_NE(check.exitCode, -1) << "desktop-file-validate (Debian desktop-file-utils) is missing";
  EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();
  EXPECT_EQ(check.out + check.err, QString()) << "hints and warnings count too";

  std::map<QString, QString> keys;
  for (const QString& line : read(QStringLiteral("share/applications/quorin.desktop")).split(u'\n')) {
    const qsizetype eq = line.indexOf(u'=');
    if (eq > 0) keys[line.left(eq)] = line.mid(eq + 1);
  }
  EXPECT_EQ(keys[QStringLiteral("Type")], QStringLiteral("Application"));
  EXPECT_EQ(keys[QStringLiteral("Name[zh_CN]")], QStringLiteral("Quorin进销存"));
  EXPECT_FALSE(keys[QStringLiteral("Name")].isEmpty());
  const QStringList categories = keys[QStringLiteral("Categories")].split(u';', Qt::SkipEmptyParts);
  EXPECT_TRUE(categories.contains(QStringLiteral("Office"))) << keys[QStringLiteral("Categories")].toStdString();
  EXPECT_TRUE(categories.contains(QStringLiteral("Finance"))) << keys[QStringLiteral("Categories")].toStdString();
  // The command is a program of the package, found on PATH; the icon is the installed one.
  const QString command = keys[QStringLiteral("Exec")].split(u' ').first();
  EXPECT_TRUE(QFileInfo(path(QStringLiteral("bin/") + command)).isExecutable()) << command.toStdString();
  const QString icon = keys[QStringLiteral("Icon")];
  EXPECT_TRUE(QFile::exists(path(QStringLiteral("share/icons/hicolor/scalable/apps/") + icon + QStringLiteral(".svg"))))
      << icon.toStdString();
  EXPECT_EQ(keys[QStringLiteral("Terminal")], QStringLiteral("false"));
}

// The icon: an SVG of the 256 grid, and PNGs whose pixels fit the size their folder names,
// with a drawing on them (opaque middle, see-through corners of the rounded square).
TEST_F(InstalledTree, IconIsDrawnAsSvgAndAsPngOfEachSize) {
  QFile svg(path(QStringLiteral("share/icons/hicolor/scalable/apps/quorin.svg")));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&svg);
  int elements = 0;
  QString root;
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement) {
      if (elements++ == 0) {
        root = xml.name().toString();
        EXPECT_EQ(xml.attributes().value(QStringLiteral("viewBox")).toString(), QStringLiteral("0 0 256 256"));
      }
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(root, QStringLiteral("svg"));
  EXPECT_GT(elements, 5);

  const QString hicolor = path(QStringLiteral("share/icons/hicolor"));
  const QRegularExpression sizeName(QStringLiteral("^(\\d+)x\\1$"));
  int sizes = 0;
  for (const QString& folder : QDir(hicolor).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (folder == QStringLiteral("scalable")) continue;
    const auto m = sizeName.match(folder);
    ASSERT_TRUE(m.hasMatch()) << folder.toStdString();
    const int n = m.captured(1).toInt();
    const QImage png(hicolor + u'/' + folder + QStringLiteral("/apps/quorin.png"));
    ASSERT_FALSE(png.isNull()) << folder.toStdString();
    EXPECT_EQ(png.size(), QSize(n, n)) << folder.toStdString();
    EXPECT_EQ(qAlpha(png.pixel(n / 2, n / 2)), 255) << folder.toStdString();
    EXPECT_EQ(qAlpha(png.pixel(0, 0)), 0) << folder.toStdString();
    ++sizes;
  }
  EXPECT_GE(sizes, 2);
}

// Manual pages: compressed, well-formed for groff, naming the version, and describing every
// option and command the program's --help lists.
TEST_F(InstalledTree, ManualPagesDescribeEveryOptionOfTheirProgram) {
  for (const QString& program : {QStringLiteral("quorin"), QStringLiteral("quorin-tool")}) {
    SCOPED_TRACE(program.toStdString());
    const QString page = path(QStringLiteral("share/man/man1/") + program + QStringLiteral(".1.gz"));
    const ProcessRun source = run(QStringLiteral("gzip"), {QStringLiteral("-dc"), page});
    ASSERT_EQ(source.exitCode, 0) << source.err.toStdString();
    EXPECT_TRUE(source.out.startsWith(QStringLiteral(".TH ") + program.toUpper().replace(u'-', QStringLiteral("\\-")) +
                                      QStringLiteral(" 1 ")))
        << source.out.left(80).toStdString();
    EXPECT_TRUE(source.out.contains(QStringLiteral("Quorin ") + programVersion()));

    // Rendered as man shows it (-k: UTF-8 input); -ww makes groff report every questionable
    // request.
    QProcess groff;
    groff.start(QStringLiteral("groff"), {QStringLiteral("-k"), QStringLiteral("-man"), QStringLiteral("-Tutf8"), QStringLiteral("-ww"),
                                          QStringLiteral("-rHY=0"), QStringLiteral("-rLL=200n"), QStringLiteral("-P-c"), QStringLiteral("-P-b"), QStringLiteral("-P-u")});
    ASSERT_TRUE(groff.waitForStarted()) << "groff (Debian groff-base) is missing";
    groff.write(source.out.toUtf8());
    groff.closeWriteChannel();
    ASSERT_TRUE(groff.waitForFinished(60000));
    const QString warnings = QString::fromUtf8(groff.readAllStandardError());
    EXPECT_TRUE(warnings.isEmpty()) << warnings.toStdString();
    // groff writes a minus sign for "\-": compare with plain hyphens.
    const QString text = QString::fromUtf8(groff.readAllStandardOutput()).replace(QChar(0x2212), u'-').replace(QChar(0x2010), u'-').simplified();
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS"}) {
      EXPECT_TRUE(text.contains(QLatin1String(section))) << section;
    }

    const ProcessRun help = run(path(QStringLiteral("bin/") + program), {QStringLiteral("--help")}, kNoDesktop);
    ASSERT_EQ(help.exitCode, 0);
    QStringList described;
    auto options = QRegularExpression(QStringLiteral("(?<![\\w-])--[a-z][a-z-]*")).globalMatch(help.out);
    while (options.hasNext()) described << options.next().captured(0);
    auto commands = QRegularExpression(QStringLiteral("^  quorin-tool ([a-z]+) "), QRegularExpression::MultilineOption)
                        .globalMatch(help.out);
    while (commands.hasNext()) described << QStringLiteral("quorin-tool ") + commands.next().captured(1);
    EXPECT_GE(described.size(), 3) << help.out.toStdString();
    for (const QString& item : described) {
      EXPECT_TRUE(text.contains(item)) << item.toStdString() << " is not in the manual page";
    }
  }
}

}  // namespace
}  // namespace quorin::test
