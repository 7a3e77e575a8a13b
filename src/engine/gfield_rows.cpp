/*
 * Gives the shared routines a filter-free view of gfield: the constructor lifts any filter and
 * remembers the current row, the accessors read cells by row and column index, and the destructor
 * restores the filter and that row.
 */
#include "engine/gfield_rows.h"

#include "platform/db/datasets/record_set.h"

namespace quorin {

GfieldRows::GfieldRows(RecordSet& gfield) : rs_(gfield), wasFiltered_(gfield.filtered()) {
  if (wasFiltered_) {
    // An empty filtered dataset has no row to mark; bookmark_ stays -1 and the destructor moves
    // nowhere.
    if (!rs_.isEmpty()) bookmark_ = rs_.bookmark();
    rs_.setFiltered(false);
  }
  fieldidCol_ = column(QStringLiteral("fieldid"));
  headflagCol_ = column(QStringLiteral("headflag"));
}

GfieldRows::~GfieldRows() {
  if (!wasFiltered_) return;
  rs_.setFiltered(true);
  if (bookmark_ >= 0 && rs_.bookmarkValid(bookmark_)) rs_.gotoBookmark(bookmark_);
}

int GfieldRows::count() const { return rs_.active() ? rs_.recordCount() : 0; }

int GfieldRows::column(const QString& name) const { return rs_.fieldIndex(name); }

QString GfieldRows::text(int row, int col) const {
  return col < 0 ? QString() : rs_.text(row, col);
}

qint64 GfieldRows::integer(int row, int col) const {
  return col < 0 ? 0 : cellToInt(rs_.cell(row, col));
}

int GfieldRows::find(const QString& fieldid, int headflag) const {
  const int n = count();
  for (int row = 0; row < n; ++row) {
    if (integer(row, headflagCol_) == headflag &&
        text(row, fieldidCol_).compare(fieldid, Qt::CaseInsensitive) == 0)
      return row;
  }
  return -1;
}

}  // namespace quorin
