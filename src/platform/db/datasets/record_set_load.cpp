// Filling a record set from a database result: the shape handling every backend shares.
#include "platform/db/datasets/record_set_loader.h"

#include "platform/db/datasets/filter_expression.h"
#include "platform/db/db_error.h"
#include "platform/db/statement.h"

namespace quorin {

void RecordSet::loadFromStatement(Statement& st) { st.loadInto(*this); }

void RecordSetLoader::begin(std::vector<FieldDef> defs) {
  RecordSet& rs = rs_;
  if (rs.isEditing()) rs.cancel();
  const size_t n = defs.size();
  // Keep a sort or filter only when the new fields still have its columns.
  bool sameShape = rs.fields_.size() == n;
  for (size_t i = 0; sameShape && i < n; ++i)
    sameShape = rs.fields_[i].name.compare(defs[i].name, Qt::CaseInsensitive) == 0;
  if (!sameShape) {
    rs.sortKeys_.clear();
    rs.indexFields_.clear();
    rs.filterExpr_.reset();
    rs.filtered_ = false;
    rs.filterText_.clear();
  }
  rs.setFields(std::move(defs));
  rs.beginLoad();
}

void RecordSetLoader::finish() {
  for (auto& f : rs_.fields_)
    if (f.type == FieldType::Unknown) f.type = FieldType::Text;
  rs_.endLoad();
}

void RecordSetLoader::fail(const DbError& error) {
  rs_.beginLoad();
  rs_.state_ = RecordSet::State::Inactive;
  throw error;
}

}  // namespace quorin
