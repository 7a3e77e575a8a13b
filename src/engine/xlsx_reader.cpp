// The .xlsx reader: workbook, relationships, shared strings and styles first, then the one
// sheet asked for, streamed through QXmlStreamReader out of the zip (engine/zip_archive.h). Every part is read through a device
// that counts the unpacked bytes, so a zip bomb stops at the limit instead of filling memory.
#include "engine/xlsx_reader.h"

#include "engine/zip_archive.h"

#include <QDir>
#include <QHash>
#include <QIODevice>
#include <QXmlStreamReader>
#include <cmath>

namespace quorin {

namespace {

// Row numbers and cell references beyond these bounds are refused rather than sized into memory.
constexpr int kMaxRows = 1048576;    // the most rows and columns a worksheet can have
constexpr int kMaxColumns = 16384;

// Reads a part of the zip and refuses to go past the bytes left in the budget.
class BudgetDevice : public QIODevice {
 public:
  // The budget is a reference to the Workbook's counter, so every part read through a BudgetDevice
  // spends from one shared total.
  BudgetDevice(QIODevice& inner, qint64& budget) : inner_(inner), budget_(budget) {
    open(QIODevice::ReadOnly);
  }
  bool exceeded() const { return exceeded_; }
  bool isSequential() const override { return true; }

 protected:
  // Once nothing is left, any further read counts as exceeded, even at the end of the inner part.
  qint64 readData(char* data, qint64 maxSize) override {
    if (budget_ <= 0) {
      exceeded_ = true;
      return -1;
    }
    // Asking for one byte more than is left makes an overrun visible instead of silently cutting
    // the part short: with 10 left and 11 bytes in the part, 11 are read, the budget falls to -1
    // and the read fails as exceeded.
    const qint64 n = inner_.read(data, qMin(maxSize, budget_ + 1));
    if (n > 0) budget_ -= n;
    if (budget_ < 0) {
      exceeded_ = true;
      return -1;
    }
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QIODevice& inner_;
  qint64& budget_;
  bool exceeded_ = false;
};

struct SheetEntry {
  QString name;
  QString part;  // the zip entry, resolved inside the workbook
};

// Strips quoted literals, escaped characters and bracketed sections (keeping only elapsed-time
// brackets), lowercases the rest, then treats any y, m, d, h or s as a date: "yyyy-mm-dd" is a
// date, "0.00\"m\"" reduces to "0.00" and is not, "[Red]0" reduces to "0".
bool isDateFormatCode(const QString& code) {
  QString plain;
  bool quoted = false;
  for (int i = 0; i < code.size(); ++i) {
    const QChar c = code[i];
    if (quoted) {
      if (c == u'"') quoted = false;
      continue;
    }
    if (c == u'"') quoted = true;
    else if (c == u'\\' || c == u'_' || c == u'*') ++i;  // the next character is literal
    else if (c == u'[') {
      // [h], [mm], [ss]: elapsed time; [Red], [$-804]: colours and locales
      const int end = code.indexOf(u']', i);
      const QString inside = code.mid(i + 1, end < 0 ? -1 : end - i - 1).toLower();
      // Only a bracket holding one repeated letter from h, m, s survives: "[hh]" adds "hh", while
      // "[red]" and "[$-804]" add nothing.
      if (!inside.isEmpty() && inside.count(inside[0]) == inside.size() && QStringLiteral("hms").contains(inside[0]))
        plain += inside;
      // An unclosed bracket ends the scan, dropping everything after it.
      i = end < 0 ? int(code.size()) : end;
    } else plain += c.toLower();
  }
  // A code containing "general" is never a date, whatever other letters it has.
  if (plain.contains(QStringLiteral("general"))) return false;
  for (QChar c : plain)
    if (c == u'y' || c == u'm' || c == u'd' || c == u'h' || c == u's') return true;
  return false;
}

bool isBuiltinDateFormat(int id) {
  // A style uses this range test only when styles.xml declares no custom numFmt with the same id.
  return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// "AB12" -> column 27 (0-based), row 11; false for anything else.
bool parseCellRef(QStringView ref, int& row, int& column) {
  int i = 0;
  qint64 col = 0;
  // Letters are read as bijective base 26, ASCII only: "AB" gives 1*26+2 = 28, stored as column
  // 27. Stopping as soon as the count passes kMaxColumns keeps col from growing on long letter
  // runs.
  while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
    col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
    if (col > kMaxColumns) return false;
    ++i;
  }
  // At least one letter and something after the letters are required: "12" and "AB" are both
  // refused.
  if (i == 0 || i == ref.size()) return false;
  bool ok = false;
  // The rest must parse wholly as a number from 1 to kMaxRows, so "AB$12" or "A0" is refused.
  const qint64 r = ref.mid(i).toLongLong(&ok);
  if (!ok || r < 1 || r > kMaxRows) return false;
  row = int(r - 1);
  column = int(col - 1);
  return true;
}

QString numberText(double v) {
  // Whole values below 1e15 print without a decimal point (3.0 gives "3"); anything else uses the
  // shortest round-trip form (0.1 gives "0.1").
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) return QString::number(qint64(v));
  return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

class Workbook {
 public:
  Workbook(const QString& path, const SheetLimits& limits) : path_(path), limits_(limits) {
    // One budget covers the whole workbook: relationships, workbook, shared strings, styles and
    // the sheet all spend from it.
    budget_ = limits.maxUnpackedBytes;
  }

