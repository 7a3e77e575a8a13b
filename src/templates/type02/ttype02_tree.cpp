// Ttype02: the tree and the list kept together — building the tree, selecting, new rows,
// deleting a subtree, moving a subtree by drag and drop, captions following the fields.
#include "templates/type02/ttype02.h"

#include "engine/counters.h"
#include "engine/engine_context.h"
#include "engine/formulas.h"
#include "engine/initial_values.h"
#include "engine/tree_codes.h"
#include "engine/tree_dataset.h"
#include "engine/tree_rows.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"
#include "templates/common/delete_guard.h"
#include "templates/common/tree_panel.h"

#include <QLabel>

namespace quorin {

namespace {

// The tree and the list are changed together here: the hooks that keep them in step wait
// until both are done.
class QuietHooks {
 public:
  explicit QuietHooks(bool& loaded) : loaded_(loaded), was_(loaded) { loaded_ = false; }
  ~QuietHooks() { loaded_ = was_; }
  QuietHooks(const QuietHooks&) = delete;
  QuietHooks& operator=(const QuietHooks&) = delete;

 private:
  bool& loaded_;
  bool was_;
};

QString textOf(RecordSet& rows, const char* field) {
  if (!rows.active() || rows.isEmpty()) return {};
  const Field f = rows.findField(QLatin1String(field));
  return f ? f.asString() : QString();
}

}  // namespace

QString Ttype02::currentCode() const { return textOf(*client_hdtable, "treecontrol"); }

void Ttype02::FormShow() {
  QuietHooks quiet(loaded);
  // Rows whose parent is not in the list still show, as roots.
  treePanel->build(*client_hdtable, treeset, OrphanRule::AsRoot);
  if (!client_hdtable->isEmpty()) {
    const QString code = treePanel->selectedCode();
    if (!code.isEmpty()) client_hdtable->locate(QStringLiteral("treecontrol"), code);
  }
}

void Ttype02::TreeView1Change(int node) {
  if (!loaded || node < 0) return;
  const QString code = treePanel->codeOf(node);
  if (code.isEmpty() || code.compare(currentCode(), Qt::CaseInsensitive) == 0) return;
  if (client_hdtable->isEditing()) client_hdtable->post();
  client_hdtable->locate(QStringLiteral("treecontrol"), code);
}

void Ttype02::HDTable() {
  if (!loaded) return;
  RecordSet& rs = *client_hdtable;
  if (!rs.active() || rs.isEmpty()) {
    Label1->setText(QStringLiteral("0 / 0"));
    return;
  }
  Label1->setText(QString::number(rs.recNo()) + QStringLiteral(" / ") + QString::number(rs.recordCount()));
  if (rs.isEditing()) return;
  const int node = treePanel->SearchNode(currentCode());
  if (node >= 0 && node != treePanel->selectedNode()) treePanel->selectNode(node);
}

void Ttype02::client_hdtableAfterInsert() {
  QuietHooks quiet(loaded);
  RecordSet& rs = *client_hdtable;
  rs.fieldByName(QStringLiteral("rowid")).setValue(gettreeid(engine()));
  if (Field docitem = rs.findField(QStringLiteral("docitem"))) {
    // The new row is already counted: the rows before it plus one.
    if (docitem.asString().isEmpty() || docitem.asString() == QLatin1String("0")) docitem.setValue(rs.recordCount());
  }
  applyInitialValues(rs, *data_gfield, 0, InitialValueRules::listRow(), engine());
}

void Ttype02::client_HDChange(const QString& fieldid) {
  if (!loaded) return;
  RecordSet& rs = *client_hdtable;
  if (rs.isEmpty()) return;
  const QString lower = fieldid.toLower();
  if (calcFields_.contains(lower)) {
    calctotal(engine(), fieldid, rs.fieldByName(fieldid).asString(), client_hdtable, nullptr, nullptr,
              *data_gfield, 0);
    if (sumFields_.contains(lower) && rs.isEditing()) {
      rs.post();
      rs.edit();
    }
  }
  const int node = treePanel->selectedNode();
  if (node >= 0 && treePanel->codeOf(node).compare(currentCode(), Qt::CaseInsensitive) == 0) {
    QuietHooks quiet(loaded);
    treePanel->setCaption(node, treePanel->captionOf(rs));
  }
}

void Ttype02::addRow(bool child) {
  RecordSet& rs = *client_hdtable;
  dbg1->commitEdit();
  if (rs.isEditing()) rs.post();
  // The row the new one goes beside or under; none in an empty list.
  const QString code = currentCode();
  const QString rowid = textOf(rs, "rowid");
  const QString parentrowid = textOf(rs, "parentrowid");
  const int node = code.isEmpty() ? -1 : treePanel->SearchNode(code);

  {
    QuietHooks quiet(loaded);
    rs.append();
    const QString newRowid = rs.fieldByName(QStringLiteral("rowid")).asString();
    for (const QString& name : {treeset.nodeid, treeset.listfield}) {
      if (name.isEmpty()) continue;
      if (Field f = rs.findField(name)) f.clear();
    }
    int added = -1;
    if (child && !code.isEmpty()) {
      setPlace(rs, childPlace(code, rowid, newRowid));
      added = treePanel->addChild(node, rs.fieldByName(QStringLiteral("treecontrol")).asString(), treePanel->captionOf(rs));
    } else {
      // Beside the current row; the first row of an empty list is a root.
      setPlace(rs, code.isEmpty() ? TreePlace{newRowid, QString()} : siblingPlace(code, parentrowid, newRowid));
      added = treePanel->addSibling(node, rs.fieldByName(QStringLiteral("treecontrol")).asString(), treePanel->captionOf(rs));
    }
    treePanel->selectNode(added);
  }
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
    if (rs.isEditing()) rs.post();
    const QString code = currentCode();
    const QString parent = parentCode(code);
    if (!mayDelete(engine(), *client_hdtable, code.isEmpty() ? QList<int>{rs.currentRow()} : subtreeRows(rs, code))) return;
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
    HDTable();
  });
}

void Ttype02::TreeView1DragDrop(int dragged, int target) {
  if (!loaded || dragged < 0 || target < 0 || !treePanel->TreeView1->dragEnabled()) return;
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
    dbg1->commitEdit();
    result = moveSubtree(*client_hdtable, draggedCode, targetCode);
    if (result.outcome == MoveOutcome::Moved) treePanel->moveNode(dragged, target);
  }
  if (result.outcome == MoveOutcome::NoTarget || result.outcome == MoveOutcome::NoSource) {
    port().warning(missingTargetText());
    return;
  }
  if (result.outcome != MoveOutcome::Moved) return;
  treePanel->selectNode(target);
  client_hdtable->locate(QStringLiteral("treecontrol"), treePanel->codeOf(target));
  HDTable();
}

}  // namespace quorin
