/*
 * Nodes and rows are matched by their treecontrol code, compared without regard to case. Selecting
 * a node makes its row current (nodeChanged), and moving rows selects the matching node
 * (followRow); each skips the step when the other side already agrees, so neither one echoes the
 * other. Every change that touches both the tree and the rows runs inside a QuietHooks scope on
 * the loaded flag, so the node signals it raises do not move the rows back.
 */
#include "templates/common/tree_rows_binding.h"

#include "engine/tree_codes.h"
#include "engine/tree_rows.h"
#include "engine/user_port.h"
#include "platform/db/datasets/client_dataset.h"
#include "templates/common/delete_guard.h"
#include "templates/common/quiet_hooks.h"
#include "templates/common/tree_panel.h"

namespace quorin {

namespace {

const QString kTreecontrol = QStringLiteral("treecontrol");

// A dataset that is closed or empty, or that lacks the field, all give an empty string, so callers
// read "no code" the same way in each case.
QString textOf(ClientDataset& rows, const QString& field) {
  if (!rows.active() || rows.isEmpty()) return {};
  const Field f = rows.findField(field);
  return f ? f.asString() : QString();
}

}  // namespace

TreeRowsBinding::TreeRowsBinding(TreePanel& tree, ClientDataset& rows, bool& loaded, EngineContext& engine)
    : tree_(tree), rows_(rows), loaded_(loaded), engine_(engine) {}

QString TreeRowsBinding::currentCode() const { return textOf(rows_, kTreecontrol); }

void TreeRowsBinding::build(const TreeSetting& setting, OrphanRule orphans) {
  QuietHooks quiet(loaded_);
  tree_.build(rows_, setting, orphans);
  // After build, the dataset goes to the row whose code matches the node that build selected.
  if (rows_.isEmpty()) return;
  const QString code = tree_.selectedCode();
  if (!code.isEmpty()) rows_.locate(kTreecontrol, code);
}

void TreeRowsBinding::nodeChanged(int node) {
  // loaded_ is false while a QuietHooks scope is active, so selections made by this class's own
  // changes stop here; -1 means nothing is selected.
  if (!loaded_ || node < 0) return;
  const QString code = tree_.codeOf(node);
  // A node whose row is already current ends the round trip that starts in followRow.
  if (code.isEmpty() || code.compare(currentCode(), Qt::CaseInsensitive) == 0) return;
  // The edited row is posted before the dataset leaves it.
  if (rows_.isEditing()) rows_.post();
  rows_.locate(kTreecontrol, code);
}

void TreeRowsBinding::followRow() {
  if (rows_.isEditing()) return;
  const int node = tree_.SearchNode(currentCode());
  // A node is selected only when it differs from the one already selected; nodeChanged then finds
  // the same code and does nothing.
  if (node >= 0 && node != tree_.selectedNode()) tree_.selectNode(node);
}

void TreeRowsBinding::followCaption() {
  const int node = tree_.selectedNode();
  if (node >= 0 && tree_.codeOf(node).compare(currentCode(), Qt::CaseInsensitive) == 0) {
    QuietHooks quiet(loaded_);
    tree_.setCaption(node, tree_.captionOf(rows_));
  }
}

// The code, rowid and parentrowid are read before append, because the new row becomes current.
void TreeRowsBinding::addRow(bool child, const std::function<void()>& captionFields) {
  if (rows_.isEditing()) rows_.post();
  // The row the new one goes beside or under; none in an empty list.
  const QString code = currentCode();
  const QString rowid = textOf(rows_, QStringLiteral("rowid"));
  const QString parentrowid = textOf(rows_, QStringLiteral("parentrowid"));
  // When the current row has no node, node is -1 and the new node becomes a root.
  const int node = code.isEmpty() ? -1 : tree_.SearchNode(code);

  QuietHooks quiet(loaded_);
  rows_.append();
  const QString newRowid = textOf(rows_, QStringLiteral("rowid"));
  // The caption columns are filled before captionOf reads them.
  captionFields();
  int added = -1;
  if (child && !code.isEmpty()) {
    setPlace(rows_, childPlace(code, rowid, newRowid));
    // currentCode() is read after setPlace, so the node takes the new row's code, not the
    // parent's.
    added = tree_.addChild(node, currentCode(), tree_.captionOf(rows_));
  } else {
    // Beside the current row; the first row of an empty list is a root.
    setPlace(rows_, code.isEmpty() ? TreePlace{newRowid, QString()} : siblingPlace(code, parentrowid, newRowid));
    added = tree_.addSibling(node, currentCode(), tree_.captionOf(rows_));
  }
  // Selecting happens while hooks are quiet, so nodeChanged does not relocate; the new row is
  // already current.
  tree_.selectNode(added);
}

void TreeRowsBinding::deleteCurrent() {
  if (rows_.isEditing()) rows_.post();
  const QString code = currentCode();
  // The parent code is taken before the row disappears.
  const QString parent = parentCode(code);
  // When mayDelete refuses, nothing changes.
  if (!mayDelete(engine_, rows_, code.isEmpty() ? QList<int>{rows_.currentRow()} : subtreeRows(rows_, code))) return;
  QuietHooks quiet(loaded_);
  const int node = tree_.SearchNode(code);
  if (node >= 0) tree_.removeSubtree(node);
  if (code.isEmpty()) {
    rows_.deleteRecord();  // a row without a code has no subtree
  } else {
    deleteSubtree(rows_, code);
  }
  if (rows_.isEmpty()) return;
  // The dataset goes back to the parent row; for a root, or a parent that is not found, it goes to
  // the first row.
  if (parent.isEmpty() || !rows_.locate(kTreecontrol, parent)) rows_.first();
}

bool TreeRowsBinding::drop(int dragged, int target, UserPort& port, const QString& refusedText,
                           const QString& missingText) {
  if (!loaded_ || dragged < 0 || target < 0) return false;
  const QString draggedCode = tree_.codeOf(dragged);
  const QString targetCode = tree_.codeOf(target);
  if (!dropAllowed(draggedCode, targetCode)) {
    // Onto itself or below itself the subtree would leave the tree: nothing moves.
    port.warning(refusedText);
    return false;
  }
  MoveResult result;
  {
    QuietHooks quiet(loaded_);
    if (rows_.isEditing()) rows_.post();
    result = moveSubtree(rows_, draggedCode, targetCode);
    // The node moves only when the rows moved, so the tree never shows a move the data lacks.
    if (result.outcome == MoveOutcome::Moved) tree_.moveNode(dragged, target);
  }
  if (result.outcome == MoveOutcome::NoTarget || result.outcome == MoveOutcome::NoSource) {
    if (!missingText.isEmpty()) port.warning(missingText);
    return false;
  }
  if (result.outcome != MoveOutcome::Moved) return false;
  tree_.selectNode(target);
  // An explicit locate makes the target's row current whether or not selecting it raised a change.
  rows_.locate(kTreecontrol, tree_.codeOf(target));
  return true;
}

}  // namespace quorin
