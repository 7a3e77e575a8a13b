#pragma once
// The window a look-up window returns to: its dataset, its gfield rows and its grid, as the
// look-up request handed them over, held so that a caller closed in the meantime is noticed
// and receives nothing.
#include <QPointer>

namespace quorin {

class DataGrid;
class RecordSet;
class TemplateFrame;

class LookupCaller {
 public:
  // Takes callerdataset, callergfield and callergrid of the frame's request.
  void take(const TemplateFrame& frame);
  bool present() const { return !dataset_.isNull(); }
  explicit operator bool() const { return present(); }

  // Posts the row being edited in rows, then hands the picked row (or the rows picked in
  // grid) back by the frame's fK -> seekgroupid mapping; nothing when the caller has gone.
  void returnFrom(RecordSet& rows, DataGrid& grid, const TemplateFrame& frame) const;

 private:
  QPointer<RecordSet> dataset_;
  QPointer<RecordSet> gfield_;
  QPointer<DataGrid> grid_;
};

}  // namespace quorin
