#pragma once
// Ttype30, tree-filtered header and detail: the header of selection fields of the header-and-
// detail forms over a detail grid whose rows are classified by the tree of another form (the
// classification tree, as the tree-filtered list has it). Nothing is listed until the header
// selection is complete and a node is double-clicked or a choice is clicked: 当前分类 (the
// node's own rows), 包含子分类 (with its sub-nodes), 未分配 (rows of no node), 所有 (every row
// of the header selection). Per-user access rules narrow every listing. Opened as a look-up,
// the caller's values narrow the first listing only. A save writes the detail in one
// transaction; refused rows are reported and stay pending. A formula or sum runs only when a
// detail value really changes.
//
// What the header-and-detail windows share is HeadDetailFrame's. Here: ttype30.cpp (building:
// Init, the controls and the tree) and ttype30_data.cpp (listings, new rows, the detail
// change, add and delete).
#include "templates/common/classification_tree.h"
#include "templates/common/head_detail_frame.h"

class QRadioButton;

namespace quorin {

class Query;
class TreePanel;

class Ttype30 : public HeadDetailFrame {
  Q_OBJECT
 public:
  explicit Ttype30(const FrameServices& services, QWidget* parent = nullptr);
  ~Ttype30() override;

  // Builds the window; a look-up with values lists its match at once, and one match with the
  // return button shown is returned without showing the window (false: the window closed).
  bool Init();

  // The listing choices of the status strip.
  enum class Choice { Node, WithChildren, Unassigned, All };

  // ----- members -----
  QString lookupcond;           // the caller's values; the first listing only
  QString treetable;            // T: the classification tree's table
  QString nodeidField;          // K: its node id column, also the detail's classification column
  QString nodecode;             // of the selected node
  QString nodekey;

  // ----- data and controls -----
  Query* data_lefttree;         // the tree table's rows
  TreePanel* treePanel;         // TreeView1
  QRadioButton* RB_normal;      // 当前分类
  QRadioButton* RB_child;       // 包含子分类
  QRadioButton* RB_left;        // 未分配
  QRadioButton* RB_all;         // 所有

  // ----- buttons -----
  void BT_DelClick() override;

  // ----- header, tree, listing -----
  void client_HDChange(const QString& fieldid) override;
  void FormShow();              // builds the tree
  void TreeView1Change();
  void TreeView1DblClick();
  void RB_leftClick();
  void RB_allClick();
  // The condition a listing adds for a choice (node id and code quoted).
  QString choiceCondition(Choice choice) const;

  // ----- detail -----
  void client_dttableAfterInsert() override;
  void client_DTChange(const QString& fieldid) override;

  QString linkedDetailSql() const;  // detailsql + the header's link conditions, always quoted

 private:
  void buildControls();
  void list(const QString& condition);
  // Selects a choice without listing (the window's own choice, not the user's click).
  void choose(QRadioButton* choice);
  bool mayAddRow() const override;

  ClassificationTree tree_;
  bool listingQuiet_ = false;   // a choice set by the window itself lists nothing
};

}  // namespace quorin
