// Filling a record set from SQLite: the hot path of opening every dataset, so it reads
// columns straight into cells and texts straight into the arena.
#include "platform/db/datasets/record_set.h"

#include "platform/db/db_error.h"
#include "platform/db/datasets/filter_expression.h"

#include <sqlite3.h>

namespace quorin {

namespace {
int declaredSize(std::string_view decl) {
  auto open = decl.find('(');
  if (open == std::string_view::npos) return 0;
  int n = 0;
  for (size_t i = open + 1; i < decl.size() && decl[i] >= '0' && decl[i] <= '9'; ++i) n = n * 10 + (decl[i] - '0');
  return n;
}

FieldType typeOfValue(int sqliteType) {
  switch (sqliteType) {
    case SQLITE_INTEGER: return FieldType::Integer;
    case SQLITE_FLOAT: return FieldType::Float;
    case SQLITE_BLOB: return FieldType::Blob;
    case SQLITE_TEXT: return FieldType::Text;
    default: return FieldType::Unknown;
  }
}
}  // namespace

void RecordSet::loadFromStatement(sqlite3_stmt* st) {
  if (isEditing()) cancel();
  const int n = sqlite3_column_count(st);
  std::vector<FieldDef> defs(static_cast<size_t>(n));
  int undetermined = 0;
  for (int i = 0; i < n; ++i) {
    FieldDef& f = defs[size_t(i)];
    f.name = QString::fromUtf8(sqlite3_column_name(st, i));
    const char* decl = sqlite3_column_decltype(st, i);
    if (decl) {
      f.declType = QString::fromUtf8(decl);
      f.type = fieldTypeFromDecl(decl);
      f.size = declaredSize(decl);
    }
    // Debian's SQLite is built with column metadata: where a column comes from decides
    // whether a client dataset may write it back.
    if (const char* t = sqlite3_column_table_name(st, i)) f.originTable = QString::fromUtf8(t);
    if (const char* c = sqlite3_column_origin_name(st, i)) f.originColumn = QString::fromUtf8(c);
    if (f.type == FieldType::Unknown) ++undetermined;
  }
  // Keep a sort or filter only when the new fields still have its columns.
  bool sameShape = int(fields_.size()) == n;
  for (int i = 0; sameShape && i < n; ++i)
    sameShape = fields_[size_t(i)].name.compare(defs[size_t(i)].name, Qt::CaseInsensitive) == 0;
  if (!sameShape) {
    sortKeys_.clear();
    indexFields_.clear();
    filterExpr_.reset();
    filtered_ = false;
    filterText_.clear();
  }
  setFields(std::move(defs));
  beginLoad();

  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    Cell* row = appendStoredRow();
    for (int i = 0; i < n; ++i) {
      int t = sqlite3_column_type(st, i);
      switch (t) {
        case SQLITE_INTEGER: row[i] = Cell::integer(sqlite3_column_int64(st, i)); break;
        case SQLITE_FLOAT: row[i] = Cell::real(sqlite3_column_double(st, i)); break;
        case SQLITE_NULL: break;
        default: {
          const char* p = t == SQLITE_TEXT ? reinterpret_cast<const char*>(sqlite3_column_text(st, i))
                                           : static_cast<const char*>(sqlite3_column_blob(st, i));
          int len = sqlite3_column_bytes(st, i);
          row[i] = Cell::text(arena_.store(p, size_t(len)), uint32_t(len));
        }
      }
      if (undetermined > 0 && t != SQLITE_NULL && fields_[size_t(i)].type == FieldType::Unknown) {
        fields_[size_t(i)].type = typeOfValue(t);
        --undetermined;
      }
    }
  }
  if (rc != SQLITE_DONE) {
    QString text = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(st)));
    beginLoad();
    state_ = State::Inactive;
    throw DbError(text);
  }
  // Columns that were null in every row read as text.
  for (auto& f : fields_)
    if (f.type == FieldType::Unknown) f.type = FieldType::Text;
  endLoad();
}

}  // namespace quorin