  bool open(QString& error) {
    // The main part is named by the officeDocument relationship of the root .rels when there is
    // one, else xl/workbook.xml is assumed.
    if (!zip_.open(path_, error)) return false;
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    QHash<QString, QString> rootRels;
    if (zip_.contains(QStringLiteral("_rels/.rels"))) {
      if (!readRelationships(QStringLiteral("_rels/.rels"), QString(), rootRels, error)) return false;
      for (auto it = rootRels.cbegin(); it != rootRels.cend(); ++it)
        if (it.key().endsWith(QStringLiteral("/officeDocument"))) workbookPart = it.value();
    }
    // A root relationship that resolves outside the zip leaves workbookPart empty, which is
    // reported as having no workbook.
    if (workbookPart.isEmpty() || !zip_.contains(workbookPart)) {
      error = QStringLiteral("不是有效的xlsx工作簿（没有workbook.xml）");
      return false;
    }
    return readWorkbook(workbookPart, error);
  }

  const std::vector<SheetEntry>& sheets() const { return sheets_; }

  // An empty sheetName takes the first sheet in workbook order.
  std::optional<SheetTable> readSheet(const QString& sheetName, QString& error) {
    const SheetEntry* entry = nullptr;
    for (const SheetEntry& s : sheets_)
      if (sheetName.isEmpty() || s.name == sheetName) {
        entry = &s;
        break;
      }
    if (entry == nullptr) {
      error = sheets_.empty() ? QStringLiteral("工作簿中没有工作表")
                              : QStringLiteral("工作簿中没有名为“%1”的工作表").arg(sheetName);
      return std::nullopt;
    }
    // An empty part means the sheet's relationship was missing, external or pointed outside the
    // zip.
    if (entry->part.isEmpty()) {
      error = QStringLiteral("工作表“%1”指向工作簿之外，没有读取").arg(entry->name);
      return std::nullopt;
    }
    // Shared strings and styles are read only once a sheet is found, and before its cells, because
    // makeCell looks values up in them.
    if (!readSharedStrings(error) || !readStyles(error)) return std::nullopt;
    SheetTable table;
    table.name = entry->name;
    if (!readCells(entry->part, table, error)) return std::nullopt;
    return table;
  }

