#pragma once
// A tree panel kept in step with the tree-coded rows it shows (the maintained tree list,
// type 2, and the tree of detail rows, type 20): the node follows the current row and the
// row follows the selected node, a new row goes beside or below the selected one with its
// node, a row leaves with its subtree, a dropped node moves its subtree, and the caption
// follows what is typed. While the tree and the rows change together the window's field
// hooks are quiet (its `loaded` flag is cleared).
#include <QString>
#include <functional>

namespace quorin {

class ClientDataset;
class EngineContext;
class TreePanel;
class UserPort;
enum class OrphanRule;
struct TreeSetting;

class TreeRowsBinding {
 public:
  TreeRowsBinding(TreePanel& tree, ClientDataset& rows, bool& loaded, EngineContext& engine);

  QString currentCode() const;  // the current row's treecontrol; empty without rows

  // Builds the tree from the rows and goes to the row of the node it selects.
  void build(const TreeSetting& setting, OrphanRule orphans);
  // A node was selected: the row coded so becomes current (the row being edited is posted).
  void nodeChanged(int node);
  // The rows moved: the current row's node is selected, unless the row is being edited.
  void followRow();
  // A field of the current row changed: its node's caption follows, when it is selected.
  void followCaption();

  // Adds a row beside (sibling) or under (child) the current one with its node, selected.
  // captionFields fills the new row's caption columns before its node is made.
  void addRow(bool child, const std::function<void()>& captionFields);
  // Deletes the current row with its subtree once mayDelete allows, and goes to its parent.
  void deleteCurrent();
  // A node dropped onto another: the subtree moves there (re-coding every row below it).
  // Onto itself or below itself nothing moves and refusedText is shown; a target whose row
  // is not listed shows missingText (nothing when empty). True when the subtree moved.
  bool drop(int dragged, int target, UserPort& port, const QString& refusedText, const QString& missingText);

 private:
  TreePanel& tree_;
  ClientDataset& rows_;
  bool& loaded_;
  EngineContext& engine_;
};

}  // namespace quorin
