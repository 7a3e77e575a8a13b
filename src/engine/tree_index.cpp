/*
 * Keeps a tree over a tree-coded list as one vector of nodes, with root and child lists of node
 * numbers and a lower-case code index. build and the additions all go through append. remove and
 * move first detach a node from its sibling list and renumber the places after it, then walk its
 * subtree to drop or re-key its codes.
 */
#include "engine/tree_index.h"

#include "engine/tree_codes.h"
#include "engine/tree_setting.h"
#include "platform/db/datasets/record_set.h"

#include <algorithm>

namespace quorin {

TreeColumns TreeColumns::of(const RecordSet& rows, const QString& nodeid, const QString& listfield) {
  TreeColumns c;
  c.rowid = rows.fieldIndex(QStringLiteral("rowid"));
  c.treecontrol = rows.fieldIndex(QStringLiteral("treecontrol"));
  c.nodeid = nodeid.isEmpty() ? -1 : rows.fieldIndex(nodeid);
  c.listfield = listfield.isEmpty() ? -1 : rows.fieldIndex(listfield);
  return c;
}

void TreeIndex::clear() {
  nodes_.clear();
  roots_.clear();
  byCode_.clear();
  live_ = 0;
}

void TreeIndex::build(const RecordSet& rows, const TreeColumns& c, OrphanRule orphans) {
  clear();
  if (c.treecontrol < 0) return;
  const int n = rows.recordCount();
  nodes_.reserve(size_t(n));
  byCode_.reserve(n);
  for (int row = 0; row < n; ++row) {
    const QString code = rows.text(row, c.treecontrol);
    const QString rowid = c.rowid < 0 ? QString() : rows.text(row, c.rowid);
    const QString caption = nodeCaption(c.nodeid < 0 ? QString() : rows.text(row, c.nodeid),
                                        c.listfield < 0 ? QString() : rows.text(row, c.listfield));
    int parent = -1;
    // Without a rowid column the id is empty, so a row is a root only when its code is empty too.
    // Under AsRoot an orphan keeps parent -1.
    if (!isRootRow(rowid, code)) {
      parent = find(parentCode(code));
      if (parent < 0 && orphans == OrphanRule::LeaveOut) continue;
    }
    append(parent, code, caption);
  }
}

int TreeIndex::find(const QString& code) const { return byCode_.value(key(code), -1); }

int TreeIndex::append(int parent, const QString& code, const QString& caption) {
  const int n = int(nodes_.size());
  TreeNode node;
  node.code = code;
  node.caption = caption;
  node.parent = parent;
  // The node's number n is the size of nodes_ before the push, so the sibling list can take it
  // first. pos is its place at the end of that list.
  std::vector<int>& list = parent < 0 ? roots_ : nodes_[size_t(parent)].children;
  node.pos = int(list.size());
  list.push_back(n);
  nodes_.push_back(std::move(node));
  byCode_.insert(key(code), n);
  ++live_;
  return n;
}

int TreeIndex::addChild(int parent, const QString& code, const QString& caption) {
  return append(parent, code, caption);
}

int TreeIndex::addAfterLast(int sibling, const QString& code, const QString& caption) {
  return append(sibling < 0 ? -1 : nodes_[size_t(sibling)].parent, code, caption);
}

std::vector<int> TreeIndex::subtree(int n) const {
  std::vector<int> out{n};
  // out grows while it is read, so this walks breadth-first: each node's children join after every
  // node already listed.
  for (size_t i = 0; i < out.size(); ++i) {
    const auto& kids = nodes_[size_t(out[i])].children;
    out.insert(out.end(), kids.begin(), kids.end());
  }
  return out;
}

void TreeIndex::renumber(std::vector<int>& list, size_t from) {
  for (size_t i = from; i < list.size(); ++i) nodes_[size_t(list[i])].pos = int(i);
}

void TreeIndex::detach(int n) {
  TreeNode& node = nodes_[size_t(n)];
  std::vector<int>& list = node.parent < 0 ? roots_ : nodes_[size_t(node.parent)].children;
  // pos must be current for this erase. renumber then fixes the places after it: erasing place 1
  // of [a,b,c] gives c place 1.
  const size_t at = size_t(node.pos);
  list.erase(list.begin() + std::ptrdiff_t(at));
  renumber(list, at);
}

void TreeIndex::remove(int n) {
  detach(n);
  for (int m : subtree(n)) {
    TreeNode& node = nodes_[size_t(m)];
    auto it = byCode_.find(key(node.code));
    // The entry goes only if it still names this node, because a later node of the same code may
    // hold the key.
    if (it != byCode_.end() && it.value() == m) byCode_.erase(it);
    node.removed = true;
    --live_;
  }
}

void TreeIndex::move(int n, int newParent) {
  const QString dragged = nodes_[size_t(n)].code;
  // Both codes are read before detaching. Under -1 the parent's prefix is simply cut off, so the
  // node becomes a root.
  const QString parentCodeNow = newParent < 0 ? QString() : nodes_[size_t(newParent)].code;
  detach(n);
  TreeNode& node = nodes_[size_t(n)];
  node.parent = newParent;
  std::vector<int>& list = newParent < 0 ? roots_ : nodes_[size_t(newParent)].children;
  node.pos = int(list.size());
  list.push_back(n);
  for (int m : subtree(n)) {
    TreeNode& d = nodes_[size_t(m)];
    auto it = byCode_.find(key(d.code));
    if (it != byCode_.end() && it.value() == m) byCode_.erase(it);
    d.code = movedCode(d.code, dragged, parentCodeNow);
    byCode_.insert(key(d.code), m);
  }
}

}  // namespace quorin
