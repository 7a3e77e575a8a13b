// Ttype30: the listings (node, sub-nodes, unassigned, all), new rows classified under the
// selected node, the change of a calculated detail field, add and delete.
#include "templates/type30/ttype30.h"

#include "engine/counters.h"
#include "engine/engine_context.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/ui/data_grid.h"
#include "templates/common/delete_guard.h"
#include "templates/common/quiet_hooks.h"
#include "templates/common/tree_panel.h"
#include "templates/common/watched_fields.h"

#include <QAction>
#include <QRadioButton>

namespace quorin {

QString Ttype30::choiceCondition(Choice choice) const {
  switch (choice) {
    case Choice::WithChildren:
      return subtreeRowsCondition(nodeidField, treetable, nodecode);
    case Choice::Node:
      return nodeRowsCondition(nodeidField, nodekey);
    case Choice::Unassigned:
      return unassignedRowsCondition(nodeidField, treetable);
    case Choice::All:
      return {};
  }
  return {};
}

void Ttype30::choose(QRadioButton* choice) {
  listingQuiet_ = true;
  choice->setChecked(true);
  listingQuiet_ = false;
}

void Ttype30::list(const QString& condition) {
  if (!headerComplete(QStringLiteral("主表录入数据不完整"))) return;
  openDetail(linkedDetailSql() + condition);
  dtTableAfterScroll();
}

void Ttype30::TreeView1DblClick() {
  if (treePanel->selectedNode() < 0) return;
  TreeView1Change();
  const Choice choice = RB_child->isChecked()    ? Choice::WithChildren
                        : RB_normal->isChecked() ? Choice::Node
                                                 : Choice::All;
  list(choiceCondition(choice));
}

void Ttype30::RB_leftClick() {
  if (listingQuiet_) return;
  list(choiceCondition(Choice::Unassigned));
}

void Ttype30::RB_allClick() {
  if (!loaded || listingQuiet_) return;
  list(choiceCondition(Choice::All));
}

void Ttype30::TreeView1Change() {
  if (treePanel->selectedNode() < 0) return;
  nodecode = treePanel->selectedCode();
  nodekey = nodeKeyOfCaption(treePanel->selectedCaption());
  if (RB_all->isChecked() || RB_left->isChecked()) choose(RB_child);
}

void Ttype30::client_HDChange(const QString&) {
  if (!loaded) return;
  // The old rows go; the new selection is listed by the next double click or choice.
  openDetail(detailsql + QStringLiteral(" and 1=2 "));
  choose(RB_child);
  dtTableAfterScroll();
}

void Ttype30::client_dttableAfterInsert() {
  initDetailRow([this] { return rowidproc(engine()); });
  // The new row belongs to the selected node.
  if (Field f = client_dttable->findField(nodeidField)) {
    QuietHooks quiet(loaded);
    f.setValue(nodekey);
  }
}

void Ttype30::client_DTChange(const QString& fieldid) {
  if (!loaded) return;
  if (client_dttable->isEmpty()) return;
  // A value written again unchanged computes nothing; an emptied number comes back as 0.
  if (!detailFields->settleChange(fieldid)) return;
  computeDetail(fieldid);
  detailFields->postForFooter(fieldid);
}

bool Ttype30::mayAddRow() const {
  // New rows are classified under the selected node: without one nothing happens.
  return treePanel->selectedNode() >= 0;
}

void Ttype30::BT_DelClick() {
  if (!client_dttable->active() || !BT_Del->isVisible() || client_dttable->isEmpty()) return;
  guarded([&] {
    if (mayDeleteCurrent(engine(), *client_dttable)) client_dttable->deleteRecord();
  });
}

}  // namespace quorin
