// HeadDetailFrame: what the user does — header and grid look-ups, the return of a look-up
// window, links, the query, and the header checks of the grid and print menus.
#include "templates/common/head_detail_frame.h"

#include "engine/button_click.h"
#include "engine/engine_context.h"
#include "engine/field_rules.h"
#include "engine/header_record.h"
#include "engine/link_follower.h"
#include "engine/shell_port.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"
#include "templates/common/header_panel.h"
#include "templates/common/query_panel.h"
#include "templates/common/quiet_hooks.h"

#include <QAction>
#include <QTableView>

namespace quorin {

namespace {
// The single message shown by the grid menus, the print menus and print design when a header link
// field is empty.
const QString kIncompleteSave = QStringLiteral("主表录入数据不完整,不能保存");
}

// Each handler runs inside guarded, so an error from a look-up reaches the frame's own handling
// and not the signal that fired it. Panel3 and dbg1 must already be built, since both are
// dereferenced here.
void HeadDetailFrame::wireEvents() {
  Panel3->HDpop = [this](const QString& fieldid) { guarded([&] { HDpop(fieldid); }); };
  Panel3->HDKeyDown = [this](const QString& fieldid) { guarded([&] { HDKeyDown(fieldid); }); };
  // Header values can always be typed, even on a query-only form.
  Panel3->HDKeyPress = [](const QString&, QKeyEvent*) { return false; };
  // The grid's ellipsis arrives as a column index. dbg1EditButtonClick turns it into the field id.
  connect(dbg1, &DataGrid::editButtonClicked, this, [this](int column) {
    guarded([&] { dbg1EditButtonClick(column); });
  });
  connect(dbg1, &DataGrid::operationFailed, this, [this](const QString& text) { port().error(text); });
}

// Pending typing is completed first, so a queued header change still runs client_HDChange before
// the link fields are checked.
bool HeadDetailFrame::headerComplete(const QString& message) {
  // A value still being typed counts: the button was pressed with it in the box.
  Panel3->completeTyping();
  if (linkFieldsFilled(*client_hdtable, datalinkfields)) return true;
  port().message(message);
  return false;
}

// Level 0 is the header and level 1 is the detail, with structure 2 for header plus detail. An
// empty field id returns without any look-up.
void HeadDetailFrame::lookUp(const QString& fieldid, bool fromButton, int level) {
  if (fieldid.isEmpty()) return;
  CallerDatasets caller;
  caller.master = client_hdtable;
  caller.detail = client_dttable;
  caller.structure = 2;
  caller.level = level;
  // Header fields can always be looked up; detail fields follow the form.
  ButtonClick(engine(), caller, formid, fieldid, *data_gfield, level == 0 ? true : editable, fromButton,
              level == 0 ? nullptr : static_cast<void*>(lookUpGrid()), &freeText_);
}

void HeadDetailFrame::HDpop(const QString& fieldid) {
  // Whether the header is posted first depends on the template's headerEvents.
  if (headerEvents.postBeforePop && client_hdtable->isEditing()) client_hdtable->post();
  // The header fields that depend on this one (level 0) are cleared before the look-up fills new
  // values.
  emptyrefdata(client_hdtable, client_dttable, nullptr, 2, *data_gfield, fieldid, 0);
  lookUp(fieldid, true, 0);
}

void HeadDetailFrame::HDKeyDown(const QString& fieldid) {
  // Enter always posts the header first, unlike the ellipsis, whose post depends on the template.
  if (client_hdtable->isEditing()) client_hdtable->post();
  // A look-up given up later must not leave the old dependent values beside a new code.
  if (headerEvents.clearOnEnter) emptyrefdata(client_hdtable, client_dttable, nullptr, 2, *data_gfield, fieldid, 0);
  lookUp(fieldid, false, 0);
}

void HeadDetailFrame::dbg1EditButtonClick(int column) {
  const GridColumn* c = dbg1->column(column);
  if (c == nullptr) return;
  const QString fieldid = c->fieldName();
  // Dependent detail values are cleared only when the detail can be edited and has a current row.
  // QuietHooks keeps the detail's field hooks from firing during the clearing.
  if (editable && client_dttable->active() && !client_dttable->isEmpty()) {
    QuietHooks quiet(loaded);
    emptyrefdata(client_hdtable, client_dttable, nullptr, 2, *data_gfield, fieldid, 1);
  }
  lookUp(fieldid, true, 1);
}

void HeadDetailFrame::dbg1DblClick() {
  if (BT_return->isVisible()) BT_returnClick();
}

bool HeadDetailFrame::autoReturnDue() const {
  // True only with exactly one detail row, the return button shown, a look-up not opened by
  // ellipsis (frombutton false) and a caller to return to.
  return client_dttable->recordCount() == 1 && BT_return->isVisible() && !frombutton && caller_;
}

// done stays false when guarded caught an error. BT_returnClick then keeps the window open.
bool HeadDetailFrame::returnPicked() {
  bool done = false;
  guarded([&] {
    caller_.returnFrom(*client_dttable, *dbg1, *this);
    done = true;
  });
  return done;
}

void HeadDetailFrame::BT_returnClick() {
  // The visibility is checked here too, so any caller does nothing while the button is hidden.
  if (!BT_return->isVisible()) return;
  if (returnPicked()) close();
}

void HeadDetailFrame::BT_findClick() {
  // The query panel runs only with every header link field filled.
  if (!headerComplete(QStringLiteral("主表录入数据不完整,不能查询"))) return;
  Panelquery->BT_findClick();
}

void HeadDetailFrame::BT_printClick() {
  // Without a shell port, the print button does nothing.
  if (services().shell != nullptr) services().shell->showDiagnostics();
}

void HeadDetailFrame::linkClick(RecordSet& linkRows) {
  LinkOrigin origin;
  origin.formid = formid;
  origin.editable = editable;
  origin.header = client_hdtable;
  origin.detail = client_dttable;
  origin.headerData = client_hdtable;
  origin.detailData = client_dttable;
  origin.grid = dbg1;
  // The header and detail are given both as the origin datasets and as their data. returnSource 1
  // marks this frame's kind of return.
  origin.returnSource = 1;
  guarded([&] { quorin::linkClick(engine(), linkRows, origin); });
}

void HeadDetailFrame::GridcontrolClick() {
  // Each grid and print menu entry reaches TemplateFrame only when headerComplete passes;
  // otherwise the message is shown and nothing runs.
  if (headerComplete(kIncompleteSave)) TemplateFrame::GridcontrolClick();
}

void HeadDetailFrame::GridshowchangeClick() {
  if (headerComplete(kIncompleteSave)) TemplateFrame::GridshowchangeClick();
}

void HeadDetailFrame::FrosenClick() {
  if (headerComplete(kIncompleteSave)) TemplateFrame::FrosenClick();
}

void HeadDetailFrame::PrintMenuItemsClick(const QString& reportname) {
  if (headerComplete(kIncompleteSave)) TemplateFrame::PrintMenuItemsClick(reportname);
}

void HeadDetailFrame::printdesignClick() {
  if (headerComplete(kIncompleteSave)) TemplateFrame::printdesignClick();
}

}  // namespace quorin
