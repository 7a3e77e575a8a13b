// Ttype20: what the user does in the window — header and record-view look-ups, the return of
// a look-up window (which stays open), links, the query, the switch between record view and
// grid, and the header checks of the grid and print menus.
#include "templates/type20/ttype20.h"

#include "engine/engine_context.h"
#include "engine/field_rules.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"
#include "templates/common/header_panel.h"
#include "templates/common/query_panel.h"
#include "templates/common/return_click.h"

#include <QAction>

namespace quorin {

void Ttype20::lookUp(const QString& fieldid, bool fromButton, int level) {
  if (fieldid.isEmpty()) return;
  CallerDatasets caller;
  caller.master = client_hdtable;
  caller.detail = client_dttable;
  caller.structure = 2;
  caller.level = level;
  // Detail fields are looked up from the record view: no grid is handed over.
  ButtonClick(engine(), caller, formid, fieldid, *data_gfield, level == 0 ? true : editable, fromButton, nullptr,
              &freeText_);
}

void Ttype20::HDpop(const QString& fieldid) {
  emptyrefdata(client_hdtable, client_dttable, nullptr, 2, *data_gfield, fieldid, 0);
  lookUp(fieldid, true, 0);
}

void Ttype20::HDKeyDown(const QString& fieldid) {
  if (client_hdtable->isEditing()) client_hdtable->post();
  lookUp(fieldid, false, 0);
}

void Ttype20::DTpop(const QString& fieldid) {
  if (!client_dttable->active() || client_dttable->isEmpty()) return;
  emptyrefdata(client_hdtable, client_dttable, nullptr, 2, *data_gfield, fieldid, 1);
  lookUp(fieldid, true, 1);
}

void Ttype20::DTKeyDown(const QString& fieldid) {
  if (!client_dttable->active() || client_dttable->isEmpty()) return;
  if (client_dttable->isEditing()) client_dttable->post();
  emptyrefdata(client_hdtable, client_dttable, nullptr, 2, *data_gfield, fieldid, 1);
  lookUp(fieldid, false, 1);
}

void Ttype20::dbg1DblClick() {
  if (BT_return->isVisible()) BT_returnClick();
}

void Ttype20::BT_returnClick() {
  if (!BT_return->isVisible()) return;
  guarded([&] {
    if (client_dttable->isEditing()) client_dttable->post();
    if (!caller_ || !client_dttable->active() || client_dttable->isEmpty()) return;
    returnClick(*client_dttable, caller_.data(), *dbg1, request.fklist, request.seeklist, callerGfield_.data(),
                frombutton, callerGrid_.data());
  });
  // The window stays open: the user may return another row.
}

void Ttype20::BT_findClick() {
  if (!headerComplete(QStringLiteral("主表录入数据不完整,不能查询"))) return;
  const bool opening = !Panelquery->isOpen();
  Panelquery->BT_findClick();
  if (opening && Panelquery->isOpen()) {
    panel_v->hide();
    dbg1->hide();
    BT_addchild->setEnabled(false);
  } else if (!Panelquery->isOpen()) {
    BT_addchild->setEnabled(canadd);
  }
}

void Ttype20::switchView() {
  const bool gridShown = dbg1->isVisible();
  // A query left open is hidden without running; its buttons stay disabled until it is run.
  if (Panelquery->isOpen()) Panelquery->hide();
  panel_v->setVisible(gridShown);
  dbg1->setVisible(!gridShown);
}

}  // namespace quorin
