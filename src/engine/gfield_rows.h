#pragma once
// Reading the rows of a form's gfield dataset by column name, whatever filter its template
// has set on it and without moving its cursor. The shared routines select the rows they need
// themselves instead of filtering the template's dataset.
#include <QString>

namespace quorin {

class RecordSet;

class GfieldRows {
 public:
  explicit GfieldRows(RecordSet& gfield);  // lifts the filter for the object's lifetime
  ~GfieldRows();
  GfieldRows(const GfieldRows&) = delete;
  GfieldRows& operator=(const GfieldRows&) = delete;

  int count() const;
  // Column found by name ignoring case; -1 when the dataset has no such column.
  int column(const QString& name) const;
  QString text(int row, int column) const;      // "" for an absent column
  qint64 integer(int row, int column) const;    // 0 for an absent column or a non-number
  bool flag(int row, int column) const { return integer(row, column) == 1; }
  // The first row with this fieldid (ignoring case) and headflag, or -1.
  int find(const QString& fieldid, int headflag) const;

 private:
  RecordSet& rs_;
  bool wasFiltered_;
  int bookmark_ = -1;
  int fieldidCol_, headflagCol_;
};

}  // namespace quorin
