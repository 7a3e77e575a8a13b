#pragma once
#include "platform/db/value.h"
#include <QString>

namespace quorin {

// How a client dataset writes a column back (the provider's four flags per field).
struct ProviderFlags {
  bool inUpdate = true;   // written by inserts and updates
  bool inWhere = false;   // locates the row in updates and deletes
  bool inKey = false;     // part of the key
  bool hidden = false;    // kept out of views (still written when inUpdate)
};

struct FieldDef {
  QString name;
  FieldType type = FieldType::Unknown;
  int size = 0;            // declared text size, 0 when unknown
  QString declType;        // the declared SQL type as the database reports it
  QString originTable;     // table the column comes from, empty for expressions
  QString originColumn;
  ProviderFlags flags;
  bool isFloat() const { return type == FieldType::Float; }
};

}  // namespace quorin