 private:
  // Runs handler over a part's XML; false with a reason when the part is missing, malformed
  // or bigger than what is left of the budget.
  template <typename Handler>
  bool parse(const QString& part, QString& error, Handler&& handler) {
    std::unique_ptr<QIODevice> file = zip_.openEntry(part, error);
    if (!file) return false;
    // The device spends from budget_ as the XML reader pulls bytes, so the limit holds across all
    // parts, not per part.
    BudgetDevice device(*file, budget_);
    QXmlStreamReader xml(&device);
    const bool handled = handler(xml, error);
    // Checked before the handler result and the XML error, because an overrun shows up to the
    // reader as broken XML; the size message takes precedence.
    if (device.exceeded()) {
      error = QStringLiteral("工作簿解压后超过%1，没有读取").arg(byteSizeText(limits_.maxUnpackedBytes));
      return false;
    }
    if (!handled) return false;
    if (xml.hasError()) {
      error = QStringLiteral("工作簿部件 %1 不是有效的XML：%2").arg(part, xml.errorString());
      return false;
    }
    return true;
  }

  // A relationship's target as a zip entry inside the workbook; empty when it points outside.
  QString resolve(const QString& base, const QString& target, bool external) const {
    // Backslashes and colons are refused, keeping out Windows paths and URL schemes.
    if (external || target.isEmpty() || target.contains(u'\\') || target.contains(u':')) return QString();
    // A leading slash is relative to the zip root; otherwise the target is relative to the base
    // folder: base "xl/" and "worksheets/sheet1.xml" give "xl/worksheets/sheet1.xml".
    QString path = target.startsWith(u'/') ? target.mid(1) : base + target;
    path = QDir::cleanPath(path);
    // A cleaned path that still climbs above the root is refused, as is a target that is not an
    // entry of the zip.
    if (path.startsWith(QStringLiteral("../")) || path == QStringLiteral("..") || path.startsWith(u'/')) return QString();
    return zip_.contains(path) ? path : QString();
  }

  // Relationship type (or id, for the workbook's own) -> resolved target.
  bool readRelationships(const QString& part, const QString& base, QHash<QString, QString>& out, QString& error,
                         bool byId = false) {
    return parse(part, error, [&](QXmlStreamReader& xml, QString&) {
      while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
          const auto a = xml.attributes();
          const bool external = a.value(QLatin1String("TargetMode")).compare(QLatin1String("External"), Qt::CaseInsensitive) == 0;
          const QString key = (byId ? a.value(QLatin1String("Id")) : a.value(QLatin1String("Type"))).toString();
          // Keys repeat only when the part repeats a type or id; then the later relationship
          // replaces the earlier one.
          out.insert(key, resolve(base, a.value(QLatin1String("Target")).toString(), external));
        }
      }
      return true;
    });
  }

  bool readWorkbook(const QString& part, QString& error) {
    std::vector<std::pair<QString, QString>> named;  // name, relationship id
    const bool ok = parse(part, error, [&](QXmlStreamReader& xml, QString&) {
      while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == QLatin1String("workbookPr")) {
          const auto v = xml.attributes().value(QLatin1String("date1904"));
          // Remembered for serialDateText, which counts day serials from a different epoch when it
          // is set.
          system1904_ = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (xml.name() == QLatin1String("sheet")) {
          QString id;
          // The sheet's relationship id is matched by local name, so whatever namespace prefix the
          // file uses is accepted.
          for (const QXmlStreamAttribute& a : xml.attributes())
            if (a.name() == QLatin1String("id")) id = a.value().toString();
          named.emplace_back(xml.attributes().value(QLatin1String("name")).toString(), id);
        }
      }
      return true;
    });
    if (!ok) return false;
    const QString dir = part.left(part.lastIndexOf(u'/') + 1);
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels".
    const QString rels = dir + QStringLiteral("_rels/") + part.mid(dir.size()) + QStringLiteral(".rels");
    QHash<QString, QString> targets;
    if (zip_.contains(rels) && !readRelationships(rels, dir, targets, error, true)) return false;
    // Sheets keep the workbook's order; an id with no resolved relationship gives an empty part,
    // which readSheet refuses later.
    for (auto& [name, id] : named) {
      SheetEntry e;
      e.name = name;
      e.part = targets.value(id);
      sheets_.push_back(e);
    }
    // The shared strings and styles parts are found by the ending of their targets in the
    // workbook's relationships.
    for (auto it = targets.cbegin(); it != targets.cend(); ++it) {
      if (it.value().endsWith(QStringLiteral("sharedStrings.xml"))) sharedPart_ = it.value();
      if (it.value().endsWith(QStringLiteral("styles.xml"))) stylesPart_ = it.value();
    }
    return true;
  }

