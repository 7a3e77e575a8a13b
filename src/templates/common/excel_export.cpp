/*
 * Exports a DataGrid's visible columns and rows to an .xlsx workbook through libxlsxwriter.
 * writeGridWorkbook has WorkbookWriter fill a temporary file beside the target, closes the
 * workbook, gives the file its final mode and renames it to the target, so a failed export leaves
 * the target as it was. WorkbookWriter resolves each column once (field, type, number or date
 * picture), then writes title rows, one sheet row per record and a bold sum footer, starting a new
 * worksheet whenever rowsPerSheet is reached. excleOUT is the user's entry: it asks for a name,
 * writes with progress and logs the export.
 */
#include "templates/common/excel_export.h"

#include "engine/database_file_refusal.h"
#include "engine/engine_context.h"
#include "engine/sql_quote.h"
#include "platform/db/datasets/record_set.h"
#include "platform/db/db_error.h"
#include "platform/db/open_database_files.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/display_format.h"
#include "templates/common/excel_formats.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QPointer>
#include <QProgressDialog>
#include <QTableView>
#include <QTemporaryFile>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <xlsxwriter.h>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace quorin {

namespace {

constexpr int kProgressStep = 256;      // rows between two progress reports
constexpr int kMaxCellText = 32767;     // the longest text a worksheet cell holds

class ProgressDialog : public ExportProgress {
 public:
  explicit ProgressDialog(QWidget* window) : window_(window) {}
  void begin(int rows) override {
    // The maximum is at least 1, so a grid with no rows still has a valid range.
    dialog_ = std::make_unique<QProgressDialog>(QStringLiteral("正在导出到Excel表格……"), QString(), 0,
                                                qMax(rows, 1), window_);
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setCancelButton(nullptr);
    // A quick export never shows the dialog; only one lasting longer than the minimum duration
    // does.
    dialog_->setMinimumDuration(800);
    dialog_->setValue(0);
  }
  // A modal progress dialog handles pending events on every step: the window repaints.
  void advance(int rowsDone) override {
    // Clamped to the range set in begin.
    if (dialog_) dialog_->setValue(qMin(rowsDone, dialog_->maximum()));
  }
  void end() override { dialog_.reset(); }

 private:
  // A QPointer, so a window destroyed meanwhile gives a dialog with no parent rather than a
  // dangling one.
  QPointer<QWidget> window_;
  std::unique_ptr<QProgressDialog> dialog_;
};

// A visible column of the grid and how its cells go into the sheet.
struct SheetColumn {
  int gridColumn = -1;
  const GridColumn* column = nullptr;
  int field = -1;                 // in the record set; -1: the column shows nothing
  FieldType type = FieldType::Unknown;
  bool shownAsText = false;       // pick items and the like: what the cell shows
  bool dateLike = false;          // date fields and columns with a date picture
  QString numberFormat;           // Excel's form of the column's number picture
  QString dateFormat;             // Excel's form of the column's date picture
};

// Booleans count as numbers here, so a boolean field whose cell holds text is parsed as a number.
bool numericType(FieldType t) {
  return t == FieldType::Integer || t == FieldType::Float || t == FieldType::Boolean;
}

class WorkbookWriter {
 public:
  WorkbookWriter(const DataGrid& grid, lxw_workbook* workbook, int rowsPerSheet)
      : grid_(grid), rs_(grid.dataSet()), workbook_(workbook), rowsPerSheet_(rowsPerSheet) {}

