// Ttype20: the detail rows and their tree — reading them for the header's values, the tree
// built from their codes, new rows beside or below a node, delete of a subtree, cancel, save.
#include "templates/type20/ttype20.h"

#include "engine/counters.h"
#include "engine/detail_keys.h"
#include "engine/detail_save.h"
#include "engine/engine_context.h"
#include "engine/field_rules.h"
#include "engine/formulas.h"
#include "engine/gfield_rows.h"
#include "engine/header_record.h"
#include "engine/initial_values.h"
#include "engine/tree_codes.h"
#include "engine/tree_rows.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"
#include "templates/common/delete_guard.h"
#include "templates/common/header_panel.h"
#include "templates/common/tree_panel.h"

#include <QAction>
#include <QLabel>

namespace quorin {

namespace {

// The tree and the rows are changed together here: the hooks that keep them in step wait
// until both are done.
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

QString fieldText(RecordSet& rs, const QString& field) {
  if (!rs.active() || rs.isEmpty() || field.isEmpty()) return {};
  const Field f = rs.findField(field);
  return f ? f.asString() : QString();
}

// A row id of the codes' width: a counter still below 100000 is padded with zeros.
QString sixDigitRowid(const QString& value) {
  return value.size() >= kTreeIdLength ? value : QString(kTreeIdLength - value.size(), u'0') + value;
}

}  // namespace

QString Ttype20::currentCode() const { return fieldText(*client_dttable, QStringLiteral("treecontrol")); }

void Ttype20::openDetail(const QString& statement) {
  ClientDataset& detail = *client_dttable;
  if (detail.active()) {
    // The statement is checked before unsaved changes go.
    detail.connection().prepare(statement);
    detail.cancelUpdates();
    detail.close();
  }
  detail.setSql(statement);
  detail.open();
  detail.setIndexFieldNames(index1_);
  markKeyColumns(engine().connection(), dttable, detail);
  detail.first();
}

void Ttype20::watchDetailFields() {
  changeWatched_.clear();
  GfieldRows rows(*data_gfield);
  const int fieldCol = rows.column(QStringLiteral("fieldid"));
  const int headCol = rows.column(QStringLiteral("headflag"));
  const int calcCol = rows.column(QStringLiteral("calcuField"));
  const int sumCol = rows.column(QStringLiteral("sumfield"));
  for (int row = 0; row < rows.count(); ++row) {
    if (rows.integer(row, headCol) == 0) continue;
    const QString fieldid = rows.text(row, fieldCol);
    if (rows.flag(row, calcCol) || rows.flag(row, sumCol) || (!treeset.nodeid.isEmpty() && fieldid.compare(treeset.nodeid, Qt::CaseInsensitive) == 0) ||
        (!treeset.listfield.isEmpty() && fieldid.compare(treeset.listfield, Qt::CaseInsensitive) == 0))
      changeWatched_.insert(fieldid.toLower());
  }
}

void Ttype20::client_HDChange(const QString&) {
  if (!loaded) return;
  if (!linkFieldsFilled(*client_hdtable, datalinkfields)) return;
  openDetail(linkedDetailSql() + QStringLiteral(" order by treecontrol "));
  rebuildTree();
}

void Ttype20::rebuildTree() {
  QuietHooks quiet(loaded);
  // Rows whose parent is not among the header's rows still show, as roots.
  treePanel->build(*client_dttable, treeset, OrphanRule::AsRoot);
  const QString code = treePanel->selectedCode();
  if (!code.isEmpty()) client_dttable->locate(QStringLiteral("treecontrol"), code);
}

void Ttype20::TreeView1Change(int node) {
  if (!loaded || node < 0) return;
  const QString code = treePanel->codeOf(node);
  if (code.isEmpty() || code.compare(currentCode(), Qt::CaseInsensitive) == 0) return;
  if (client_dttable->isEditing()) client_dttable->post();
  client_dttable->locate(QStringLiteral("treecontrol"), code);
}

void Ttype20::dtTableAfterScroll() {
  if (!loaded) return;
  RecordSet& rs = *client_dttable;
  if (!rs.active() || rs.isEmpty()) {
    Label1->clear();
    return;
  }
  Label1->setText(QString::number(rs.recNo()) + QStringLiteral(" / ") + QString::number(rs.recordCount()));
  if (rs.isEditing()) return;
  const int node = treePanel->SearchNode(currentCode());
  if (node >= 0 && node != treePanel->selectedNode()) treePanel->selectNode(node);
}

void Ttype20::client_dttableAfterInsert() {
  QuietHooks quiet(loaded);
  RecordSet& rs = *client_dttable;
  if (rs.findField(QStringLiteral("rowid")))
    rs.fieldByName(QStringLiteral("rowid")).setValue(sixDigitRowid(getrowid(engine())));
  applyInitialValues(rs, *data_gfield, 1, detailRowRules(*client_hdtable), engine());
}

void Ttype20::client_DTChange(const QString& fieldid) {
  if (!loaded) return;
  RecordSet& rs = *client_dttable;
  if (rs.isEmpty()) return;
  calctotal(engine(), fieldid, rs.fieldByName(fieldid).asString(), client_hdtable, client_dttable, nullptr,
            *data_gfield, 1);
  const int node = treePanel->selectedNode();
  if (node >= 0 && treePanel->codeOf(node).compare(currentCode(), Qt::CaseInsensitive) == 0) {
    QuietHooks quiet(loaded);
    treePanel->setCaption(node, treePanel->captionOf(rs));
  }
}

// A new row beside (sibling) or under (child) the current one, "新ID" and "新结点" in its
// caption columns, and its node beside or under the selected one.
void Ttype20::addRow(bool child) {
  RecordSet& rs = *client_dttable;
  if (rs.isEditing()) rs.post();
  const QString code = currentCode();
  const QString rowid = fieldText(rs, QStringLiteral("rowid"));
  const QString parentrowid = fieldText(rs, QStringLiteral("parentrowid"));
  if (child && code.isEmpty()) return;
  const int node = code.isEmpty() ? -1 : treePanel->SearchNode(code);

  {
    QuietHooks quiet(loaded);
    rs.append();
    const QString newRowid = fieldText(rs, QStringLiteral("rowid"));
    if (Field f = rs.findField(treeset.nodeid)) f.setValue(QStringLiteral("新ID"));
    if (Field f = rs.findField(treeset.listfield)) f.setValue(QStringLiteral("新结点"));
    int added = -1;
    if (child) {
      setPlace(rs, childPlace(code, rowid, newRowid));
      added = treePanel->addChild(node, currentCode(), treePanel->captionOf(rs));
    } else {
      // The first row of an empty tree is a root.
      setPlace(rs, code.isEmpty() ? TreePlace{newRowid, QString()} : siblingPlace(code, parentrowid, newRowid));
      added = treePanel->addSibling(node, currentCode(), treePanel->captionOf(rs));
    }
    treePanel->selectNode(added);
  }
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
    if (rs.isEditing()) rs.post();
    const QString code = currentCode();
    const QString parent = parentCode(code);
    if (!mayDelete(engine(), *client_dttable, code.isEmpty() ? QList<int>{rs.currentRow()} : subtreeRows(rs, code))) return;
    {
      QuietHooks quiet(loaded);
      const int node = treePanel->SearchNode(code);
      if (node >= 0) treePanel->removeSubtree(node);
      if (code.isEmpty()) {
        rs.deleteRecord();  // a row without a code has no subtree
      } else {
        deleteSubtree(rs, code);
      }
      if (rs.isEmpty()) return;
      if (parent.isEmpty() || !rs.locate(QStringLiteral("treecontrol"), parent)) rs.first();
    }
    dtTableAfterScroll();
  });
}

