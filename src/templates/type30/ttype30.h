#pragma once
// Ttype30, tree-filtered header and detail: the header of selection fields of the header-and-
// detail forms over a detail grid whose rows are classified by the tree of another form (the
// classification tree, as the tree-filtered list has it). Nothing is listed until the header
// selection is complete and a node is double-clicked or a choice is clicked: 当前分类 (the
// node's own rows), 包含子分类 (with its sub-nodes), 未分配 (rows of no node), 所有 (every row
// of the header selection). Per-user access rules narrow every listing. Opened as a look-up,
// the caller's values narrow the first listing only. A save writes the detail in one
// transaction; refused rows are reported and stay pending.
//
// The window lives in three files: ttype30.cpp (building: Init, the controls and the tree),
// ttype30_data.cpp (listings, new rows, delete, cancel, save) and ttype30_events.cpp (header and
// grid look-ups, return, links, query, the header checks of the grid and print menus).
#include "engine/button_click.h"
#include "engine/tree_setting.h"
#include "engine/user_port.h"
#include "platform/db/db_error.h"
#include "templates/common/free_text_dialog.h"
#include "templates/common/head_detail_frame.h"

#include <QPointer>
#include <QSet>

class QKeyEvent;
class QRadioButton;

namespace quorin {

class ClientDataset;
class DataGrid;
class DataSource;
class HeaderPanel;
class Query;
class QueryPanel;
class RecordSet;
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
  QString detailsql;            // "select * from " + DTtable + " where 1=1 " + access rules
  QString lookupcond;           // the caller's values; the first listing only
  QString dttable;
  QString treetable;            // T: the classification tree's table
  QString nodeidField;          // K: its node id column, also the detail's classification column
  QString nodecode;             // of the selected node
  QString nodekey;
  GridColors colors;

  // ----- data -----
  Query* data_gfield;
  Query* Data_treetable;        // the tree form's _systreeset row
  Query* data_lefttree;         // the tree table's rows
  DataSource* dshd;

  // ----- controls -----
  TreePanel* treePanel;         // TreeView1
  QRadioButton* RB_normal;      // 当前分类
  QRadioButton* RB_child;       // 包含子分类
  QRadioButton* RB_left;        // 未分配
  QRadioButton* RB_all;         // 所有

  // ----- buttons -----
  void BT_ADDClick() override;
  void BT_DelClick() override;
  void BT_cancelClick() override;
  void BT_saveClick() override;
  void BT_returnClick() override;

  // ----- header, tree, listing -----
  void client_HDChange(const QString& fieldid);
  void HDpop(const QString& fieldid);
  void HDKeyDown(const QString& fieldid);
  void FormShow();              // builds the tree
  void TreeView1Change();
  void TreeView1DblClick();
  void RB_leftClick();
  void RB_allClick();
  // The condition a listing adds for a choice (node id and code quoted).
  QString choiceCondition(Choice choice) const;

  // ----- detail -----
  void client_dttableAfterInsert();
  void client_DTChange(const QString& fieldid);
  void dtTableAfterScroll();
  void dbg1EditButtonClick(int column);
  void dbg1DblClick();

  // ----- menus and links -----
  PrintRequest printRequest() override;

  QString linkedDetailSql() const;  // detailsql + the header's link conditions, always quoted

 protected:
  void FormClose() override;

 private:
  void buildControls();
  void list(const QString& condition);
  void openDetail(const QString& statement);
  void watchDetailFields();
  bool returnPicked();
  void lookUp(const QString& fieldid, bool fromButton, int level);

  QSet<QString> changeWatched_;
  QSet<QString> sumFields_;
  FreeTextDialogs freeText_;
  QString index1_;
  TreeSetting treeSetting_;     // the tree form's row: caption columns, K
  bool listingQuiet_ = false;   // a choice set by the window itself lists nothing
};

}  // namespace quorin
