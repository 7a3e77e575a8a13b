#pragma once
// The errors of an import saved as a workbook: one row per error with the sheet's row, the
// column and the reason, so the user can mend the sheet beside it.
#include "engine/list_import.h"

#include <QString>
#include <vector>

namespace quorin {

// False with a reason when the workbook cannot be written.
bool writeImportErrors(const std::vector<ImportError>& errors, const QString& path, QString* error = nullptr);

}  // namespace quorin
