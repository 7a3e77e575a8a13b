/*
 * Sends a spreadsheet read to the CSV reader or the xlsx reader, chosen by the file's suffix,
 * after checking that the path names an existing file. It also holds small helpers for the
 * readers' messages and cell values: byte sizes, column letters, and serial day numbers turned
 * into ISO date text.
 */
#include "engine/sheet_table.h"

#include "engine/csv_reader.h"
#include "engine/xlsx_reader.h"

#include <QDate>
#include <QFileInfo>
#include <cmath>

namespace quorin {

namespace {
// The suffix is compared in lower case, so "DATA.CSV" counts; a file with no suffix, or any other
// suffix, goes to the xlsx reader.
bool isCsv(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  return suffix == QLatin1String("csv") || suffix == QLatin1String("txt") || suffix == QLatin1String("tsv");
}
}  // namespace

const SheetCell& SheetTable::cell(int row, int column) const {
  // Returned for any position above the rows or past a short row's end, so callers can index up to
  // columnCount without checking each row's length.
  static const SheetCell empty;
  if (row < 0 || size_t(row) >= rows.size()) return empty;
  const auto& cells = rows[size_t(row)];
  if (column < 0 || size_t(column) >= cells.size()) return empty;
  return cells[size_t(column)];
}

QStringList spreadsheetSheetNames(const QString& path, QString* error) {
  if (!QFileInfo(path).isFile()) {
    if (error) *error = QStringLiteral("文件不存在：%1").arg(path);
    return {};
  }
  // A CSV file has no sheets of its own: its name without any suffix stands as its one sheet
  // ("a.b.csv" gives "a.b").
  if (isCsv(path)) return {QFileInfo(path).completeBaseName()};
  return xlsxSheetNames(path, error, SheetLimits{});
}

std::optional<SheetTable> readSpreadsheet(const QString& path, const QString& sheetName, QString* error,
                                          const SheetLimits& limits) {
  if (!QFileInfo(path).isFile()) {
    if (error) *error = QStringLiteral("文件不存在：%1").arg(path);
    return std::nullopt;
  }
  // The sheet name is not passed on: a CSV file is read whole.
  if (isCsv(path)) return readCsvFile(path, error, limits);
  return readXlsxSheet(path, sheetName, error, limits);
}

QString byteSizeText(qint64 bytes) {
  // Integer division truncates: 1,572,864 bytes reads "1MB", and 1023 bytes reads "0KB".
  if (bytes >= 1024 * 1024) return QString::number(bytes / (1024 * 1024)) + QStringLiteral("MB");
  return QString::number(bytes / 1024) + QStringLiteral("KB");
}

QString sheetColumnLetter(int column) {
  QString letters;
  // Bijective base 26, counted from 1: column 0 gives n=1, "A"; column 27 gives n=28, (28-1)%26=1
  // so 'B', then n=27/26=1 prepends 'A', giving "AB".
  for (int n = column + 1; n > 0; n = (n - 1) / 26) letters.prepend(QChar(u'A' + (n - 1) % 26));
  return letters;
}

QString serialDateText(double serial, bool system1904) {
  // NaN, infinities, negatives and serials from 2958466 up give an empty text instead of a date.
  if (!std::isfinite(serial) || serial < 0 || serial >= 2958466) return QString();
  // Rounding to whole seconds before splitting means a serial a hair below a whole day shows the
  // next day with no time rather than 23:59:59.
  const qint64 seconds = std::llround(serial * 86400.0);
  const qint64 days = seconds / 86400;
  const qint64 secondOfDay = seconds % 86400;
  // The 1900 system counts a 29 February 1900 that never was: days before it start a day later.
  const QDate base = system1904 ? QDate(1904, 1, 1) : (days >= 1 && days < 61 ? QDate(1899, 12, 31) : QDate(1899, 12, 30));
  // With the 1900 system, serial 1 gives 1900-01-01, and serials 60 and 61 both give 1900-03-01,
  // so the fictitious leap day never shows as a date.
  const QDate date = base.addDays(days);
  QString text = date.toString(QStringLiteral("yyyy-MM-dd"));
  // The time is added only when the serial has a non-zero part of a day, so whole-day serials read
  // as a bare date.
  if (secondOfDay != 0) text += u' ' + QTime(0, 0).addSecs(int(secondOfDay)).toString(QStringLiteral("hh:mm:ss"));
  return text;
}

}  // namespace quorin
