#pragma once
// Ttype03, the tree-filtered list: the rows of one table in an editable grid, chosen through
// the classification tree of another form (a maintained tree list, named by this form's
// _systreeset.treeformid). A row belongs to a node when its classification column (named
// like the tree's nodeid) holds the node's key. A double click on a node lists its rows with
// or without the rows of the nodes below it (包含子分类, 当前分类); 未分配 lists the rows of no
// node, 所有 every row. New rows go under the double-clicked node. Editing and saving are
// those of the single-table list; 取消 takes back the row being edited only.
//
// What the lists share is ListFrame's. Here: ttype03.cpp (building: Init, the controls, the
// tree and the listings) and ttype03_data.cpp (new rows, delete, save, cancel).
#include "templates/common/classification_tree.h"
#include "templates/common/list_frame.h"

class QRadioButton;
class QSplitter;
class QTreeView;

namespace quorin {

class TreePanel;

class Ttype03 : public ListFrame {
  Q_OBJECT
 public:
  explicit Ttype03(const FrameServices& services, QWidget* parent = nullptr);
  ~Ttype03() override;

  // Builds the window and the tree; the list starts empty unless the window is a look-up,
  // which may return its only row and close unseen. False when the window closed itself.
  bool Init();

  // ----- members -----
  int treeformid = 0;
  TreeSetting treeset;    // Data_treetable: the tree form's nodeid and listfield
  QString treetable;      // the tree form's hdtable
  QString nodecode;       // the selected node's code
  QString nodekey;        // its key: the caption up to the first blank

  // ----- data and controls -----
  Query* data_lefttree;
  QSplitter* Splitter1;
  TreePanel* treePanel;
  QTreeView* TreeView1;
  QRadioButton* RB_normal;  // 当前分类
  QRadioButton* RB_child;   // 包含子分类
  QRadioButton* RB_left;    // 未分配
  QRadioButton* RB_all;     // 所有

  // ----- tree and listings -----
  void FormShow();
  void TreeView1Change(int node);
  void TreeView1DblClick();
  void RB_leftClick();
  void RB_allClick();

  // ----- buttons -----
  void BT_ADDClick() override;
  void BT_DelClick() override;
  void BT_saveClick() override;
  void BT_cancelClick() override;
  void BT_printClick() override;

  // ----- dataset and grid events -----
  void client_hdtableAfterInsert() override;
  void HDTableAfterScroll();
  bool dbg1KeyDown(QKeyEvent* event);

 protected:
  void listRowShown() override { HDTableAfterScroll(); }
  void FormClose() override;

 private:
  void buildControls();
  // Re-reads the list from listsql + condition, dropping unsaved changes.
  void list(const QString& condition);
  void setRowButtons(bool on);
};

}  // namespace quorin
