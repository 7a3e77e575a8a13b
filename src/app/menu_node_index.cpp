#include "app/menu_node_index.h"

#include <algorithm>

namespace quorin {

void MenuNodeIndex::add(const QString& code, QTreeWidgetItem* item, const Node* parent,
                        int childNumber) {
  Node node;
  node.item = item;
  if (parent != nullptr) {
    node.path.reserve(parent->path.size() + 1);
    node.path = parent->path;
  }
  node.path.push_back(childNumber);

  auto it = byCode_.find(code);
  if (it == byCode_.end()) {
    byCode_.insert(code, std::move(node));
    return;
  }
  // Depth-first order is the lexicographic order of the paths (a parent's path is a prefix
  // of its children's and sorts first).
  if (std::lexicographical_compare(it->path.begin(), it->path.end(), node.path.begin(),
                                   node.path.end())) {
    *it = std::move(node);
  }
}

const MenuNodeIndex::Node* MenuNodeIndex::find(const QString& code) const {
  auto it = byCode_.constFind(code);
  return it == byCode_.cend() ? nullptr : &*it;
}

}  // namespace quorin
