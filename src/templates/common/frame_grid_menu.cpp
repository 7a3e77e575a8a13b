// The frame's grid pop-up menu (freeze, unfreeze, column switcher, layout manager) and the
// print drop-down's spreadsheet export, the same for every template: they act on the main
// grid of the window.
#include "engine/engine_context.h"
#include "platform/db/datasets/query.h"
#include "templates/common/excel_export.h"
#include "templates/common/grid_column_switcher.h"
#include "templates/common/grid_format_dialog.h"
#include "templates/common/grid_formats.h"
#include "templates/common/template_frame.h"

namespace quorin {

void TemplateFrame::FrosenClick() {
  if (mainGrid_) freezeLeftOfCurrent(*mainGrid_);
}

void TemplateFrame::FrosenFreeClick() {
  if (mainGrid_) unfreezeColumns(*mainGrid_);
}

void TemplateFrame::GridshowchangeClick() {
  if (!mainGrid_) return;
  Tgridcontrol dialog(engine(), mainGrid_, formid, formtype, gridheadflag, this);
  dialog.exec();
}

GridFormatTarget TemplateFrame::gridFormatTarget(DataGrid* grid, int headflag, RecordSet* gfield,
                                                 const GridColors& colors) const {
  GridFormatTarget target;
  target.grid = grid;
  target.formid = formid;
  target.formtype = formtype;
  target.headflag = headflag;
  target.gfield = gfield;
  target.colors = colors;
  return target;
}

void TemplateFrame::GridcontrolClick() {
  if (!mainGrid_) return;
  TGridFormat dialog(engine(), gridFormatTarget(mainGrid_, gridheadflag, nullptr, services_.colors), this);
  dialog.exec();
}

void TemplateFrame::excleOUTClick() {
  if (!mainGrid_) return;
  QString formname;
  if (data_gform->active() && !data_gform->isEmpty()) {
    const int col = data_gform->fieldIndex(QStringLiteral("formname"));
    if (col >= 0) formname = data_gform->text(data_gform->currentRow(), col);
  }
  excleOUT(engine(), *mainGrid_, QString::number(formid), formname);
}

}  // namespace quorin
