#pragma once
// The nodes of a tree-coded list, built from its rows in one pass: a row whose id equals its
// code is a root; any other row becomes the last child of the node coded like its parent
// code, found through an index by code (the last node of a code wins, as with two rows of the
// same code). Parents must come before their children; the tree lists read their rows shortest
// code first. A row whose parent is not there becomes a root or is left out, as the caller
// chooses.
//
// Nodes keep their number for their life: views hold them by number. Removed nodes leave a
// hole that is never reused.
#include <QHash>
#include <QString>
#include <vector>

namespace quorin {

class RecordSet;

struct TreeNode {
  QString code;               // the row's treecontrol
  QString caption;            // nodeid value + " " + listfield value
  int parent = -1;            // -1: a root
  int pos = 0;                // place among its parent's children (or among the roots)
  std::vector<int> children;
  bool removed = false;
};

// The columns a tree is built from; -1 when the list lacks one.
struct TreeColumns {
  int rowid = -1;
  int treecontrol = -1;
  int nodeid = -1;     // caption, first part
  int listfield = -1;  // caption, second part
  // Finds the columns by name in the rows (nodeid and listfield name the caption columns).
  static TreeColumns of(const RecordSet& rows, const QString& nodeid, const QString& listfield);
};

enum class OrphanRule {
  AsRoot,   // a row whose parent is not there is shown as a root
  LeaveOut  // it is left out of the tree
};

class TreeIndex {
 public:
  // Builds from the visible rows in their order; linear in the number of rows.
  void build(const RecordSet& rows, const TreeColumns& columns, OrphanRule orphans);
  void clear();

  int nodeCount() const { return int(nodes_.size()); }  // holes included
  int liveCount() const { return live_; }
  const TreeNode& node(int n) const { return nodes_[size_t(n)]; }
  const std::vector<int>& roots() const { return roots_; }
  const std::vector<int>& childrenOf(int parent) const {
    return parent < 0 ? roots_ : nodes_[size_t(parent)].children;
  }
  // The node coded so (letter case ignored), -1 when none.
  int find(const QString& code) const;
  // Every node of the subtree of n, n first, parents before children.
  std::vector<int> subtree(int n) const;

  // ----- changes; each returns the node concerned -----
  int addChild(int parent, const QString& code, const QString& caption);  // -1: a new root
  int addAfterLast(int sibling, const QString& code, const QString& caption);  // sibling's level
  void remove(int n);  // with its subtree
  // Moves n under newParent as its last child and re-codes n and its descendants.
  void move(int n, int newParent);
  void setCaption(int n, const QString& caption) { nodes_[size_t(n)].caption = caption; }

 private:
  static QString key(const QString& code) { return code.toLower(); }
  int append(int parent, const QString& code, const QString& caption);
  void detach(int n);
  void renumber(std::vector<int>& list, size_t from);

  std::vector<TreeNode> nodes_;
  std::vector<int> roots_;
  QHash<QString, int> byCode_;
  int live_ = 0;
};

}  // namespace quorin
