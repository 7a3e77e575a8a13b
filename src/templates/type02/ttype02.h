#pragma once
// Ttype02, the maintained tree list: one table whose rows form a tree by their codes
// (treecontrol, parentrowid; engine/tree_codes.h). The tree is on the left; on the right the
// record view of the selected row (Panel3, one column) or, after ctrl+F11, the grid of all
// rows. 增加同级 and 增加下级 add a row beside or below the selected one, 删除 removes a row
// with its subtree, and dragging a node onto another moves the subtree there, re-coding every
// row below it. Everything stays in the in-memory copy until 保存 writes it in one
// transaction: all of it, or nothing when the database refuses a row. 取消 takes back the row
// being edited only.
//
// The same window is the look-up window of tree-coded master data: a double click on a node
// or a grid row hands that row back.
//
// What the lists share is ListFrame's, the tree kept in step with the rows TreeRowsBinding's.
// Here: ttype02.cpp (building: Init and the controls) and ttype02_data.cpp (the tree, new
// rows, delete, drops, save, cancel, query, view switch, the record view's look-ups).
#include "engine/tree_setting.h"
#include "templates/common/list_frame.h"
#include "templates/common/tree_rows_binding.h"

#include <memory>

class QSplitter;
class QTreeView;

namespace quorin {

class DataSource;
class HeaderPanel;
class TreeDataset;
class TreePanel;

class Ttype02 : public ListFrame {
  Q_OBJECT
 public:
  explicit Ttype02(const FrameServices& services, QWidget* parent = nullptr);
  ~Ttype02() override;

  // Builds the window, reads the list, builds the tree and shows it; in look-up mode it may
  // instead return the only row matching the typed text and close unseen. False when the
  // window closed itself (reserved form id, automatic return).
  bool Init();

  // ----- members -----
  TreeSetting treeset;      // Data_treetable: nodeid, listfield

  // ----- data and controls -----
  // ListFrame's copy, seen as the tree dataset it is (its pending moves).
  TreeDataset* client_hdtable;
  DataSource* dshd;
  QSplitter* Splitter1;
  TreePanel* treePanel;
  QTreeView* TreeView1;
  HeaderPanel* Panel3;      // record view
  QAction* BT_addchild;     // 增加下级
  QAction* F11;             // ctrl+F11: record view / grid

  // ----- tree -----
  void FormShow();          // builds the tree from the list
  void TreeView1Change(int node);
  void TreeView1DragDrop(int dragged, int target);
  void HDTable();           // the list moved to another row

  // ----- buttons -----
  void BT_ADDClick() override;      // 增加同级
  void BT_addchildClick();          // 增加下级
  void BT_DelClick() override;      // with the subtree
  void BT_saveClick() override;
  void BT_cancelClick() override;
  void BT_findClick() override;
  void BT_returnClick() override;
  void switchView();                // ctrl+F11

  // ----- dataset and control events -----
  void client_hdtableAfterInsert() override;
  void client_HDChange(const QString& fieldid) override;
  void HDpop(const QString& fieldid);
  void HDKeyDown(const QString& fieldid);

  void refreshData() override;
  bool hasUnsavedChanges() const override;  // logged changes and moves not yet saved

  // The warning after a drop onto the dragged node itself or one of its descendants.
  static QString refusedDropText();
  // The warning after a drop onto a node whose row the list does not hold.
  static QString missingTargetText();

 protected:
  void listRowShown() override { HDTable(); }
  // Every field: the caption follows what is typed.
  void listFieldChanged(const QString& fieldid) override { client_HDChange(fieldid); }

 private:
  void buildControls();
  void openList();
  void addRow(bool child);

  std::unique_ptr<TreeRowsBinding> tree_;
};

}  // namespace quorin
