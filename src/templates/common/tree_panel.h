#pragma once
// The tree on the left of the tree templates (TreeView1): the nodes of a tree-coded list,
// captions "nodeid value listfield value", expanded, the selection kept visible. It tells the
// template when a node is selected (TreeView1Change), double-clicked (TreeView1DblClick) and,
// where dragging is on, dropped onto another node (TreeView1DragDrop). A drop never moves a
// node by itself: the template moves the rows first and then the node (moveNode).
//
// Use: build(rows, setting, rule) once the list is open (FormShow); keep it in step through
// addChild / addSibling / removeSubtree / moveNode / setCaption; find nodes by code with
// SearchNode and select them with selectCode.
#include "engine/tree_index.h"
#include "engine/tree_setting.h"

#include <QTreeView>
#include <QWidget>

namespace quorin {

class RecordSet;
class TreeModel;

// The view: drops are handed to the panel instead of moving items.
class TreeNodeView : public QTreeView {
  Q_OBJECT
 public:
  explicit TreeNodeView(QWidget* parent = nullptr);

 signals:
  // A node dragged from this view was dropped onto the node at target.
  void dropped(const QModelIndex& target);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  bool ownDrag(const QDropEvent* event) const;
};

class TreePanel : public QWidget {
  Q_OBJECT
 public:
  explicit TreePanel(QWidget* parent = nullptr);

  // Dragging nodes onto other nodes (maintained trees only).
  void setDragEnabled(bool on);

  // FormShow: clears the tree and builds it from the visible rows of the list in their order,
  // captions from the setting's nodeid and listfield columns; then selects the first node.
  void build(const RecordSet& rows, const TreeSetting& setting, OrphanRule orphans);

  // SearchNode: the node whose code is code, -1 when none.
  int SearchNode(const QString& code) const;
  // Selects (and shows) the node coded so; false when there is none.
  bool selectCode(const QString& code);
  void selectNode(int n);
  void selectFirst();
  int selectedNode() const;
  QString selectedCode() const;     // empty without a selection
  QString selectedCaption() const;
  QString codeOf(int n) const;

  // AddNode (under parent; -1: a root) and AddNode2 (beside sibling; -1: a root); the new node
  // is returned, not selected.
  int addChild(int parent, const QString& code, const QString& caption);
  int addSibling(int sibling, const QString& code, const QString& caption);
  void removeSubtree(int n);
  // The node goes under newParent as its last child; its subtree's codes follow.
  void moveNode(int n, int newParent);
  void setCaption(int n, const QString& caption);
  // The caption a row of the list shows (nodeid value + " " + listfield value).
  QString captionOf(RecordSet& rows) const;

  const TreeSetting& setting() const { return setting_; }
  TreeModel* model() const { return model_; }
  TreeNodeView* TreeView1;

 signals:
  void nodeChanged(int node);        // TreeView1Change; -1 when nothing is selected
  void nodeDoubleClicked(int node);  // TreeView1DblClick
  void nodeDropped(int dragged, int target);  // TreeView1DragDrop

 private:
  TreeModel* model_;
  TreeSetting setting_;
};

}  // namespace quorin
