#pragma once
// The tree code scheme every tree-coded table shares (maintained trees, tree-filtered lists,
// the menu): a row's id is a text of six characters drawn from the counter "treeid"; its code
// (treecontrol) is the ids of its ancestors from the root down followed by its own, joined
// without separator; parentrowid names the parent's id. Nothing else separates the levels,
// so every rule below relies on the six-character ids.
#include <QString>

namespace quorin {

inline constexpr int kTreeIdLength = 6;

// The parent's code: the code without its last six characters (empty for a root).
QString parentCode(const QString& code);
// A root row is one whose id equals its code.
bool isRootRow(const QString& rowid, const QString& code);
// The code of a new child of the row coded parent.
QString childCode(const QString& parent, const QString& rowid);
// The code of a new sibling of the row coded sibling: a new root when the sibling's code is
// shorter than one id.
QString siblingCode(const QString& sibling, const QString& rowid);
// True when code lies in the subtree of root (root itself included); letter case ignored.
bool inSubtree(const QString& code, const QString& root);
// A subtree may be dropped onto any node outside itself: onto itself or one of its own
// descendants it would be cut off from the tree.
bool dropAllowed(const QString& dragged, const QString& target);
// The code a row of the dragged subtree takes when the subtree moves under newParent.
QString movedCode(const QString& code, const QString& dragged, const QString& newParent);
// The id a coded row's parent has: the six characters before the code's own id (empty for a
// root).
QString parentRowidOf(const QString& code);

}  // namespace quorin
