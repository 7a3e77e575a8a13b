/*
 * Shows the nodes of a TreeIndex to Qt views as a one-column tree model. Each index carries its
 * node number as its internal id, and its row is the node's pos among its parent's children. Node
 * -1 stands for the invisible root. Each edit runs inside the matching begin/end notification, so
 * views see insertions, removals and moves; rebuild and clear are the only resets.
 */
#include "templates/common/tree_model.h"

#include "platform/db/datasets/record_set.h"

namespace quorin {

TreeModel::TreeModel(QObject* parent) : QAbstractItemModel(parent) {}

void TreeModel::rebuild(const RecordSet& rows, const TreeColumns& columns, OrphanRule orphans) {
  beginResetModel();
  index_.build(rows, columns, orphans);
  endResetModel();
}

void TreeModel::clear() {
  beginResetModel();
  index_.clear();
  endResetModel();
}

// Removed nodes keep their number but get no index, so a stale node number yields an invalid index
// instead of a row.
QModelIndex TreeModel::indexOfNode(int n) const {
  if (n < 0 || n >= index_.nodeCount() || index_.node(n).removed) return {};
  return createIndex(index_.node(n).pos, 0, quintptr(n));
}

int TreeModel::nodeOf(const QModelIndex& index) const {
  return index.isValid() ? int(index.internalId()) : -1;
}

// The new node is appended: its row is the parent's current child count, so a parent with 3
// children gets it at row 3. The count is taken before index_.addChild, as beginInsertRows needs
// the row it is about to gain.
int TreeModel::addChild(int parent, const QString& code, const QString& caption) {
  const int at = int(index_.childrenOf(parent).size());
  beginInsertRows(indexOfNode(parent), at, at);
  const int n = index_.addChild(parent, code, caption);
  endInsertRows();
  return n;
}

// A sibling of -1 gives parent -1, so the node lands at the top level; any other sibling puts it
// at the end of that sibling's parent.
int TreeModel::addSibling(int sibling, const QString& code, const QString& caption) {
  const int parent = sibling < 0 ? -1 : index_.node(sibling).parent;
  return addChild(parent, code, caption);
}

// node is read before index_.remove because its parent and pos name the row the views must drop.
void TreeModel::removeNode(int n) {
  if (n < 0 || index_.node(n).removed) return;
  const TreeNode& node = index_.node(n);
  beginRemoveRows(indexOfNode(node.parent), node.pos, node.pos);
  index_.remove(n);
  endRemoveRows();
}

// dest is newParent's child count before the move, so the node ends up last under its new parent.
// When beginMoveRows refuses a move, such as a node into its own subtree, the index is left
// unchanged.
void TreeModel::moveNode(int n, int newParent) {
  const TreeNode& node = index_.node(n);
  const QModelIndex from = indexOfNode(node.parent);
  const QModelIndex to = indexOfNode(newParent);
  const int dest = int(index_.childrenOf(newParent).size());
  // Moving within the same parent to its end is a move the model allows too.
  if (!beginMoveRows(from, node.pos, node.pos, to, dest)) return;
  index_.move(n, newParent);
  endMoveRows();
  // The subtree's codes changed with it, its captions did not: views read the code role when
  // they need it, so there is nothing to repaint node by node.
}

void TreeModel::setCaption(int n, const QString& caption) {
  if (n < 0 || index_.node(n).removed) return;
  index_.setCaption(n, caption);
  const QModelIndex i = indexOfNode(n);
  emit dataChanged(i, i, {Qt::DisplayRole});
}

// A row maps to the node number at that place in the parent's child list; any column but 0 has no
// index.
QModelIndex TreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0) return {};
  const std::vector<int>& kids = index_.childrenOf(nodeOf(parent));
  if (row >= int(kids.size())) return {};
  return createIndex(row, 0, quintptr(kids[size_t(row)]));
}

QModelIndex TreeModel::parent(const QModelIndex& child) const {
  const int n = nodeOf(child);
  if (n < 0) return {};
  return indexOfNode(index_.node(n).parent);
}

int TreeModel::rowCount(const QModelIndex& parent) const {
  // Only column 0 has children.
  if (parent.column() > 0) return 0;
  return int(index_.childrenOf(nodeOf(parent)).size());
}

int TreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant TreeModel::data(const QModelIndex& index, int role) const {
  const int n = nodeOf(index);
  if (n < 0) return {};
  const TreeNode& node = index_.node(n);
  // Display and tooltip both show the caption; CodeRole gives the code.
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return node.caption;
  if (role == CodeRole) return node.code;
  return {};
}

Qt::ItemFlags TreeModel::flags(const QModelIndex& index) const {
  // The empty area under the root accepts drops but cannot be dragged.
  if (!index.isValid()) return Qt::ItemIsDropEnabled;
  // Captions are read-only: they follow the row's fields.
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

Qt::DropActions TreeModel::supportedDropActions() const { return Qt::MoveAction; }
Qt::DropActions TreeModel::supportedDragActions() const { return Qt::MoveAction; }

}  // namespace quorin
