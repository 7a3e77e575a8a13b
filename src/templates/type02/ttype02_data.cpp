// Ttype02: the tree and the list kept together — the tree, new rows, deleting a subtree,
// moving a subtree by drag and drop, captions — saving and cancelling, the query panel, the
// view switch, the return of a look-up window and the look-ups of the record view.
#include "templates/type02/ttype02.h"

#include "engine/counters.h"
#include "engine/detail_save.h"
#include "engine/engine_context.h"
#include "engine/field_rules.h"
#include "engine/tree_dataset.h"
#include "engine/tree_rows.h"
#include "engine/update_failure.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/data_grid.h"
#include "templates/common/header_panel.h"
#include "templates/common/query_panel.h"
#include "templates/common/tree_panel.h"
#include "templates/common/watched_fields.h"

#include <QAction>
#include <QScrollArea>

namespace quorin {

namespace {

QWidget* recordView(HeaderPanel* panel) {
  // The record view scrolls inside its own area: that area is what shows and hides.
  QWidget* w = panel;
  while (w->parentWidget() && !qobject_cast<QScrollArea*>(w->parentWidget())) w = w->parentWidget();
  return w->parentWidget() ? w->parentWidget() : panel;
}

}  // namespace

void Ttype02::FormShow() {
  // Rows whose parent is not in the list still show, as roots.
  tree_->build(treeset, OrphanRule::AsRoot);
}

void Ttype02::TreeView1Change(int node) { tree_->nodeChanged(node); }

void Ttype02::HDTable() {
  if (!loaded) return;
  showRowCount(QStringLiteral("0 / 0"));
  if (client_hdtable->active() && !client_hdtable->isEmpty()) tree_->followRow();
}

void Ttype02::client_hdtableAfterInsert() {
  initListRow([this] { return gettreeid(engine()); }, true);
}

void Ttype02::client_HDChange(const QString& fieldid) {
  if (!loaded) return;
  if (client_hdtable->isEmpty()) return;
  if (listFields->watches(fieldid)) ListFrame::client_HDChange(fieldid);
  tree_->followCaption();
}

void Ttype02::addRow(bool child) {
  dbg1->commitEdit();
  tree_->addRow(child, [this] {
    for (const QString& name : {treeset.nodeid, treeset.listfield}) {
      if (name.isEmpty()) continue;
      if (Field f = client_hdtable->findField(name)) f.clear();
    }
  });
  // The new row counts: the row counter shows it.
  HDTable();
}

void Ttype02::BT_ADDClick() {
  if (!BT_ADD->isVisible()) return;
  guarded([&] { addRow(false); });
}

void Ttype02::BT_addchildClick() {
  if (!BT_ADD->isVisible() || !BT_addchild->isEnabled()) return;
  guarded([&] { addRow(true); });
}

void Ttype02::BT_DelClick() {
  RecordSet& rs = *client_hdtable;
  if (!BT_Del->isVisible() || !rs.active() || rs.isEmpty()) return;
  guarded([&] {
    dbg1->commitEdit();
    tree_->deleteCurrent();
    HDTable();
  });
}

void Ttype02::TreeView1DragDrop(int dragged, int target) {
  if (!treePanel->TreeView1->dragEnabled()) return;
  dbg1->commitEdit();
  if (tree_->drop(dragged, target, port(), refusedDropText(), missingTargetText())) HDTable();
}

void Ttype02::BT_saveClick() {
  ClientDataset& copy = *client_hdtable;
  if (!copy.active()) return;
  Panel3->completeTyping();
  if (!readyToSave()) return;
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
  if (gformFlag("refresh_aftersave")) guarded([&] { copy.refresh(); });
}

void Ttype02::BT_cancelClick() {
  ClientDataset& copy = *client_hdtable;
  if (!copy.active()) return;
  guarded([&] {
    // Only the row being typed goes back; rows posted, moved or deleted before stay for 保存.
    dbg1->discardEdit();
    if (copy.isEditing()) copy.cancel();
    // Rebuilt as at opening, except that a row whose parent is not found stays out.
    tree_->build(treeset, OrphanRule::LeaveOut);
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

void Ttype02::HDpop(const QString& fieldid) {
  emptyrefdata(client_hdtable, nullptr, nullptr, 1, *data_gfield, fieldid, 0);
  lookUp(fieldid, true, 0);
}

void Ttype02::HDKeyDown(const QString& fieldid) {
  if (!loaded) return;
  if (client_hdtable->isEditing()) client_hdtable->post();
  // A look-up given up later must not leave the old dependent values beside a new code.
  emptyrefdata(client_hdtable, nullptr, nullptr, 1, *data_gfield, fieldid, 0);
  lookUp(fieldid, false, 0);
}

void Ttype02::BT_returnClick() {
  if (!BT_return->isVisible()) return;
  // No drag may start from the double click that returns.
  treePanel->setDragEnabled(false);
  ListFrame::BT_returnClick();
}

}  // namespace quorin
