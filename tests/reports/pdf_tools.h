#pragma once
// Reading back what a report printed, with the tools a person would use: pdftotext and pdfinfo
// for the words and pages of a PDF, pdftoppm and zbarimg for the barcodes on its pages.
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace quorin::test {

inline QString pdfText(const QString& pdf, const QStringList& extra = {}) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), QStringList(extra) << pdf << QStringLiteral("-"));
  if (!p.waitForFinished(30000)) return {};
  // Glyphs are placed one by one: pdftotext keeps or drops the blanks between them, so blanks
  // are left out of the comparison.
  return QString::fromUtf8(p.readAllStandardOutput()).remove(u' ');
}

inline QString words(const char* text) { return QString::fromUtf8(text).remove(u' '); }

inline int pdfPages(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdfinfo"), {pdf});
  p.waitForFinished(30000);
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
    if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
  return -1;
}

inline bool haveTools(const QStringList& tools) {
  for (const QString& t : tools)
    if (QStandardPaths::findExecutable(t).isEmpty()) return false;
  return true;
}

// Every barcode a real decoder finds on the pages of a PDF, rasterised at `dpi`: the decoded
// values, sorted (the decoder lists a page's codes in an order of its own).
inline QStringList decodedBarcodes(const QString& pdf, int dpi = 300) {
  QTemporaryDir dir;
  QProcess raster;
  raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                                            QStringLiteral("-png"), pdf, dir.filePath(QStringLiteral("page"))});
  if (!raster.waitForFinished(60000)) return {};
  QStringList found;
  const QStringList pages = QDir(dir.path()).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
  for (const QString& page : pages) {
    QProcess scan;
    scan.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), dir.filePath(page)});
    if (!scan.waitForFinished(60000)) return {};
    for (const QString& line : QString::fromUtf8(scan.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
      found << line;
  }
  found.sort();
  return found;
}

}  // namespace quorin::test
