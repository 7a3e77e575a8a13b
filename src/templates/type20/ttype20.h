#pragma once
// Ttype20, tree with header and detail: the header of selection fields of the header-and-
// detail forms (a record held in memory whose link fields choose the detail rows) over detail
// rows that form a tree by their treecontrol codes. The tree is on the left; on the right the
// current detail row is shown as a record view (panel_v) or, after ctrl+F11, in the grid; the
// navigator of the status strip moves through the rows in either. Rows are added beside
// (增加同级) or below (增加下级) the selected node and deleted with their subtree, all within
// the rows the header chose. Per-user access rules narrow the rows a user sees
// (engine/access_rules.h). A save writes the detail in one transaction; refused rows are
// reported and stay pending. As a look-up target its return keeps the window open.
//
// What the header-and-detail windows share is HeadDetailFrame's, the tree kept in step with
// the rows TreeRowsBinding's. Here: ttype20.cpp (building: Init and the controls) and
// ttype20_data.cpp (the detail and its tree, record-view keys, the buttons, the view switch).
#include "engine/tree_setting.h"
#include "templates/common/head_detail_frame.h"
#include "templates/common/tree_rows_binding.h"

#include <memory>

namespace quorin {

class TreePanel;

class Ttype20 : public HeadDetailFrame {
  Q_OBJECT
 public:
  explicit Ttype20(const FrameServices& services, QWidget* parent = nullptr);
  ~Ttype20() override;

  // Builds the window; with values from a look-up or link the header takes them and the
  // detail is read at once.
  bool Init();

  // ----- members -----
  TreeSetting treeset;          // the form's _systreeset row: a node's caption columns

  // ----- data and controls -----
  DataSource* dsdt;
  TreePanel* treePanel;         // TreeView1
  HeaderPanel* panel_v;         // record view of the current detail row
  QAction* BT_addchild;         // 增加下级
  QAction* Action1111;          // ctrl+F11: record view or grid

  // ----- buttons -----
  void BT_ADDClick() override;  // 增加同级
  void BT_addchildClick();
  void BT_DelClick() override;
  void BT_cancelClick() override;
  void BT_findClick() override;
  void BT_returnClick() override;
  void switchView();            // action 1111

  // ----- header and record view -----
  void client_HDChange(const QString& fieldid) override;
  void DTpop(const QString& fieldid);
  void DTKeyDown(const QString& fieldid);

  // ----- detail and tree -----
  void client_dttableAfterInsert() override;
  void client_DTChange(const QString& fieldid) override;
  void TreeView1Change(int node);
  // A subtree dropped onto another node moves under it; onto itself or below itself nothing
  // moves and the user is told.
  void TreeView1DragDrop(int dragged, int target);
  static QString refusedDropText();

  QString linkedDetailSql() const;  // detailsql + the header's link conditions, always quoted

 protected:
  void detailRowShown() override;
  DataGrid* lookUpGrid() const override { return nullptr; }
  void writeDetail() override;

 private:
  void buildControls();
  void rebuildTree();
  void addRow(bool child);

  std::unique_ptr<TreeRowsBinding> tree_;
};

}  // namespace quorin
