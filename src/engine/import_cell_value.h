#pragma once
// A sheet cell as the value of the field it goes into, judged as typing into the grid would:
// numbers for number fields, dates for date fields, 1 or 0 for check boxes, text no longer
// than the column holds. A reason instead when the cell cannot be that.
#include "engine/sheet_table.h"
#include "platform/db/datasets/field_def.h"

#include <QVariant>

namespace quorin {

struct ImportTarget {
  FieldType type = FieldType::Text;
  int size = 0;            // characters a text column holds; 0: no limit known
  bool checkBox = false;   // keys "1" and "0"
};

struct ImportValue {
  QVariant value;   // invalid when the cell is empty
  QString reason;   // not empty: the cell was refused
  bool ok() const { return reason.isEmpty(); }
};

ImportValue importValue(const SheetCell& cell, const ImportTarget& target);

}  // namespace quorin
