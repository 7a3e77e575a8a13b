#pragma once
// A list (form type 1) written out without its window, as the window's spreadsheet export
// writes it: the rows of the list statement in the list's order, the columns its gfield rows
// build. quorin-tool export calls it; the workbook comes from the same writer as 转excle.
// A CSV file holds the same titles and the cells' shown text (UTF-8 with a byte-order mark,
// so spreadsheet programs read the Chinese right).
#include <QString>

namespace quorin {

class DataGrid;
class EngineContext;

// Writes the grid as CSV; the file appears only once complete. False with a reason.
bool writeGridCsv(const DataGrid& grid, const QString& path, QString* error = nullptr);

// Exports the form's list to path: .csv as CSV, anything else as a workbook. False with a
// reason; DbError when the list cannot be read.
bool exportList(EngineContext& ctx, int formid, const QString& path, QString* error = nullptr);

}  // namespace quorin
