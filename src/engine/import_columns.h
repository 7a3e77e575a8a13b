#pragma once
// Which column of a sheet goes into which field of a list: matched by the grid's caption
// ("组|标题" over two title rows as the spreadsheet export writes them) or by the field name,
// letter case and blanks aside. The user may change the plan before importing.
#include "engine/sheet_table.h"

#include <QString>
#include <vector>

namespace quorin {

struct ImportField {
  QString fieldid;
  QString caption;  // gfield.fieldname; the field name for a column without a gfield row
};

struct ImportColumn {
  int sheetColumn = -1;
  QString title;    // as the sheet shows it ("组|标题" for two title rows); the letter when empty
  QString fieldid;  // empty: the column is skipped
};

struct ImportPlan {
  int titleRows = 1;  // rows above the data
  std::vector<ImportColumn> columns;
  int mappedCount() const;
};

// The field a title names among the fields, or empty: the caption first, then the field
// name, then the caption's own part under a group ("数量" for "入库|数量") when only one has it.
QString fieldForTitle(const QString& title, const std::vector<ImportField>& fields);

// The plan for a sheet: one or two title rows, whichever names more fields; each field
// taken by its first column only.
ImportPlan planImport(const SheetTable& sheet, const std::vector<ImportField>& fields);

}  // namespace quorin
