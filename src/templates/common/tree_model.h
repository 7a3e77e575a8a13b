#pragma once
// The item model of a tree-coded list: the nodes of an engine TreeIndex, built from the rows
// of a client dataset in one pass, shown with their captions. Changes made through the model
// (new node, removed subtree, moved subtree, new caption) reach the views as row insertions,
// removals and moves, so a view keeps its expansion and selection.
#include "engine/tree_index.h"

#include <QAbstractItemModel>

namespace quorin {

class RecordSet;

class TreeModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  static constexpr int CodeRole = Qt::UserRole;  // a node's data: the row's treecontrol

  explicit TreeModel(QObject* parent = nullptr);

  // Builds every node from the visible rows in their order (linear in the rows).
  void rebuild(const RecordSet& rows, const TreeColumns& columns, OrphanRule orphans);
  void clear();
  const TreeIndex& nodes() const { return index_; }

  QModelIndex indexOfNode(int n) const;
  int nodeOf(const QModelIndex& index) const;  // -1 for the invisible root
  int find(const QString& code) const { return index_.find(code); }  // SearchNode

  // ----- changes (AddNode, AddNode2, deleting and dropping nodes) -----
  int addChild(int parent, const QString& code, const QString& caption);
  int addSibling(int sibling, const QString& code, const QString& caption);
  void removeNode(int n);
  void moveNode(int n, int newParent);
  void setCaption(int n, const QString& caption);

  // ----- QAbstractItemModel -----
  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  Qt::DropActions supportedDropActions() const override;
  Qt::DropActions supportedDragActions() const override;

 private:
  TreeIndex index_;
};

}  // namespace quorin
