#pragma once
// Importing a sheet into a list (form type 1): every row goes through the rules of a row
// typed into the list's grid — a new row id from the counter, the initial values, the typed
// values judged by type and length, look-ups that must find their row (and copy its fields),
// the formulas of the changed fields, the required fields — and the rows are written in one
// transaction, where the database's own rules (unique codes, its checks) refuse what they
// refuse, as on a save.
//
// Nothing is written unless every row passes, or, when asked, only the rows that pass. A
// fault anywhere (a refused row, a database error, a cancel) rolls the whole transaction
// back, the counters drawn with it. Errors name the sheet row (1-based, as the spreadsheet
// numbers it), the column's title and the reason.
#include "engine/import_columns.h"

#include <QString>
#include <memory>
#include <vector>

namespace quorin {

class EngineContext;
class RecordSet;

struct ImportError {
  int row = 0;      // sheet row, 1-based; 0 for the file as a whole
  QString column;   // the column's title; empty for the row as a whole
  QString reason;
};

// Told how far the import has come; returning false cancels it (nothing is written).
class ImportProgress {
 public:
  virtual ~ImportProgress() = default;
  virtual bool proceed(int rowsDone, int rows) = 0;
};

struct ImportOptions {
  bool acceptedOnly = false;          // write the rows that pass even when others do not
  ImportProgress* progress = nullptr;
};

struct ImportResult {
  int rows = 0;        // data rows of the sheet (empty rows are none)
  int accepted = 0;    // rows that passed every rule
  int written = 0;     // rows in the database now
  bool cancelled = false;
  std::vector<ImportError> errors;  // by row
};

class ListImport {
 public:
  // Reads the form's table and fields; DbError when the form has no table.
  ListImport(EngineContext& ctx, int formid);
  // Into a window's detail copy (the detail grid of a header-and-detail or document window)
  // instead of a table: the rows are appended to `rows`, whose own hooks give each new row
  // its id, link values and initial values and run its formulas, as for a row added in the
  // grid; look-ups, types and required fields are judged here, by the gfield rows with the
  // headflag. Nothing is written: the rows wait for the window's 保存. Rows that fail are not
  // added, and when any fails (unless acceptedOnly) none is.
  ListImport(EngineContext& ctx, RecordSet& gfield, int headflag, RecordSet& rows, const QString& name);
  ~ListImport();

  bool intoDataset() const { return dataset_ != nullptr; }
  const QString& table() const { return table_; }
  const QString& formName() const { return formname_; }
  // The fields a column can go into: the list's fields in grid order, then the table's other columns.
  const std::vector<ImportField>& fields() const { return fields_; }
  ImportPlan plan(const SheetTable& sheet) const { return planImport(sheet, fields_); }

  // Validates and writes the sheet's rows under the plan. Database errors other than a
  // refused row raise DbError after the rollback.
  ImportResult run(const SheetTable& sheet, const ImportPlan& plan, const ImportOptions& options = {});

 private:
  class Run;
  void readFields(RecordSet& columns);

  EngineContext& ctx_;
  QString table_, formname_;
  std::unique_ptr<RecordSet> ownGfield_;
  RecordSet* gfield_ = nullptr;
  int headflag_ = 0;
  RecordSet* dataset_ = nullptr;  // the window's copy rows go into; null: the table
  std::vector<ImportField> fields_;
};

// One line per error for a terminal: "row<TAB>column<TAB>reason".
QString importErrorLine(const ImportError& error);

}  // namespace quorin
