/*
 * Gives the export tests a read-only view of an .xlsx workbook, pulling each XML part out with the
 * unzip tool and parsing it with QXmlStreamReader. The constructor reads the part list, the
 * shared-string table and the style tables once. Sheets are parsed only on the first cells, merges
 * or widths call for their number, and the results are cached per sheet. Shared strings and styles
 * must be loaded before any sheet, because a sheet stores only indexes into them; the
 * constructor's order guarantees this. Every part read starts its own unzip process.
 */
#pragma once
// Reads an .xlsx file back for the export tests: the workbook is a zip of XML parts, taken
// out with unzip and read with Qt's XML reader. Cells by reference ("B3"): the value as text
// (shared strings resolved), whether the cell is a number, and its number format code.
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace quorin::test {

// One cell of a parsed sheet: value holds shared strings already resolved. number is true only
// when the cell has no type attribute or has type "n".
struct XlsxCell {
  QString value;
  bool number = false;
  QString numberFormat;  // "General" when the cell has none
  // Set when the cell's style points at a font that has a b element.
  bool bold = false;
};

class XlsxReader {
 public:
  // A sheet is counted by its part name alone, so sheetCount trusts that sheets are numbered 1 to
  // N the way load builds their names.
  explicit XlsxReader(const QString& path) : path_(path) {
    const QStringList names = listParts();
    for (const QString& name : names) {
      if (name.startsWith(QStringLiteral("xl/worksheets/sheet")) && name.endsWith(QStringLiteral(".xml")))
        ++sheetCount_;
    }
    readSharedStrings();
    readStyles();
  }

  int sheetCount() const { return sheetCount_; }

  // The cells of sheet n (1-based) by reference, and its merged ranges ("A1:A2").
  QMap<QString, XlsxCell> cells(int sheet = 1) {
    // Parses the sheet only the first time; later calls return the cached map.
    load(sheet);
    return cells_[sheet];
  }
  QStringList merges(int sheet = 1) {
    load(sheet);
    // Reading the map with operator[] yields an empty list for a sheet with no mergeCell elements.
    return merges_[sheet];
  }
  // Column widths of a sheet as written (Excel's character units), by 1-based column number.
  QMap<int, double> widths(int sheet = 1) {
    load(sheet);
    return widths_[sheet];
  }
  // The rows of a sheet as text, column A first; empty cells as "".
  QList<QStringList> rows(int sheet = 1) {
    // QMap orders by the reference text, so "A10" comes before "A2". Rows still land in place
    // because each key is split into numbers and the lists grow to fit. For example, "B3" gives
    // col 2 and row 3: out grows to three lists, the third grows to two entries, and the value
    // goes at index 1.
    const QMap<QString, XlsxCell> all = cells(sheet);
    QList<QStringList> out;
    for (auto it = all.begin(); it != all.end(); ++it) {
      int col = 0, row = 0;
      split(it.key(), col, row);
      while (out.size() < row) out << QStringList();
      QStringList& line = out[row - 1];
      while (line.size() < col) line << QString();
      line[col - 1] = it.value().value;
    }
    return out;
  }

  QByteArray part(const QString& name) const {
    QProcess unzip;
    // With -p, unzip writes the named entry to stdout. waitForFinished(-1) waits with no timeout,
    // and the exit code is not looked at here.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path_, name});
    unzip.waitForFinished(-1);
    return unzip.readAllStandardOutput();
  }

 private:
  QStringList listParts() const {
    QProcess unzip;
    // With -Z1, unzip prints one entry name per line. EXPECT_EQ records a failure but lets
    // construction go on with whatever was printed.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), path_});
    unzip.waitForFinished(-1);
    EXPECT_EQ(unzip.exitCode(), 0) << "not a zip: " << path_.toStdString();
    return QString::fromUtf8(unzip.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  }

  static void split(const QString& ref, int& col, int& row) {
    col = 0;
    int i = 0;
    while (i < ref.size() && ref[i].isLetter()) col = col * 26 + (ref[i++].unicode() - 'A' + 1);
    row = ref.mid(i).toInt();
  }

  // Each si element becomes one entry, in document order, and all t texts inside it are joined, so
  // rich-text runs come out as one string. That position is the index a t="s" cell stores in its v
  // element.
  void readSharedStrings() {
    QXmlStreamReader xml(part(QStringLiteral("xl/sharedStrings.xml")));
    QString current;
    bool inSi = false;
    while (!xml.atEnd()) {
      xml.readNext();
      if (xml.isStartElement() && xml.name() == u"si") {
        inSi = true;
        current.clear();
      } else if (xml.isStartElement() && xml.name() == u"t" && inSi) {
        current += xml.readElementText();
      } else if (xml.isEndElement() && xml.name() == u"si") {
        strings_ << current;
        inSi = false;
      }
    }
  }

  // formats starts with the built-in ids 0 and 14, and numFmt elements add or replace codes by id.
  // Fonts are recorded in order with their bold flag. Each xf inside cellXfs appends to xfFormats_
  // and xfBold_, so a list position equals a cell's s value. xf elements outside cellXfs are
  // skipped through inCellXfs.
  void readStyles() {
    QXmlStreamReader xml(part(QStringLiteral("xl/styles.xml")));
    QMap<int, QString> formats{{0, QStringLiteral("General")}, {14, QStringLiteral("m/d/yyyy")}};
    QList<bool> fontBold;
    bool inCellXfs = false, inFonts = false;
    while (!xml.atEnd()) {
      xml.readNext();
      if (xml.isStartElement()) {
        const auto a = xml.attributes();
        if (xml.name() == u"numFmt")
          formats[a.value(QLatin1String("numFmtId")).toInt()] = a.value(QLatin1String("formatCode")).toString();
        else if (xml.name() == u"fonts") inFonts = true;
        else if (xml.name() == u"font" && inFonts) fontBold << false;
        else if (xml.name() == u"b" && inFonts && !fontBold.isEmpty()) fontBold.last() = true;
        else if (xml.name() == u"cellXfs") inCellXfs = true;
        else if (xml.name() == u"xf" && inCellXfs) {
          const int id = a.value(QLatin1String("numFmtId")).toInt();
          // An id with no known code keeps a "builtin <id>" marker, so a test can still tell
          // formats apart.
          xfFormats_ << formats.value(id, QStringLiteral("builtin %1").arg(id));
          xfBold_ << fontBold.value(a.value(QLatin1String("fontId")).toInt(), false);
        }
      } else if (xml.isEndElement()) {
        if (xml.name() == u"cellXfs") inCellXfs = false;
        if (xml.name() == u"fonts") inFonts = false;
      }
    }
  }

  void load(int sheet) {
    if (cells_.contains(sheet)) return;
    // The entry is created before parsing, so a sheet whose part is empty still counts as loaded
    // and is not read again.
    QMap<QString, XlsxCell>& cells = cells_[sheet];
    QXmlStreamReader xml(part(QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet)));
    QString ref, type;
    XlsxCell cell;
    while (!xml.atEnd()) {
      xml.readNext();
      if (!xml.isStartElement()) {
        if (xml.isEndElement() && xml.name() == u"c" && !ref.isEmpty()) {
          // A cell is stored only when its closing c tag is reached. Clearing ref keeps a stray
          // end tag from storing it twice.
          cells[ref] = cell;
          ref.clear();
        }
        continue;
      }
      const auto a = xml.attributes();
      if (xml.name() == u"c") {
        ref = a.value(QLatin1String("r")).toString();
        type = a.value(QLatin1String("t")).toString();
        cell = XlsxCell();
        // A missing s attribute converts to 0, the first cellXfs entry. A style past the end of
        // the lists falls back to General and not bold.
        const int style = a.value(QLatin1String("s")).toInt();
        cell.numberFormat = xfFormats_.value(style, QStringLiteral("General"));
        cell.bold = xfBold_.value(style, false);
        cell.number = type.isEmpty() || type == u"n";
      } else if (xml.name() == u"v") {
        const QString v = xml.readElementText();
        // A shared-string index outside the table gives an empty string from QList::value.
        cell.value = type == u"s" ? strings_.value(v.toInt()) : v;
      } else if (xml.name() == u"t") {  // inline strings
        cell.value += xml.readElementText();
      } else if (xml.name() == u"mergeCell") {
        merges_[sheet] << a.value(QLatin1String("ref")).toString();
      } else if (xml.name() == u"col") {
        // One col element covers min to max inclusive. For example, min 2 and max 4 set columns 2,
        // 3 and 4 to the same width.
        for (int c = a.value(QLatin1String("min")).toInt(); c <= a.value(QLatin1String("max")).toInt(); ++c)
          widths_[sheet][c] = a.value(QLatin1String("width")).toDouble();
      }
    }
  }

  QString path_;
  int sheetCount_ = 0;
  // Indexed by shared-string position.
  QStringList strings_;
  // xfFormats_ and xfBold_ are parallel lists indexed by a cell's style number.
  QStringList xfFormats_;
  QList<bool> xfBold_;
  // cells_, merges_ and widths_ are keyed by 1-based sheet number and filled only by load.
  QMap<int, QMap<QString, XlsxCell>> cells_;
  QMap<int, QStringList> merges_;
  QMap<int, QMap<int, double>> widths_;
};

}  // namespace quorin::test
