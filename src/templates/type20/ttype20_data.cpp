// Ttype20: the detail rows and their tree — reading them for the header's values, new rows
// beside or below a node, delete of a subtree, drops, cancel, save — the record view's
// look-ups, the return of a look-up window (which stays open), the query and the view switch.
#include "templates/type20/ttype20.h"

#include "engine/counters.h"
#include "engine/detail_save.h"
#include "engine/engine_context.h"
#include "engine/field_rules.h"
#include "engine/header_record.h"
#include "engine/tree_codes.h"
#include "engine/tree_rows.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/ui/data_grid.h"
#include "templates/common/header_panel.h"
#include "templates/common/query_panel.h"
#include "templates/common/tree_panel.h"

#include <QAction>

namespace quorin {

namespace {

// A row id of the codes' width: a counter still below 100000 is padded with zeros.
QString sixDigitRowid(const QString& value) {
  return value.size() >= kTreeIdLength ? value : QString(kTreeIdLength - value.size(), u'0') + value;
}

}  // namespace

void Ttype20::client_HDChange(const QString&) {
  if (!loaded) return;
  if (!linkFieldsFilled(*client_hdtable, datalinkfields)) return;
  openDetail(linkedDetailSql() + QStringLiteral(" order by treecontrol "));
  rebuildTree();
}

void Ttype20::rebuildTree() {
  // Rows whose parent is not among the header's rows still show, as roots.
  tree_->build(treeset, OrphanRule::AsRoot);
}

void Ttype20::TreeView1Change(int node) { tree_->nodeChanged(node); }

void Ttype20::detailRowShown() { tree_->followRow(); }

void Ttype20::client_dttableAfterInsert() {
  initDetailRow([this] { return sixDigitRowid(getrowid(engine())); });
}

void Ttype20::client_DTChange(const QString& fieldid) {
  if (!loaded) return;
  if (client_dttable->isEmpty()) return;
  computeDetail(fieldid);
  tree_->followCaption();
}

// A new row beside (sibling) or under (child) the current one, "新ID" and "新结点" in its
// caption columns, and its node beside or under the selected one.
void Ttype20::addRow(bool child) {
  if (child && tree_->currentCode().isEmpty()) return;
  tree_->addRow(child, [this] {
    if (Field f = client_dttable->findField(treeset.nodeid)) f.setValue(QStringLiteral("新ID"));
    if (Field f = client_dttable->findField(treeset.listfield)) f.setValue(QStringLiteral("新结点"));
  });
  // The new row counts: the row counter shows it.
  dtTableAfterScroll();
}

void Ttype20::BT_ADDClick() {
  if (!headerComplete(QStringLiteral("主表录入数据不完整,不能增加"))) return;
  if (!client_dttable->active() || !BT_ADD->isVisible() || !BT_ADD->isEnabled()) return;
  guarded([&] { addRow(false); });
}

void Ttype20::BT_addchildClick() {
  if (!BT_addchild->isVisible() || !BT_addchild->isEnabled() || !client_dttable->active()) return;
  if (client_dttable->isEmpty() || treePanel->selectedNode() < 0) return;
  guarded([&] { addRow(true); });
}

void Ttype20::BT_DelClick() {
  RecordSet& rs = *client_dttable;
  if (!rs.active() || rs.isEmpty() || !BT_Del->isVisible() || !BT_Del->isEnabled()) return;
  guarded([&] {
    tree_->deleteCurrent();
    dtTableAfterScroll();
  });
}

QString Ttype20::refusedDropText() { return QStringLiteral("不能把结点移到它自己或它的下级结点之下"); }

void Ttype20::TreeView1DragDrop(int dragged, int target) {
  if (tree_->drop(dragged, target, port(), refusedDropText(), QString())) dtTableAfterScroll();
}

void Ttype20::BT_cancelClick() {
  if (!client_dttable->active()) return;
  guarded([&] {
    ClientDataset& detail = *client_dttable;
    if (detail.isEditing()) detail.cancel();
    detail.cancelUpdates();
    detail.first();
  });
}

void Ttype20::writeDetail() {
  // One transaction: a moved or deleted subtree is written whole or not at all, so a refused
  // row keeps every change pending and is reported with the database's reason.
  const ClientDataset::ApplyResult result = applyTreeChanges(*client_dttable);
  if (!result.refused.empty()) port().warning(refusedRowsWarning(result));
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

void Ttype20::BT_returnClick() {
  if (!BT_return->isVisible()) return;
  guarded([&] { caller_.returnFrom(*client_dttable, *dbg1, *this); });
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
