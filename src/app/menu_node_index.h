#pragma once
// Finds the node of a menu code while the tree is being built. A code may belong to several
// nodes; the one that counts is the last in the tree's own order (depth first, parents
// before children). Nodes are only ever appended as last children, so the order between
// nodes already placed never changes and the index keeps, per code, the node furthest in
// that order: each look-up and each addition costs one hash probe and one path comparison
// instead of a walk over the whole tree.
#include <QHash>
#include <QString>
#include <vector>

class QTreeWidgetItem;

namespace quorin {

class MenuNodeIndex {
 public:
  // A node and its position: child numbers from the top level down.
  struct Node {
    QTreeWidgetItem* item = nullptr;
    std::vector<int> path;
  };

  void clear() { byCode_.clear(); }
  // Records a node just appended under `parent` (nullptr: the top level) as its child number
  // `childNumber`. `parent` may point into the index: it is read before anything is stored.
  void add(const QString& code, QTreeWidgetItem* item, const Node* parent, int childNumber);
  // The last node in tree order whose code equals code exactly (case-sensitive); nullptr if none.
  const Node* find(const QString& code) const;

 private:
  QHash<QString, Node> byCode_;
};

}  // namespace quorin