QString Ttype20::refusedDropText() { return QStringLiteral("不能把结点移到它自己或它的下级结点之下"); }

void Ttype20::TreeView1DragDrop(int dragged, int target) {
  if (!loaded || dragged < 0 || target < 0) return;
  const QString draggedCode = treePanel->codeOf(dragged);
  const QString targetCode = treePanel->codeOf(target);
  if (!dropAllowed(draggedCode, targetCode)) {
    // Onto itself or below itself the subtree would leave the tree: nothing moves.
    port().warning(refusedDropText());
    return;
  }
  MoveResult result;
  {
    QuietHooks quiet(loaded);
    if (client_dttable->isEditing()) client_dttable->post();
    result = moveSubtree(*client_dttable, draggedCode, targetCode);
    if (result.outcome == MoveOutcome::Moved) treePanel->moveNode(dragged, target);
  }
  if (result.outcome != MoveOutcome::Moved) return;
  treePanel->selectNode(target);
  client_dttable->locate(QStringLiteral("treecontrol"), treePanel->codeOf(target));
  dtTableAfterScroll();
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

void Ttype20::BT_saveClick() {
  Panel3->completeTyping();
  ClientDataset& detail = *client_dttable;
  if (!detail.active()) return;
  guarded([&] {
    if (keyinputcheck(detail, *data_gfield, 1, port())) return;
    if (detail.isEditing()) detail.post();
    if (detail.changeCount() == 0) return;
    if (!headerComplete(QStringLiteral("主表录入数据不完整,不能保存"))) return;
    // One transaction: a moved or deleted subtree is written whole or not at all, so a refused
    // row keeps every change pending and is reported with the database's reason.
    const ClientDataset::ApplyResult result = applyTreeChanges(detail);
    if (!result.refused.empty()) port().warning(refusedRowsWarning(result));
  });
}

}  // namespace quorin