  // Called while the reader sits on an <si> or <is> start; it consumes up to the matching end,
  // joining the <t> of every rich-text run: two runs "a" and "b" give "ab".
  static QString runText(QXmlStreamReader& xml) {
    // The text of an <si> or <is>: its <t> elements, phonetic runs left out.
    QString text;
    const QString endName = xml.name().toString();
    while (!xml.atEnd()) {
      xml.readNext();
      if (xml.isEndElement() && xml.name() == endName) break;
      if (!xml.isStartElement()) continue;
      if (xml.name() == QLatin1String("rPh")) xml.skipCurrentElement();
      else if (xml.name() == QLatin1String("t")) text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    return text;
  }

  bool readSharedStrings(QString& error) {
    if (sharedPart_.isEmpty()) return true;
    return parse(sharedPart_, error, [&](QXmlStreamReader& xml, QString&) {
      while (!xml.atEnd()) {
        xml.readNext();
        // A cell's shared string index is the position of its <si> here, so every <si> is pushed,
        // even an empty one.
        if (xml.isStartElement() && xml.name() == QLatin1String("si")) shared_.push_back(runText(xml));
      }
      return true;
    });
  }

  bool readStyles(QString& error) {
    if (stylesPart_.isEmpty()) return true;
    // A custom numFmt counts only if it appears before the xf that uses it, since each xf looks
    // its id up as it is read.
    QHash<int, bool> customIsDate;
    return parse(stylesPart_, error, [&](QXmlStreamReader& xml, QString&) {
      bool inCellXfs = false;
      while (!xml.atEnd()) {
        xml.readNext();
        // Only xf elements inside cellXfs are counted, so the position in dateStyles_ equals a
        // cell's s attribute.
        if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) inCellXfs = false;
        if (!xml.isStartElement()) continue;
        const auto a = xml.attributes();
        if (xml.name() == QLatin1String("numFmt")) {
          customIsDate.insert(a.value(QLatin1String("numFmtId")).toInt(),
                              isDateFormatCode(a.value(QLatin1String("formatCode")).toString()));
        } else if (xml.name() == QLatin1String("cellXfs")) {
          inCellXfs = true;
        } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
          const int id = a.value(QLatin1String("numFmtId")).toInt();
          dateStyles_.push_back(customIsDate.contains(id) ? customIsDate.value(id) : isBuiltinDateFormat(id));
        }
      }
      return true;
    });
  }

  // The cell stays Empty when the value is empty and the type is unknown, or when a shared string
  // index is out of range.
  SheetCell makeCell(const QString& type, int style, const QString& value, const QString& inlineText) const {
    SheetCell cell;
    if (type == QLatin1String("inlineStr")) {
      cell.kind = SheetCell::Kind::Text;
      cell.text = inlineText;
    } else if (type == QLatin1String("s")) {
      bool ok = false;
      const int i = value.toInt(&ok);
      if (ok && i >= 0 && i < int(shared_.size())) {
        cell.kind = SheetCell::Kind::Text;
        cell.text = shared_[size_t(i)];
      }
    } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
      cell.kind = SheetCell::Kind::Text;
      cell.text = value;
    } else if (type == QLatin1String("b")) {
      cell.kind = SheetCell::Kind::Boolean;
      // Only the text "1" is true; any other value reads as false.
      cell.number = value.trimmed() == QLatin1String("1") ? 1 : 0;
      cell.text = cell.number != 0 ? QStringLiteral("1") : QStringLiteral("0");
    } else if (type == QLatin1String("d")) {
      const QDateTime dt = QDateTime::fromString(value.trimmed(), Qt::ISODate);
      cell.kind = dt.isValid() ? SheetCell::Kind::Date : SheetCell::Kind::Text;
      // A valid ISO date at midnight shows as the date alone; an unparsable one is kept as text.
      cell.text = !dt.isValid() ? value
                  : dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                              : dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    } else if (!value.isEmpty()) {
      bool ok = false;
      const double v = value.trimmed().toDouble(&ok);
      // A value that is not a number is kept as text rather than dropped.
      if (!ok) {
        cell.kind = SheetCell::Kind::Text;
        cell.text = value;
        return cell;
      }
      cell.number = v;
      // A missing or out-of-range style is never a date; an empty result from serialDateText also
      // leaves the cell a Number.
      const bool dateStyle = style >= 0 && style < int(dateStyles_.size()) && dateStyles_[size_t(style)];
      const QString date = dateStyle ? serialDateText(v, system1904_) : QString();
      cell.kind = date.isEmpty() ? SheetCell::Kind::Number : SheetCell::Kind::Date;
      cell.text = date.isEmpty() ? numberText(v) : date;
    }
    return cell;
  }

  bool readCells(const QString& part, SheetTable& table, QString& error) {
    // kept counts allocated slots, gaps included: a lone cell at C5 in an empty table adds 5 rows
    // and 3 cells to row 5, so kept is 8.
    qint64 kept = 0;
    auto tooBig = [&] {
      error = QStringLiteral("工作表超过%1个单元格，没有读取").arg(limits_.maxCells);
      return false;
    };
    std::vector<std::pair<QString, QString>> merges;  // from, to
    const bool ok = parse(part, error, [&](QXmlStreamReader& xml, QString& why) {
      int row = -1;
      int column = -1;
      while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        const QStringView name = xml.name();
        if (name == QLatin1String("row")) {
          const QString r = xml.attributes().value(QLatin1String("r")).toString();
          bool numbered = false;
          const int n = r.toInt(&numbered);
          // A row without a usable r attribute follows the previous one; each row restarts the
          // column count.
          row = numbered && n >= 1 ? n - 1 : row + 1;
          column = -1;
          if (row >= kMaxRows) {
            why = QStringLiteral("工作表的行号超出范围");
            return false;
          }
        } else if (name == QLatin1String("c")) {
          const auto a = xml.attributes();
          // A cell without r takes the next column of the current row.
          int r = row, c = column + 1;
          const QString ref = a.value(QLatin1String("r")).toString();
          if (!ref.isEmpty() && !parseCellRef(ref, r, c)) {
            why = QStringLiteral("单元格位置“%1”超出范围").arg(ref);
            return false;
          }
          // A cell seen before any row element goes to row 0.
          if (r < 0) r = 0;
          row = r;
          column = c;
          const QString type = a.value(QLatin1String("t")).toString();
          const int style = a.hasAttribute(QLatin1String("s")) ? a.value(QLatin1String("s")).toInt() : -1;
          QString value, inlineText;
          while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == QLatin1String("c")) break;
            if (!xml.isStartElement()) continue;
            if (xml.name() == QLatin1String("v")) value = xml.readElementText();
            else if (xml.name() == QLatin1String("is")) inlineText = runText(xml);
            else xml.skipCurrentElement();
          }
          SheetCell cell = makeCell(type, style, value, inlineText);
          // Empty cells are not stored, so they neither grow the table nor spend the cell limit.
          if (cell.kind == SheetCell::Kind::Empty) continue;
          if (size_t(r) >= table.rows.size()) {
            kept += qint64(r + 1 - table.rows.size());
            table.rows.resize(size_t(r + 1));
          }
          auto& cells = table.rows[size_t(r)];
          if (size_t(c) >= cells.size()) {
            kept += qint64(c + 1 - cells.size());
            cells.resize(size_t(c + 1));
          }
          // Checked after both resizes, against the slots counted so far.
          if (kept > limits_.maxCells) return tooBig();
          cells[size_t(c)] = std::move(cell);
          table.columnCount = qMax(table.columnCount, c + 1);
        } else if (name == QLatin1String("mergeCell")) {
          // A merge reference such as "A1:C1" splits into its two corner cells; anything else is
          // ignored.
          const QStringList ends = xml.attributes().value(QLatin1String("ref")).toString().split(u':');
          if (ends.size() == 2) merges.emplace_back(ends[0], ends[1]);
        }
      }
      return true;
    });
    if (!ok) return false;
    // A merged range shows its first cell's value across: titles grouped over several columns
    // read as they look. Only the part of a range over cells already read is filled.
    for (const auto& [from, to] : merges) {
      int r0, c0, r1, c1;
      if (!parseCellRef(from, r0, c0) || !parseCellRef(to, r1, c1)) continue;
      // A merge whose first cell was never read is skipped.
      if (size_t(r0) >= table.rows.size() || size_t(c0) >= table.rows[size_t(r0)].size()) continue;
      const SheetCell first = table.rows[size_t(r0)][size_t(c0)];
      // The range is clipped to the rows read and to columnCount, so merges never widen the table.
      r1 = qMin(r1, int(table.rows.size()) - 1);
      c1 = qMin(c1, table.columnCount - 1);
      for (int r = r0; r <= r1; ++r) {
        auto& cells = table.rows[size_t(r)];
        for (int c = c0; c <= c1; ++c) {
          if (r == r0 && c == c0) continue;
          if (size_t(c) >= cells.size()) {
            kept += qint64(c + 1 - cells.size());
            if (kept > limits_.maxCells) return tooBig();
            cells.resize(size_t(c + 1));
          }
          // Only empty cells take the value: with "Title" in A1 and A1:C1 merged, B1 and C1 read
          // "Title" unless they held values of their own.
          if (cells[size_t(c)].kind == SheetCell::Kind::Empty) cells[size_t(c)] = first;
        }
      }
    }
    return true;
  }

  QString path_;
  ZipArchive zip_;
  SheetLimits limits_;
  // Shared by every BudgetDevice of this workbook and never refilled.
  qint64 budget_ = 0;
  std::vector<SheetEntry> sheets_;
  QString sharedPart_, stylesPart_;
  std::vector<QString> shared_;
  std::vector<bool> dateStyles_;
  bool system1904_ = false;
};

}  // namespace

// On failure the list is empty and error, when given, carries the reason; only the workbook and
// its relationships are read, no cells.
QStringList xlsxSheetNames(const QString& path, QString* error, const SheetLimits& limits) {
  Workbook book(path, limits);
  QString why;
  QStringList names;
  if (!book.open(why)) {
    if (error) *error = why;
    return names;
  }
  for (const SheetEntry& s : book.sheets()) names << s.name;
  return names;
}

// A fresh Workbook, and so a fresh budget, is used for each call; error is written only when no
// table comes back.
std::optional<SheetTable> readXlsxSheet(const QString& path, const QString& sheetName, QString* error,
                                        const SheetLimits& limits) {
  Workbook book(path, limits);
  QString why;
  std::optional<SheetTable> table;
  if (book.open(why)) table = book.readSheet(sheetName, why);
  if (!table && error) *error = why;
  return table;
}

}  // namespace quorin
