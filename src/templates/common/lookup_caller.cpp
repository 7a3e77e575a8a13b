/*
 * Keeps the look-up caller's dataset, gfield rows and grid as guarded pointers and hands the
 * picked row back through returnClick. returnFrom posts any pending edit first and returns nothing
 * once the caller's dataset is gone.
 */
#include "templates/common/lookup_caller.h"

#include "platform/db/datasets/record_set.h"
#include "platform/ui/data_grid.h"
#include "templates/common/return_click.h"
#include "templates/common/template_frame.h"

namespace quorin {

void LookupCaller::take(const TemplateFrame& frame) {
  dataset_ = frame.callerdataset;
  gfield_ = frame.callergfield;
  // A look-up or link hands over the calling template's DataGrid.
  grid_ = static_cast<DataGrid*>(frame.callergrid);
}

void LookupCaller::returnFrom(RecordSet& rows, DataGrid& grid, const TemplateFrame& frame) const {
  if (rows.isEditing()) rows.post();
  if (!dataset_) return;
  returnClick(rows, dataset_.data(), grid, frame.request.fklist, frame.request.seeklist, gfield_.data(),
              frame.frombutton, grid_.data());
}

}  // namespace quorin
