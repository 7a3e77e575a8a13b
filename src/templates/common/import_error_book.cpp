/*
 * Writes import errors as an xlsx workbook through libxlsxwriter: a bold title row, then one row
 * per error in the given order, with the reason column 60 characters wide.
 */
#include "templates/common/import_error_book.h"

#include "platform/db/open_database_files.h"

#include <xlsxwriter.h>

namespace quorin {

bool writeImportErrors(const std::vector<ImportError>& errors, const QString& path, QString* error) {
  // A path that isOpenDatabaseFile matches is refused before anything is created.
  if (isOpenDatabaseFile(path)) {
    if (error) *error = openDatabaseFileRefusal(path);
    return false;
  }
  lxw_workbook* book = workbook_new(path.toUtf8().constData());
  if (book == nullptr) {
    if (error) *error = QStringLiteral("cannot start the workbook");
    return false;
  }
  lxw_worksheet* sheet = workbook_add_worksheet(book, "导入错误");
  lxw_format* bold = workbook_add_format(book);
  format_set_bold(bold);
  const char* titles[] = {"行", "列", "原因"};
  for (int c = 0; c < 3; ++c) worksheet_write_string(sheet, 0, lxw_col_t(c), titles[c], bold);
  worksheet_set_column(sheet, 2, 2, 60, nullptr);
  lxw_row_t row = 1;
  for (const ImportError& e : errors) {
    // The row cell is filled only for a positive row, so errors without a row leave it empty.
    if (e.row > 0) worksheet_write_number(sheet, row, 0, e.row, nullptr);
    worksheet_write_string(sheet, row, 1, e.column.toUtf8().constData(), nullptr);
    worksheet_write_string(sheet, row, 2, e.reason.toUtf8().constData(), nullptr);
    ++row;
  }
  // libxlsxwriter writes the file only when the workbook is closed, so write failures appear here.
  const lxw_error closed = workbook_close(book);
  if (closed != LXW_NO_ERROR) {
    if (error) *error = QString::fromUtf8(lxw_strerror(closed));
    return false;
  }
  return true;
}

}  // namespace quorin