  // Fills the workbook; false with a reason when a cell cannot be written.
  bool write(ExportProgress* progress, QString& error) {
    collectColumns();
    twoLevel_ = false;
    // A '|' in any column's title means grouped captions, and then every sheet gets two title
    // rows.
    for (const SheetColumn& c : columns_) twoLevel_ = twoLevel_ || c.column->title().contains(u'|');
    titleRows_ = twoLevel_ ? 2 : 1;
    // Each sheet must fit at least one record under its titles; otherwise a new sheet would be
    // started for every row.
    if (rowsPerSheet_ <= titleRows_) {
      error = QStringLiteral("worksheet too short for the titles");
      return false;
    }
    titleFormat_ = format(QString(), true, true);

    const int rows = rs_ ? rs_->recordCount() : 0;
    if (progress) progress->begin(rows);
    bool ok = startSheet(error);
    for (int row = 0; ok && row < rows; ++row) {
      // sheetRow_ counts the current sheet's rows, titles included. E.g. with rowsPerSheet 5 and
      // one title row, records 0 to 3 fill sheet 1 and record 4 starts sheet 2 under repeated
      // titles.
      if (sheetRow_ >= rowsPerSheet_) ok = startSheet(error);
      if (ok) ok = writeRow(row, error);
      ++sheetRow_;
      // Progress is reported every kProgressStep rows, so the modal dialog's event handling does
      // not slow down each row.
      if (progress && (row + 1) % kProgressStep == 0) progress->advance(row + 1);
    }
    // The footer follows the last record, on a new sheet when the last one is full.
    if (ok && hasFooter()) {
      if (sheetRow_ >= rowsPerSheet_) ok = startSheet(error);
      if (ok) ok = writeFooter(error);
    }
    // Also reached on failure, so the dialog is always closed.
    if (progress) {
      progress->advance(rows);
      progress->end();
    }
    return ok;
  }

 private:
  void collectColumns() {
    for (const int logical : exportedColumns(grid_)) {
      const GridColumn* column = grid_.column(logical);
      SheetColumn c;
      c.gridColumn = logical;
      c.column = column;
      // -1 when there is no record set or the column's field is not in it.
      c.field = rs_ ? rs_->fieldIndex(column->fieldName()) : -1;
      if (c.field >= 0) c.type = rs_->fieldDef(c.field).type;
      // A pick column that is not a check box is written as the grid shows it, the item's words
      // rather than the stored key.
      c.shownAsText = !column->checkBoxes() && !column->keyList().isEmpty() && !column->pickList().isEmpty();
      const QString picture = column->displayFormat().trimmed();
      // A date picture makes the column date-like even over a non-date field; any other picture is
      // converted as a number picture, possibly to an empty one.
      const bool datePicture = !picture.isEmpty() && isDateFormat(picture);
      c.dateLike = datePicture || c.type == FieldType::DateTime;
      if (datePicture) c.dateFormat = excelDateFormat(picture);
      else c.numberFormat = excelNumberFormat(picture);
      columns_.push_back(c);
    }
  }

  lxw_format* format(const QString& numberFormat, bool bold, bool title = false) {
    // The key joins the picture with a bold marker and a title marker, so the same picture in bold
    // and plain gets two formats; each combination is added to the workbook once.
    const QString key = numberFormat + (bold ? u'\x1' : u'\x2') + (title ? u'T' : u'C');
    auto it = formats_.constFind(key);
    if (it != formats_.constEnd()) return it.value();
    lxw_format* f = nullptr;
    // Plain cells with no picture use a null format, which libxlsxwriter treats as the default;
    // the null is cached as well.
    if (!numberFormat.isEmpty() || bold || title) {
      f = workbook_add_format(workbook_);
      if (!numberFormat.isEmpty()) format_set_num_format(f, numberFormat.toUtf8().constData());
      if (bold) format_set_bold(f);
      if (title) {
        format_set_align(f, LXW_ALIGN_CENTER);
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
      }
    }
    formats_.insert(key, f);
    return f;
  }

  static bool check(lxw_error rc, QString& error) {
    if (rc == LXW_NO_ERROR) return true;
    error = QString::fromUtf8(lxw_strerror(rc));
    return false;
  }

  bool writeText(lxw_row_t row, lxw_col_t col, QString text, lxw_format* f, QString& error) {
    // Empty text writes no cell at all.
    if (text.isEmpty()) return true;
    // Longer text is cut to the cell's limit instead of failing the whole export.
    if (text.size() > kMaxCellText) text.truncate(kMaxCellText);
    return check(worksheet_write_string(sheet_, row, col, text.toUtf8().constData(), f), error);
  }

  bool startSheet(QString& error) {
    // With a null name the library gives sheets its default names in order.
    sheet_ = workbook_add_worksheet(workbook_, nullptr);
    if (sheet_ == nullptr) {
      error = QStringLiteral("no worksheet");
      return false;
    }
    sheetRow_ = titleRows_;
    for (int i = 0; i < int(columns_.size()); ++i) {
      const int width = columns_[size_t(i)].column->width();
      // Widths are taken in pixels as the grid has them; a column of width 0 or less keeps the
      // sheet's default width.
      if (width > 0) worksheet_set_column_pixels(sheet_, lxw_col_t(i), lxw_col_t(i), uint32_t(width), nullptr);
    }
    return writeTitles(error);
  }

