#pragma once
// A worksheet read from a spreadsheet file (.xlsx or .csv), without widgets: its cells as the
// file stores them, so an import can judge each against the field it goes into. Reading never
// trusts the file: what it unpacks and keeps in memory is limited, and a workbook's parts are
// looked up inside the workbook only.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace quorin {

struct SheetCell {
  enum class Kind : unsigned char { Empty, Text, Number, Boolean, Date };
  Kind kind = Kind::Empty;
  QString text;       // Text as stored; Number its shortest text; Boolean "1"/"0"; Date ISO text
  double number = 0;  // Number, Boolean, and Date as the spreadsheet's serial day number
  bool isEmpty() const { return kind == Kind::Empty || (kind == Kind::Text && text.trimmed().isEmpty()); }
};

struct SheetTable {
  QString name;
  std::vector<std::vector<SheetCell>> rows;  // rows as in the file; a short row lacks its empty end
  int columnCount = 0;                       // the widest row
  const SheetCell& cell(int row, int column) const;  // an empty cell outside the rows
};

// What a read may take: a hostile file (a zip bomb, a sheet claiming millions of cells)
// stops with a reason instead of exhausting memory.
struct SheetLimits {
  qint64 maxUnpackedBytes = qint64(256) * 1024 * 1024;  // all parts read, uncompressed
  qint64 maxCells = 5'000'000;                          // cells kept, empty ones in between included
};

// The names of the file's sheets in the workbook's order; a CSV file has one, its base name.
// Empty with a reason on error.
QStringList spreadsheetSheetNames(const QString& path, QString* error);

// The named sheet (empty name: the first). Nothing, with a reason, when the file cannot be
// read, is no spreadsheet, has no such sheet or goes past the limits.
std::optional<SheetTable> readSpreadsheet(const QString& path, const QString& sheetName, QString* error,
                                          const SheetLimits& limits = {});

// A size for the reader's messages: "256MB", or "64KB" below a megabyte.
QString byteSizeText(qint64 bytes);

// The cell's text as a spreadsheet column letter ("A", "AB") for a 0-based column.
QString sheetColumnLetter(int column);

// A date or date and time from a serial day number (the 1900 system, or 1904 when asked):
// "yyyy-MM-dd", with " hh:mm:ss" when it has a time of day. Empty when out of range.
QString serialDateText(double serial, bool system1904 = false);

}  // namespace quorin
