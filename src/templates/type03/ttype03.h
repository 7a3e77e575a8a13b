#pragma once
// Ttype03, the tree-filtered list: the rows of one table in an editable grid, chosen through
// the classification tree of another form (a maintained tree list, named by this form's
// _systreeset.treeformid). A row belongs to a node when its classification column (named
// like the tree's nodeid) holds the node's key. A double click on a node lists its rows with
// or without the rows of the nodes below it (包含子分类, 当前分类); 未分配 lists the rows of no
// node, 所有 every row. New rows go under the double-clicked node. Editing and saving are
// those of the single-table list.
//
// Two files: ttype03.cpp (building: Init, the controls, the tree and the listings) and
// ttype03_data.cpp (new rows, delete, save, cancel, query, grid keys, return, links).
#include "engine/button_click.h"
#include "engine/tree_setting.h"
#include "engine/user_port.h"
#include "platform/db/db_error.h"
#include "templates/common/free_text_dialog.h"
#include "templates/common/template_frame.h"

#include <QPointer>
#include <QSet>

class QKeyEvent;
class QRadioButton;
class QSplitter;
class QTreeView;

namespace quorin {

class ClientDataset;
class DataGrid;
class Query;
class QueryPanel;
class RecordSet;
class TreePanel;

class Ttype03 : public TemplateFrame {
  Q_OBJECT
 public:
  explicit Ttype03(const FrameServices& services, QWidget* parent = nullptr);
  ~Ttype03() override;

  // Builds the window and the tree; the list starts empty unless the window is a look-up,
  // which may return its only row and close unseen. False when the window closed itself.
  bool Init();

  // ----- members -----
  QString listsql;        // "select * from " + hdtable + " where 1=1 "
  QString hdtable;
  int treeformid = 0;
  TreeSetting treeset;    // Data_treetable: the tree form's nodeid and listfield
  QString treetable;      // the tree form's hdtable
  QString nodecode;       // the selected node's code
  QString nodekey;        // its key: the caption up to the first blank
  GridColors colors;
  bool formatapplied = false;

  // ----- data -----
  Query* data_gfield;
  Query* data_tablekey;
  Query* data_lefttree;
  ClientDataset* client_hdtable;
  ClientDataset* data_hdtable() const { return client_hdtable; }

  // ----- controls -----
  QSplitter* Splitter1;
  TreePanel* treePanel;
  QTreeView* TreeView1;
  DataGrid* dbg1;
  QueryPanel* Panelquery;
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
  void BT_findClick() override;
  void BT_printClick() override;
  void BT_returnClick() override;

  // ----- dataset and grid events -----
  void client_hdtableAfterInsert();
  void client_HDChange(const QString& fieldid);
  void HDTableAfterScroll();
  bool dbg1KeyDown(QKeyEvent* event);
  void dbg1EditButtonClick(int column);
  void dbg1DblClick();

  void linkClick(RecordSet& linkRows) override;

 protected:
  void FormClose() override;

 private:
  void buildControls();
  void openTree();
  // Re-reads the list from listsql + condition, dropping unsaved changes.
  void list(const QString& condition);
  void applyListKey();
  void watchFieldChanges();
  bool autoReturnDue() const;
  bool returnPicked();
  void lookUp(const QString& fieldid, bool fromButton);
  void setRowButtons(bool on);

  QPointer<RecordSet> caller_;
  QPointer<RecordSet> callerGfield_;
  QPointer<DataGrid> callerGrid_;
  QSet<QString> changeWatched_;
  QSet<QString> sumFields_;
  FreeTextDialogs freeText_;
  bool hasDocitem_ = false;
};

}  // namespace quorin
