#pragma once
// 导入: the dialog that brings a spreadsheet (.xlsx or .csv) into a list. It shows which sheet
// column goes into which field (the user may change that or skip a column) and the first
// rows, lets the user pick the sheet, runs the import with a progress dialog whose cancel
// writes nothing, and lists the errors by row, column and reason (savable as a workbook).
// The import itself is the engine's (engine/list_import.h): the same rules as typing.
#include "engine/list_import.h"

#include <QDialog>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace quorin {

class EngineContext;

class ImportDialog : public QDialog {
  Q_OBJECT
 public:
  // Into the form's table; DbError when the form has no table to import into.
  ImportDialog(EngineContext& engine, int formid, QWidget* parent = nullptr);
  // Into what the import is set up for (a window's detail copy).
  ImportDialog(EngineContext& engine, std::unique_ptr<ListImport> import, QWidget* parent = nullptr);
  ~ImportDialog() override;

  // Reads the file (its first sheet); false after telling the user why.
  bool openFile(const QString& path);
  bool chooseSheet(const QString& name);
  // The field a sheet column goes into; empty skips it.
  void setColumnField(int sheetColumn, const QString& fieldid);
  const ImportPlan& plan() const { return plan_; }
  // Runs the import; the result stays shown. Rows written close the dialog as accepted.
  ImportResult runImport();
  const ImportResult& lastResult() const { return result_; }
  bool saveErrors(const QString& path);

  static constexpr int kPreviewRows = 10;

 private:
  void chooseFile();
  void loadSheet(const QString& name);
  void showPlan();
  void showPreview();
  void showErrors();
  void saveErrorsClicked();

  EngineContext& engine_;
  std::unique_ptr<ListImport> import_;
  QString path_;
  std::optional<SheetTable> sheet_;
  ImportPlan plan_;
  ImportResult result_;
  bool filling_ = false;

  QLabel* fileLabel_;
  QComboBox* sheetBox_;
  QTableWidget* mapping_;
  QTableWidget* preview_;
  QCheckBox* acceptedOnly_;
  QLabel* summary_;
  QTableWidget* errors_;
  QPushButton* saveErrors_;
  QPushButton* importButton_;
};

}  // namespace quorin
