#pragma once
// How a database backend fills a record set with a result: the fields first, then rows of
// cells, texts copied into the set's own store. The hot path of opening every dataset, so it
// hands out the row's cells to be written in place.
#include "platform/db/datasets/record_set.h"
#include "platform/db/db_error.h"

#include <string_view>

namespace quorin {

class RecordSetLoader {
 public:
  explicit RecordSetLoader(RecordSet& target) : rs_(target) {}
  // New fields; a sort or filter stays only when the fields keep their names. Rows cleared.
  void begin(std::vector<FieldDef> fields);
  Cell* newRow() { return rs_.appendStoredRow(); }
  Cell text(const char* p, size_t len) { return Cell::text(rs_.arena_.store(p, len), uint32_t(len)); }
  FieldDef& field(int i) { return rs_.fields_[size_t(i)]; }
  void reserve(size_t rows) { rs_.reserveRows(rows); }
  // Columns that were null in every row read as text; sort and filter applied; first row.
  void finish();
  // Leaves the set empty and closed, then throws DbError with the text.
  [[noreturn]] void fail(const DbError& error);

 private:
  RecordSet& rs_;
};

}  // namespace quorin
