#pragma once
// excleOUT: a grid to an Excel workbook (.xlsx), and the export's row in log_excelout.
// The workbook holds what the grid shows: its titles (two rows when captions are grouped with
// "|"), every row, the visible columns only, numbers and dates as numbers with the column's
// display format, and the footer sums.
#include <QString>
#include <memory>
#include <vector>

class QWidget;

namespace quorin {

class DataGrid;
class EngineContext;

// Told how far a long export has come; the window stays painted meanwhile.
class ExportProgress {
 public:
  virtual ~ExportProgress() = default;
  virtual void begin(int rows) = 0;
  virtual void advance(int rowsDone) = 0;
  virtual void end() = 0;
};

// A progress dialog over the window that appears when an export takes more than a moment.
std::unique_ptr<ExportProgress> progressDialogFor(QWidget* window);

// The save dialog's filter, the proposed name and the warning shown when an export fails.
QString excelFileFilter();
QString excelProposedName();
QString excelExportFailedTitle();
QString excelExportFailedText();

// The chosen name with ".xlsx" appended unless it already ends so (in any letter case).
QString excelFileName(const QString& chosen);

// The most rows a worksheet holds; a grid with more goes on over further sheets.
constexpr int kWorksheetRowLimit = 1048576;

// The grid's visible columns as the exports write them: logical indexes in the order shown.
std::vector<int> exportedColumns(const DataGrid& grid);

// Writes the grid to a workbook at path. The file appears only once it is complete: a failed
// export leaves an existing file of that name as it was. False with a reason on failure.
bool writeGridWorkbook(const DataGrid& grid, const QString& path, ExportProgress* progress,
                       QString* error = nullptr, int rowsPerSheet = kWorksheetRowLimit);

// Writes the export's log row (user, form, time set by the database).
void logExcelExport(EngineContext& engine, const QString& formid, const QString& formname);

// excleOUT: asks for the file, writes the grid, logs the export; a failure of either shows
// the warning and nothing is logged. No progress: a progress dialog over the grid's window.
// Returns true when the file was written and logged; false when cancelled or failed.
bool excleOUT(EngineContext& engine, DataGrid& grid, const QString& formid, const QString& formname,
              ExportProgress* progress = nullptr);

}  // namespace quorin