  // One title row, or two when captions are grouped: the group over its neighbouring columns,
  // each column's own title under it; a column without a group spans both rows.
  bool writeTitles(QString& error) {
    const int n = int(columns_.size());
    if (!twoLevel_) {
      for (int i = 0; i < n; ++i) {
        if (!writeText(0, lxw_col_t(i), columns_[size_t(i)].column->title(), titleFormat_, error)) return false;
      }
      return true;
    }
    for (int i = 0; i < n;) {
      const QString group = columns_[size_t(i)].column->groupTitle();
      if (group.isEmpty()) {
        const QByteArray title = columns_[size_t(i)].column->title().toUtf8();
        // A column without a group has its title merged over both title rows.
        if (!check(worksheet_merge_range(sheet_, 0, lxw_col_t(i), 1, lxw_col_t(i), title.constData(), titleFormat_), error))
          return false;
        ++i;
        continue;
      }
      int last = i;
      while (last + 1 < n && columns_[size_t(last + 1)].column->groupTitle() == group) ++last;
      // A one-column group is written as a plain cell rather than a merged range.
      const bool merged = last > i;
      if (merged) {
        if (!check(worksheet_merge_range(sheet_, 0, lxw_col_t(i), 0, lxw_col_t(last), group.toUtf8().constData(), titleFormat_), error))
          return false;
      } else if (!writeText(0, lxw_col_t(i), group, titleFormat_, error)) {
        return false;
      }
      for (int c = i; c <= last; ++c) {
        if (!writeText(1, lxw_col_t(c), columns_[size_t(c)].column->ownTitle(), titleFormat_, error)) return false;
      }
      i = last + 1;
    }
    return true;
  }

  bool writeRow(int row, QString& error) {
    for (int i = 0; i < int(columns_.size()); ++i) {
      if (!writeCell(row, lxw_row_t(sheetRow_), lxw_col_t(i), columns_[size_t(i)], error)) return false;
    }
    return true;
  }

  bool writeCell(int row, lxw_row_t at, lxw_col_t col, const SheetColumn& c, QString& error) {
    if (c.field < 0) return true;
    const Cell& cell = rs_->cell(row, c.field);
    if (cell.isNull()) return true;
    if (!c.shownAsText && c.dateLike) {
      const QDateTime dt = cellToDateTime(cell);
      // Dates go in as date values only from 1900 on, the worksheet's first year; earlier or
      // invalid dates fall through to the text path at the end.
      if (dt.isValid() && dt.date().year() >= 1900) {
        const QTime t = dt.time();
        lxw_datetime value{dt.date().year(), dt.date().month(), dt.date().day(), t.hour(), t.minute(),
                           t.second() + t.msec() / 1000.0};
        QString picture = c.dateFormat;
        if (picture.isEmpty())
          picture = t == QTime(0, 0) ? QStringLiteral("yyyy-mm-dd") : QStringLiteral("yyyy-mm-dd hh:mm:ss");
        return check(worksheet_write_datetime(sheet_, at, col, &value, format(picture, false)), error);
      }
    } else if (!c.shownAsText) {
      double number = 0;
      bool isNumber = false;
      // Int and Real cells are numbers as they are; any other cell is parsed from its text only
      // for numeric field types, or for an untyped column with a number picture.
      if (cell.kind == Cell::Int) {
        number = double(cell.i);
        isNumber = true;
      } else if (cell.kind == Cell::Real) {
        number = cell.d;
        isNumber = true;
      } else if (numericType(c.type) || (c.type == FieldType::Unknown && !c.numberFormat.isEmpty())) {
        isNumber = parseUserNumber(cellToString(cell, c.type), number);
      }
      // NaN and infinities are not written as numbers; they go in as text.
      if (isNumber && std::isfinite(number)) {
        // A check box's keys are no display format: they go in as they are stored.
        const QString picture = c.column->checkBoxes() ? QString() : c.numberFormat;
        return check(worksheet_write_number(sheet_, at, col, number, format(picture, false)), error);
      }
    }
    // Whatever is not written as a date or number goes in as the grid's text for the cell.
    QString text = grid_.cellText(row, c.gridColumn);
    if (text.isEmpty()) text = cellToString(cell, c.type);  // check boxes show no text
    return writeText(at, col, text, nullptr, error);
  }

