#include "templates/common/head_detail_frame.h"

#include "engine/engine_context.h"
#include "engine/header_record.h"
#include "engine/link_follower.h"
#include "engine/shell_port.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/ui/data_grid.h"
#include "templates/common/header_panel.h"
#include "templates/common/query_panel.h"

namespace quorin {

namespace {
const QString kIncompleteSave = QStringLiteral("主表录入数据不完整,不能保存");
}

HeadDetailFrame::HeadDetailFrame(const FrameServices& services, QWidget* parent) : TemplateFrame(services, parent) {}

HeadDetailFrame::~HeadDetailFrame() = default;

bool HeadDetailFrame::headerComplete(const QString& message) {
  // A value still being typed counts: the button was pressed with it in the box.
  Panel3->completeTyping();
  if (linkFieldsFilled(*client_hdtable, datalinkfields)) return true;
  port().message(message);
  return false;
}

void HeadDetailFrame::BT_findClick() {
  if (!headerComplete(QStringLiteral("主表录入数据不完整,不能查询"))) return;
  Panelquery->BT_findClick();
}

void HeadDetailFrame::BT_printClick() {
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
  origin.returnSource = 1;
  guarded([&] { quorin::linkClick(engine(), linkRows, origin); });
}

void HeadDetailFrame::GridcontrolClick() {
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
