/*
 * Works out tree codes by plain text arithmetic on six-character ids. Parent, child, sibling and
 * moved codes are built by cutting or joining whole ids, and subtree tests compare prefixes
 * without regard to case.
 */
#include "engine/tree_codes.h"

namespace quorin {

QString parentCode(const QString& code) {
  return code.size() <= kTreeIdLength ? QString() : code.left(code.size() - kTreeIdLength);
}

bool isRootRow(const QString& rowid, const QString& code) {
  return rowid.compare(code, Qt::CaseInsensitive) == 0;
}

QString childCode(const QString& parent, const QString& rowid) { return parent + rowid; }

QString siblingCode(const QString& sibling, const QString& rowid) {
  if (sibling.size() < kTreeIdLength) return rowid;
  return sibling.left(sibling.size() - kTreeIdLength) + rowid;
}

bool inSubtree(const QString& code, const QString& root) {
  return !root.isEmpty() && code.startsWith(root, Qt::CaseInsensitive);
}

bool dropAllowed(const QString& dragged, const QString& target) {
  return !dragged.isEmpty() && !target.isEmpty() && !inSubtree(target, dragged);
}

// Example: dragged AAAAAABBBBBB moves under CCCCCC. Its descendant AAAAAABBBBBBDDDDDD keeps
// BBBBBBDDDDDD and becomes CCCCCCBBBBBBDDDDDD.
QString movedCode(const QString& code, const QString& dragged, const QString& newParent) {
  // The part from the dragged row's own id on stays; what stood before it is replaced.
  return newParent + code.mid(parentCode(dragged).size());
}

QString parentRowidOf(const QString& code) {
  // A root's code holds one id, so it has no parent id.
  if (code.size() < 2 * kTreeIdLength) return {};
  return code.mid(code.size() - 2 * kTreeIdLength, kTreeIdLength);
}

}  // namespace quorin