  bool hasFooter() const {
    for (const SheetColumn& c : columns_) {
      if (c.column->footerKind() == GridColumn::FooterKind::Sum) return true;
    }
    return false;
  }

  bool writeFooter(QString& error) {
    for (int i = 0; i < int(columns_.size()); ++i) {
      const GridColumn* column = columns_[size_t(i)].column;
      if (column->footerKind() != GridColumn::FooterKind::Sum) continue;
      const QString picture = column->footerDisplayFormat().trimmed();
      // A footer with a date picture gets no number format, only bold.
      const QString excel = isDateFormat(picture) ? QString() : excelNumberFormat(picture);
      const double sum = grid_.footerValue(column->footerFieldName());
      if (!check(worksheet_write_number(sheet_, lxw_row_t(sheetRow_), lxw_col_t(i), sum, format(excel, true)), error))
        return false;
    }
    ++sheetRow_;
    return true;
  }

  const DataGrid& grid_;
  RecordSet* rs_;
  lxw_workbook* workbook_;
  int rowsPerSheet_;
  std::vector<SheetColumn> columns_;
  QHash<QString, lxw_format*> formats_;
  lxw_format* titleFormat_ = nullptr;
  lxw_worksheet* sheet_ = nullptr;
  bool twoLevel_ = false;
  int titleRows_ = 1;
  int sheetRow_ = 0;
};

// Passed through UTF-16, so names outside ASCII reach the file system unchanged.
std::filesystem::path fsPath(const QString& path) {
  return std::filesystem::path(QDir::toNativeSeparators(path).toStdU16String());
}

// The mode the workbook ends with: that of the file it replaces, or else the mode any new
// file of the user gets (read and write for all, less the user's umask). The partial file
// was made private while it was being written.
std::filesystem::perms finalMode(const std::filesystem::path& target) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status existing = fs::status(target, ec);
  // An existing file's permission bits are kept, masked to the permission bits alone.
  if (!ec && fs::is_regular_file(existing)) return existing.permissions() & fs::perms::mask;
  fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                   fs::perms::group_write | fs::perms::others_read | fs::perms::others_write;
#ifdef Q_OS_UNIX
  // umask can only be read by setting it; it is put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // E.g. a umask of 022 turns rw-rw-rw- into rw-r--r--.
  mode &= ~fs::perms(mask);
#endif
  return mode;
}

}  // namespace

std::vector<int> exportedColumns(const DataGrid& grid) {
  std::vector<int> columns;
  const QHeaderView* header = grid.tableView()->horizontalHeader();
  for (int visual = 0; visual < grid.columnCount(); ++visual) {
    // logicalIndex gives -1 for a position the header does not know, and then the visual position
    // itself is used.
    const int logical = header->logicalIndex(visual) < 0 ? visual : header->logicalIndex(visual);
    const GridColumn* column = grid.column(logical);
    // Missing and hidden columns are left out; the rest come in screen order.
    if (column != nullptr && column->visible()) columns.push_back(logical);
  }
  return columns;
}

std::unique_ptr<ExportProgress> progressDialogFor(QWidget* window) {
  return std::make_unique<ProgressDialog>(window);
}

QString excelFileFilter() { return QStringLiteral("Excel表格(*.xlsx)"); }
QString excelProposedName() { return QStringLiteral("未命名"); }
QString excelExportFailedTitle() { return QStringLiteral("注意"); }
QString excelExportFailedText() {
  return QStringLiteral("保存文件发生异常,请检查是否有重名文件并且该文件没有被打开!");
}

QString excelFileName(const QString& chosen) {
  // A workbook under any other name (".xls" above all) is refused by spreadsheet programs.
  if (chosen.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) return chosen;
  // E.g. "Report.XLSX" stays as it is, while "Report.xls" becomes "Report.xls.xlsx".
  return chosen + QStringLiteral(".xlsx");
}

