/*
 * Runs one spreadsheet import. Choosing a file fills the sheet box. Loading a sheet reads it, asks
 * the ListImport for a plan, and redraws the mapping, preview and error tables from sheet_, plan_
 * and result_. Each mapping box writes back through setColumnField, which keeps every field on one
 * column at most. runImport hands sheet_, plan_ and the accepted-only choice to the import under a
 * progress dialog that can be cancelled. filling_ is raised while the code itself changes a combo
 * box, so the signals that change emits neither reload the sheet nor remap a column.
 */
#include "templates/common/import_dialog.h"

#include "engine/engine_context.h"
#include "engine/sheet_table.h"
#include "platform/db/db_error.h"
#include "templates/common/excel_export.h"
#include "templates/common/import_error_book.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quorin {

namespace {

// Caption of the first entry of every mapping box. Its data is an empty field id, which
// setColumnField takes as skipping the column.
const QString kSkip = QStringLiteral("（不导入）");

QString spreadsheetFilter() { return QStringLiteral("表格文件(*.xlsx *.csv);;Excel表格(*.xlsx);;CSV文件(*.csv)"); }

// The progress dialog of a long import; its cancel stops the import with nothing written.
class ProgressWithCancel : public ImportProgress {
 public:
  explicit ProgressWithCancel(QWidget* parent) : dialog_(QStringLiteral("正在导入……"), QStringLiteral("取消"), 0, 1, parent) {
    dialog_.setWindowModality(Qt::WindowModal);
    // A run that ends within 800 ms never shows the dialog.
    dialog_.setMinimumDuration(800);
    // Without auto-reset, reaching the maximum does not reset the dialog, since a reset would also
    // clear the cancel flag. A cancel pressed on the last row is therefore still reported.
    dialog_.setAutoReset(false);
  }
  bool proceed(int done, int rows) override {
    // The maximum is at least 1, so an empty sheet still gets a range. For example, rows 0 gives
    // maximum 1, and done is clamped to it. Returning false tells the import to stop.
    dialog_.setMaximum(qMax(rows, 1));
    dialog_.setValue(qMin(done, dialog_.maximum()));  // a modal dialog handles the pending events here
    return !dialog_.wasCanceled();
  }

 private:
  QProgressDialog dialog_;
};

// A read-only table without row numbers whose last column stretches. The preview turns the
// stretching off again after the call.
QTableWidget* makeTable(QWidget* parent, const QString& name, const QStringList& titles) {
  auto* t = new QTableWidget(parent);
  t->setObjectName(name);
  t->setColumnCount(int(titles.size()));
  t->setHorizontalHeaderLabels(titles);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->verticalHeader()->setVisible(false);
  t->horizontalHeader()->setStretchLastSection(true);
  return t;
}

}  // namespace

// Delegates to the main constructor with a ListImport built for the form.
ImportDialog::ImportDialog(EngineContext& engine, int formid, QWidget* parent)
    : ImportDialog(engine, std::make_unique<ListImport>(engine, formid), parent) {}

