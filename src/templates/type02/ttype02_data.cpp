// Ttype02: saving and cancelling, the query panel, the view switch, the return of a look-up
// window, links, and the look-ups of the record view and the grid.
#include "templates/type02/ttype02.h"

#include "engine/detail_save.h"
#include "engine/engine_context.h"
#include "engine/field_rules.h"
#include "engine/link_follower.h"
#include "engine/tree_dataset.h"
#include "engine/tree_rows.h"
#include "engine/update_failure.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/data_grid.h"
#include "templates/common/header_panel.h"
#include "templates/common/query_panel.h"
#include "templates/common/return_click.h"
#include "templates/common/tree_panel.h"

#include <QAction>
#include <QScrollArea>

namespace quorin {

namespace {

bool gformFlag(Query& gform, const char* field) {
  if (!gform.active() || gform.isEmpty()) return false;
  Field f = gform.findField(QLatin1String(field));
  return f && f.asInteger() == 1;
}

QWidget* recordView(HeaderPanel* panel) {
  // The record view scrolls inside its own area: that area is what shows and hides.
  QWidget* w = panel;
  while (w->parentWidget() && !qobject_cast<QScrollArea*>(w->parentWidget())) w = w->parentWidget();
  return w->parentWidget() ? w->parentWidget() : panel;
}

}  // namespace

void Ttype02::BT_saveClick() {
  ClientDataset& copy = *client_hdtable;
  if (!copy.active()) return;
  dbg1->commitEdit();
  Panel3->completeTyping();
  QString emptyField;
  if (keyinputcheck(copy, *data_gfield, 0, port(), &emptyField)) {
    if (dbg1->isVisible()) dbg1->focusField(emptyField);
    return;
  }
  ClientDataset::ApplyResult result;
  try {
    BusyCursor busy;
    if (copy.isEditing()) copy.post();
    // A moved or deleted subtree is written whole or not at all.
    result = applyTreeChanges(copy);
  } catch (const DbError& e) {
    port().message(updateFailedText(e.text()));
    return;
  }
  if (!result.refused.empty()) {
    port().warning(refusedRowsWarning(result));
    return;
  }
  if (gformFlag(*data_gform, "refresh_aftersave")) guarded([&] { copy.refresh(); });
}

void Ttype02::BT_cancelClick() {
  ClientDataset& copy = *client_hdtable;
  if (!copy.active()) return;
  guarded([&] {
    dbg1->commitEdit();
    loaded = false;
    client_hdtable->cancelTreeChanges();
    // Rebuilt as at opening, except that a row whose parent is not found stays out.
    treePanel->build(copy, treeset, OrphanRule::LeaveOut);
    loaded = true;
    const QString code = treePanel->selectedCode();
    if (!code.isEmpty()) copy.locate(QStringLiteral("treecontrol"), code);
    HDTable();
  });
}

void Ttype02::BT_findClick() {
  if (!Panelquery->isOpen()) {
    dbg1->commitEdit();
    recordView(Panel3)->hide();
    BT_addchild->setEnabled(false);
    Panelquery->BT_findClick();
    return;
  }
  // Closing runs the conditions; the grid shows what they found.
  Panelquery->BT_findClick();
  if (!Panelquery->isOpen()) BT_addchild->setEnabled(canadd);
}

void Ttype02::switchView() {
  QWidget* view = recordView(Panel3);
  // The query panel goes without running its conditions.
  if (Panelquery->isOpen()) Panelquery->hide();
  if (dbg1->isVisible()) {
    dbg1->hide();
    view->show();
  } else {
    dbg1->commitEdit();
    view->hide();
    dbg1->show();
  }
}

void Ttype02::refreshData() {
  if (!client_hdtable->active()) return;
  guarded([&] {
    client_hdtable->open();
    FormShow();
  });
}

void Ttype02::lookUp(const QString& fieldid, bool fromButton, int level) {
  if (fieldid.isEmpty()) return;
  CallerDatasets caller;
  caller.master = client_hdtable;
  caller.structure = 1;
  caller.level = level;
  ButtonClick(engine(), caller, formid, fieldid, *data_gfield, editable, fromButton,
              level == 0 ? nullptr : static_cast<void*>(dbg1), &freeText_);
}

void Ttype02::HDpop(const QString& fieldid) {
  emptyrefdata(client_hdtable, nullptr, nullptr, 1, *data_gfield, fieldid, 0);
  lookUp(fieldid, true, 0);
}

void Ttype02::HDKeyDown(const QString& fieldid) {
  if (client_hdtable->isEditing()) client_hdtable->post();
  lookUp(fieldid, false, 0);
}

void Ttype02::dbg1EditButtonClick(int column) {
  const GridColumn* c = dbg1->column(column);
  if (c == nullptr) return;
  emptyrefdata(client_hdtable, nullptr, nullptr, 1, *data_gfield, c->fieldName(), 0);
  lookUp(c->fieldName(), true, 1);
}

void Ttype02::dbg1DblClick() {
  if (BT_return->isVisible()) BT_returnClick();
}

bool Ttype02::returnPicked() {
  bool done = false;
  guarded([&] {
    if (client_hdtable->isEditing()) client_hdtable->post();
    if (caller_) {
      returnClick(*client_hdtable, caller_.data(), *dbg1, request.fklist, request.seeklist,
                  callerGfield_.data(), frombutton, callerGrid_.data());
    }
    done = true;
  });
  return done;
}

void Ttype02::BT_returnClick() {
  if (!BT_return->isVisible()) return;
  // No drag may start from the double click that returns.
  treePanel->setDragEnabled(false);
  if (returnPicked()) close();
}

void Ttype02::linkClick(RecordSet& linkRows) {
  LinkOrigin origin;
  origin.formid = formid;
  origin.editable = editable;
  origin.header = client_hdtable;
  origin.headerData = client_hdtable;
  origin.grid = dbg1;
  origin.returnSource = 1;
  guarded([&] { quorin::linkClick(engine(), linkRows, origin); });
}

}  // namespace quorin
