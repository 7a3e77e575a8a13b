// Ttype30: the listings (node, sub-nodes, unassigned, all), new rows classified under the
// selected node, delete, cancel and save.
#include "templates/type30/ttype30.h"

#include "engine/counters.h"
#include "engine/detail_keys.h"
#include "engine/detail_save.h"
#include "engine/engine_context.h"
#include "engine/field_rules.h"
#include "engine/formulas.h"
#include "engine/gfield_rows.h"
#include "engine/header_record.h"
#include "engine/initial_values.h"
#include "engine/sql_quote.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"
#include "templates/common/delete_guard.h"
#include "templates/common/header_panel.h"
#include "templates/common/tree_panel.h"

#include <QLabel>
#include <QRadioButton>

namespace quorin {

namespace {

class QuietHooks {
 public:
  explicit QuietHooks(bool& flag) : flag_(flag), was_(flag) { flag_ = false; }
  ~QuietHooks() { flag_ = was_; }
  QuietHooks(const QuietHooks&) = delete;
  QuietHooks& operator=(const QuietHooks&) = delete;

 private:
  bool& flag_;
  bool was_;
};

}  // namespace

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

void Ttype30::openDetail(const QString& statement) {
  ClientDataset& detail = *client_dttable;
  if (detail.active()) {
    detail.connection().prepare(statement);
    detail.cancelUpdates();
    detail.close();
  }
  detail.setSql(statement);
  detail.open();
  detail.setIndexFieldNames(index1_);
  markKeyColumns(engine().connection(), dttable, detail);
  watchDetailFields();
  detail.first();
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
  if (RB_all->isChecked() || RB_left->isChecked()) {
    listingQuiet_ = true;
    RB_child->setChecked(true);
    listingQuiet_ = false;
  }
}

void Ttype30::client_HDChange(const QString&) {
  if (!loaded) return;
  // The old rows go; the new selection is listed by the next double click or choice.
  openDetail(detailsql + QStringLiteral(" and 1=2 "));
  listingQuiet_ = true;
  RB_child->setChecked(true);
  listingQuiet_ = false;
  dtTableAfterScroll();
}

void Ttype30::watchDetailFields() {
  changeWatched_.clear();
  sumFields_.clear();
  GfieldRows rows(*data_gfield);
  const int fieldCol = rows.column(QStringLiteral("fieldid"));
  const int headCol = rows.column(QStringLiteral("headflag"));
  const int calcCol = rows.column(QStringLiteral("calcuField"));
  const int sumCol = rows.column(QStringLiteral("sumfield"));
  for (int row = 0; row < rows.count(); ++row) {
    if (rows.integer(row, headCol) == 0) continue;
    const QString fieldid = rows.text(row, fieldCol).toLower();
    if (rows.flag(row, sumCol)) sumFields_.insert(fieldid);
    if ((rows.flag(row, calcCol) || rows.flag(row, sumCol)) && client_dttable->fieldIndex(fieldid) >= 0)
      changeWatched_.insert(fieldid);
  }
}

void Ttype30::client_dttableAfterInsert() {
  QuietHooks quiet(loaded);
  RecordSet& rs = *client_dttable;
  if (rs.findField(QStringLiteral("rowid"))) rs.fieldByName(QStringLiteral("rowid")).setValue(rowidproc(engine()));
  applyInitialValues(rs, *data_gfield, 1, detailRowRules(*client_hdtable), engine());
  if (Field f = rs.findField(nodeidField)) f.setValue(nodekey);
}

void Ttype30::client_DTChange(const QString& fieldid) {
  if (!loaded) return;
  RecordSet& rs = *client_dttable;
  if (rs.isEmpty()) return;
  calctotal(engine(), fieldid, rs.fieldByName(fieldid).asString(), client_hdtable, client_dttable, nullptr,
            *data_gfield, 1);
  if (sumFields_.contains(fieldid.toLower()) && rs.isEditing()) {
    rs.post();
    rs.edit();
  }
}

void Ttype30::dtTableAfterScroll() {
  if (!loaded) return;
  const RecordSet& rs = *client_dttable;
  if (!rs.active() || rs.isEmpty()) {
    Label1->clear();
    return;
  }
  Label1->setText(QString::number(rs.recNo()) + QStringLiteral(" / ") + QString::number(rs.recordCount()));
}

void Ttype30::BT_ADDClick() {
  if (!BT_ADD->isVisible() || !BT_ADD->isEnabled()) return;
  // New rows are classified under the selected node: without one nothing happens.
  if (treePanel->selectedNode() < 0) return;
  if (!headerComplete(QStringLiteral("主表录入数据不完整,不能增加"))) return;
  if (!client_dttable->active()) return;
  guarded([&] {
    dbg1->commitEdit();
    client_dttable->append();
    dbg1->focusFirstEditableCell();
  });
}

void Ttype30::BT_DelClick() {
  if (!client_dttable->active() || !BT_Del->isVisible() || client_dttable->isEmpty()) return;
  guarded([&] {
    if (mayDeleteCurrent(engine(), *client_dttable)) client_dttable->deleteRecord();
  });
}

void Ttype30::BT_cancelClick() {
  if (!client_dttable->active()) return;
  guarded([&] {
    if (client_dttable->isEditing()) client_dttable->cancel();
  });
}

void Ttype30::BT_saveClick() {
  Panel3->completeTyping();
  ClientDataset& detail = *client_dttable;
  if (!detail.active()) return;
  guarded([&] {
    dbg1->commitEdit();
    if (keyinputcheck(detail, *data_gfield, 1, port())) return;
    if (detail.isEditing()) detail.post();
    if (detail.changeCount() == 0) return;
    if (!headerComplete(QStringLiteral("主表录入数据不完整,不能保存"))) return;
    // One transaction; refused rows are reported and stay pending.
    saveDetail(detail, port());
  });
}

}  // namespace quorin