bool writeGridWorkbook(const DataGrid& grid, const QString& path, ExportProgress* progress,
                       QString* error, int rowsPerSheet) {
  QString reason;
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  const QFileInfo target(path);
  if (target.isDir()) return fail(QStringLiteral("a folder of that name exists"));
  if (isOpenDatabaseFile(path)) return fail(openDatabaseFileRefusal(path));

  // The workbook is written beside the target and takes its name only when complete.
  QTemporaryFile partial(target.absoluteDir().filePath(QStringLiteral(".export-XXXXXX.xlsx")));
  if (!partial.open()) return fail(partial.errorString());
  const QString partialName = partial.fileName();
  // Only the name is kept: the library opens the file itself, while the QTemporaryFile still
  // deletes it on return unless auto-removal is turned off.
  partial.close();

  lxw_workbook* workbook = workbook_new(partialName.toUtf8().constData());
  if (workbook == nullptr) return fail(QStringLiteral("cannot start the workbook"));
  WorkbookWriter writer(grid, workbook, rowsPerSheet);
  const bool written = writer.write(progress, reason);
  // The workbook is closed even when writing failed, so it is always freed; a write error is
  // reported ahead of a close error.
  const lxw_error closed = workbook_close(workbook);  // writes the file and frees the workbook
  if (!written) return fail(reason);
  if (closed != LXW_NO_ERROR) return fail(QString::fromUtf8(lxw_strerror(closed)));

  std::error_code ec;
  const std::filesystem::path finalPath = fsPath(target.absoluteFilePath());
  // The mode is set before the rename, so the target never appears with the temporary file's
  // private mode.
  std::filesystem::permissions(fsPath(partialName), finalMode(finalPath), ec);
  if (ec) return fail(QString::fromStdString(ec.message()));
  // Only with this rename does the target show the new workbook.
  std::filesystem::rename(fsPath(partialName), finalPath, ec);
  if (ec) return fail(QString::fromStdString(ec.message()));
  partial.setAutoRemove(false);  // it has become the target
  return true;
}

void logExcelExport(EngineContext& engine, const QString& formid, const QString& formname) {
  const QString id = formid.trimmed();
  // A form id that is an SQL number is bound as a number, any other as text.
  const QVariant idValue = isSqlNumber(id) ? QVariant(id.toLongLong()) : QVariant(id);
  engine.connection().execute(
      QStringLiteral(" insert into log_excelout  (formid,formname,usercode,username,event,eventtime ) "
                     "values(:formid,:formname,:usercode,:username,'导出xls',now)"),
      Params{{QStringLiteral("formid"), idValue},
             {QStringLiteral("formname"), formname},
             {QStringLiteral("usercode"), engine.curusercode()},
             {QStringLiteral("username"), engine.curusername()}});
}

bool excleOUT(EngineContext& engine, DataGrid& grid, const QString& formid, const QString& formname,
              ExportProgress* progress) {
  UserPort& port = engine.port();
  const QString chosen = port.chooseSaveFile(QStringLiteral("另存为"), excelFileFilter(), excelProposedName());
  if (chosen.isEmpty()) return false;
  const QString path = excelFileName(chosen);
  if (refuseDatabaseFile(port, path)) return false;
  // The dialog asked about the name chosen; a file under the completed name is asked about here.
  if (path != chosen && QFileInfo(path).isFile() &&
      !port.question(QFileInfo(path).fileName() + QStringLiteral(" 已存在。\n要替换它吗?")))
    return false;

  std::unique_ptr<ExportProgress> ownProgress;
  // Without a caller's progress, a dialog over the grid's window is made and owned here for this
  // call.
  if (progress == nullptr) {
    ownProgress = progressDialogFor(grid.window());
    progress = ownProgress.get();
  }
  // The failure reason is not passed on; the user sees only the general message.
  if (!writeGridWorkbook(grid, path, progress)) {
    port.warning(excelExportFailedText(), excelExportFailedTitle());
    return false;
  }
  try {
    // The log row is written only once the file is in place; a failed log is reported as a failed
    // export even though the workbook exists.
    logExcelExport(engine, formid, formname);
  } catch (const DbError&) {
    port.warning(excelExportFailedText(), excelExportFailedTitle());
    return false;
  }
  return true;
}

}  // namespace quorin