// Lays out the file row, the mapping and preview tables side by side (stretch 2 to 3), the
// accepted-only box, the errors box and the buttons.
ImportDialog::ImportDialog(EngineContext& engine, std::unique_ptr<ListImport> import, QWidget* parent)
    : QDialog(parent), engine_(engine), import_(std::move(import)) {
  setObjectName(QStringLiteral("ImportDialog"));
  setWindowTitle(QStringLiteral("导入 - ") + import_->formName());
  resize(820, 620);
  auto* layout = new QVBoxLayout(this);

  auto* fileRow = new QHBoxLayout;
  fileLabel_ = new QLabel(QStringLiteral("请选择要导入的表格文件"), this);
  fileLabel_->setObjectName(QStringLiteral("fileLabel"));
  auto* chooseButton = new QPushButton(QStringLiteral("选择文件…"), this);
  chooseButton->setObjectName(QStringLiteral("chooseFile"));
  sheetBox_ = new QComboBox(this);
  sheetBox_->setObjectName(QStringLiteral("sheetBox"));
  sheetBox_->setMinimumWidth(140);
  fileRow->addWidget(fileLabel_, 1);
  fileRow->addWidget(chooseButton);
  fileRow->addWidget(new QLabel(QStringLiteral("工作表"), this));
  fileRow->addWidget(sheetBox_);
  layout->addLayout(fileRow);

  auto* tables = new QHBoxLayout;
  auto* mappingBox = new QGroupBox(QStringLiteral("列对应"), this);
  auto* mappingLayout = new QVBoxLayout(mappingBox);
  mapping_ = makeTable(mappingBox, QStringLiteral("mapping"), {QStringLiteral("表格列"), QStringLiteral("导入到字段")});
  mappingLayout->addWidget(mapping_);
  auto* previewBox = new QGroupBox(QStringLiteral("前%1行").arg(kPreviewRows), this);
  auto* previewLayout = new QVBoxLayout(previewBox);
  preview_ = makeTable(previewBox, QStringLiteral("preview"), {});
  preview_->horizontalHeader()->setStretchLastSection(false);
  previewLayout->addWidget(preview_);
  tables->addWidget(mappingBox, 2);
  tables->addWidget(previewBox, 3);
  layout->addLayout(tables, 3);

  acceptedOnly_ = new QCheckBox(QStringLiteral("只导入通过检查的行（有错误的行不导入）"), this);
  acceptedOnly_->setObjectName(QStringLiteral("acceptedOnly"));
  layout->addWidget(acceptedOnly_);

  auto* errorsBox = new QGroupBox(QStringLiteral("错误"), this);
  auto* errorsLayout = new QVBoxLayout(errorsBox);
  summary_ = new QLabel(errorsBox);
  summary_->setObjectName(QStringLiteral("summary"));
  errors_ = makeTable(errorsBox, QStringLiteral("errors"), {QStringLiteral("行"), QStringLiteral("列"), QStringLiteral("原因")});
  saveErrors_ = new QPushButton(QStringLiteral("保存错误清单…"), errorsBox);
  saveErrors_->setObjectName(QStringLiteral("saveErrors"));
  saveErrors_->setEnabled(false);
  errorsLayout->addWidget(summary_);
  errorsLayout->addWidget(errors_);
  errorsLayout->addWidget(saveErrors_, 0, Qt::AlignLeft);
  layout->addWidget(errorsBox, 2);

  auto* buttons = new QDialogButtonBox(this);
  importButton_ = buttons->addButton(QStringLiteral("导入"), QDialogButtonBox::AcceptRole);
  importButton_->setObjectName(QStringLiteral("importButton"));
  // Stays disabled until showPlan or setColumnField finds at least one mapped column.
  importButton_->setEnabled(false);
  QPushButton* close = buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
  close->setObjectName(QStringLiteral("closeButton"));
  layout->addWidget(buttons);

  connect(chooseButton, &QPushButton::clicked, this, [this] { chooseFile(); });
  // openFile clears and refills this box, which emits currentTextChanged. filling_ drops those
  // emissions so the sheet is loaded once, explicitly.
  connect(sheetBox_, &QComboBox::currentTextChanged, this, [this](const QString& name) {
    if (!filling_) loadSheet(name);
  });
  // The button box's accepted signal is not connected to the dialog. The dialog closes only when
  // runImport calls accept after a clean run.
  connect(importButton_, &QPushButton::clicked, this, [this] { runImport(); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(saveErrors_, &QPushButton::clicked, this, [this] { saveErrorsClicked(); });
}

ImportDialog::~ImportDialog() = default;

void ImportDialog::chooseFile() {
  const QString path = engine_.port().chooseOpenFile(QStringLiteral("选择要导入的表格"), spreadsheetFilter());
  // A cancelled chooser returns an empty path, and nothing changes.
  if (!path.isEmpty()) openFile(path);
}

bool ImportDialog::openFile(const QString& path) {
  QString error;
  const QStringList names = spreadsheetSheetNames(path, &error);
  // With no sheet names, the warning shows the reader's reason, or a generic text when it gave
  // none. path_ and the widgets keep the previous file.
  if (names.isEmpty()) {
    engine_.port().warning(error.isEmpty() ? QStringLiteral("文件中没有工作表") : error);
    return false;
  }
  path_ = path;
  fileLabel_->setText(QFileInfo(path).fileName());
  filling_ = true;
  sheetBox_->clear();
  sheetBox_->addItems(names);
  filling_ = false;
  // Loaded by hand because the refill above emitted no load.
  loadSheet(names.first());
  // True only when the first sheet was read. A failed read has already warned in loadSheet.
  return sheet_.has_value();
}

bool ImportDialog::chooseSheet(const QString& name) {
  const int i = sheetBox_->findText(name);
  if (i < 0) return false;
  // Re-selecting the current index emits no signal, so that case loads directly. Any other index
  // loads through currentTextChanged.
  if (i == sheetBox_->currentIndex()) loadSheet(name);
  else sheetBox_->setCurrentIndex(i);
  // True only when a sheet of this name ended up loaded.
  return sheet_ && sheet_->name == name;
}

void ImportDialog::loadSheet(const QString& name) {
  QString error;
  sheet_ = readSpreadsheet(path_, name, &error);
  // A new sheet discards the previous run's result, so the errors table and summary empty.
  result_ = {};
  if (!sheet_) {
    engine_.port().warning(error);
    // After a failed read the plan is empty, which leaves the mapping and preview empty and the
    // import button disabled.
    plan_ = {};
  } else {
    plan_ = import_->plan(*sheet_);
  }
  showPlan();
  showPreview();
  showErrors();
}

void ImportDialog::showPlan() {
  filling_ = true;
  mapping_->setRowCount(int(plan_.columns.size()));
  for (int i = 0; i < int(plan_.columns.size()); ++i) {
    const ImportColumn& c = plan_.columns[size_t(i)];
    mapping_->setItem(i, 0, new QTableWidgetItem(c.title));
    auto* box = new QComboBox(mapping_);
    box->addItem(kSkip, QString());
    for (const ImportField& f : import_->fields())
      box->addItem(f.caption == f.fieldid ? f.fieldid : f.caption + QStringLiteral(" (") + f.fieldid + u')', f.fieldid);
    // findData gives -1 when the planned field is not offered, and qMax turns that into the skip
    // entry.
    box->setCurrentIndex(qMax(0, box->findData(c.fieldid)));
    const int column = c.sheetColumn;
    // Captures the sheet column, not the table row, because setColumnField looks columns up by
    // sheetColumn.
    connect(box, &QComboBox::currentIndexChanged, this, [this, box, column] {
      if (!filling_) setColumnField(column, box->currentData().toString());
    });
    mapping_->setCellWidget(i, 1, box);
  }
  mapping_->resizeColumnToContents(0);
  filling_ = false;
  importButton_->setEnabled(plan_.mappedCount() > 0);
}

// Example: column 3 holds qty and the user picks qty for column 5. Column 5 takes qty, then the
// recursive call sets column 3 to skip and updates its box. That call passes an empty field id, so
// it cannot recurse again.
void ImportDialog::setColumnField(int sheetColumn, const QString& fieldid) {
  for (size_t i = 0; i < plan_.columns.size(); ++i) {
    ImportColumn& c = plan_.columns[i];
    if (c.sheetColumn == sheetColumn) {
      c.fieldid = fieldid;
      if (auto* box = qobject_cast<QComboBox*>(mapping_->cellWidget(int(i), 1))) {
        // Keeps the box's own index change from calling back into setColumnField.
        filling_ = true;
        box->setCurrentIndex(qMax(0, box->findData(fieldid)));
        filling_ = false;
      }
    } else if (!fieldid.isEmpty() && c.fieldid.compare(fieldid, Qt::CaseInsensitive) == 0) {
      // A field takes one column: the one it had before is skipped now.
      setColumnField(c.sheetColumn, QString());
    }
  }
  importButton_->setEnabled(plan_.mappedCount() > 0);
}

void ImportDialog::showPreview() {
  // clear() removes the items and header labels, and the counts are then reset, so a failed read
  // leaves a blank table.
  preview_->clear();
  preview_->setRowCount(0);
  preview_->setColumnCount(0);
  if (!sheet_) return;
  QStringList titles;
  for (const ImportColumn& c : plan_.columns) titles << c.title;
  preview_->setColumnCount(int(titles.size()));
  preview_->setHorizontalHeaderLabels(titles);
  const int first = plan_.titleRows;
  // Data starts after plan_.titleRows. With 25 rows and 1 title row, 10 rows are shown; with 4
  // rows, 3; with only the title, 0.
  const int rows = qMin(kPreviewRows, qMax(0, int(sheet_->rows.size()) - first));
  preview_->setRowCount(rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < int(plan_.columns.size()); ++c)
      preview_->setItem(r, c, new QTableWidgetItem(sheet_->cell(first + r, plan_.columns[size_t(c)].sheetColumn).text));
  preview_->resizeColumnsToContents();
}

void ImportDialog::showErrors() {
  const std::vector<ImportError>& errors = result_.errors;
  errors_->setRowCount(int(errors.size()));
  for (int i = 0; i < int(errors.size()); ++i) {
    const ImportError& e = errors[size_t(i)];
    // A row of 0 or less, as in a database error, is shown blank.
    errors_->setItem(i, 0, new QTableWidgetItem(e.row > 0 ? QString::number(e.row) : QString()));
    errors_->setItem(i, 1, new QTableWidgetItem(e.column));
    errors_->setItem(i, 2, new QTableWidgetItem(e.reason));
  }
  errors_->resizeColumnToContents(0);
  errors_->resizeColumnToContents(1);
  saveErrors_->setEnabled(!errors.empty());
  // Checked in order: cancelled, then nothing run and no errors, then some rows written, then
  // nothing written. Example: 12 rows with 9 written reads 9 imported and 3 with errors.
  if (result_.cancelled) summary_->setText(QStringLiteral("导入已取消，没有写入任何行。"));
  else if (result_.rows == 0 && errors.empty()) summary_->clear();
  else if (result_.written > 0)
    summary_->setText(QStringLiteral("已导入 %1 行，%2 行有错误没有导入。").arg(result_.written).arg(result_.rows - result_.written));
  else
    summary_->setText(QStringLiteral("%1 行中有 %2 个错误，没有写入任何行。").arg(result_.rows).arg(errors.size()));
}

ImportResult ImportDialog::runImport() {
  // With no sheet, returns the previous result untouched.
  if (!sheet_) return result_;
  ProgressWithCancel progress(this);
  try {
    result_ = import_->run(*sheet_, plan_, ImportOptions{acceptedOnly_->isChecked(), &progress});
  } catch (const DbError& e) {
    result_ = {};
    result_.errors.push_back({0, QString(), e.text()});
  }
  showErrors();
  // Only a run that wrote rows with no errors closes the dialog. Any error keeps it open with the
  // result shown. The message depends on whether the rows went into a dataset that is saved later.
  if (result_.written > 0 && result_.errors.empty()) {
    engine_.port().message(import_->intoDataset() ? QStringLiteral("已加入 %1 行，保存后写入数据库。").arg(result_.written)
                                                  : QStringLiteral("已导入 %1 行。").arg(result_.written));
    accept();
  }
  return result_;
}

bool ImportDialog::saveErrors(const QString& path) {
  QString error;
  // On failure, the writer's reason is shown to the user as a warning.
  if (writeImportErrors(result_.errors, path, &error)) return true;
  engine_.port().warning(error);
  return false;
}

void ImportDialog::saveErrorsClicked() {
  const QString chosen = engine_.port().chooseSaveFile(QStringLiteral("保存错误清单"), excelFileFilter(),
                                                       QStringLiteral("导入错误.xlsx"));
  if (chosen.isEmpty()) return;
  // The chosen name passes through excelFileName before the workbook is written.
  saveErrors(excelFileName(chosen));
}

}  // namespace quorin
