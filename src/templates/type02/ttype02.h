#pragma once
// Ttype02, the maintained tree list: one table whose rows form a tree by their codes
// (treecontrol, parentrowid; engine/tree_codes.h). The tree is on the left; on the right the
// record view of the selected row (Panel3, one column) or, after ctrl+F11, the grid of all
// rows. 增加同级 and 增加下级 add a row beside or below the selected one, 删除 removes a row
// with its subtree, and dragging a node onto another moves the subtree there, re-coding every
// row below it. Everything stays in the in-memory copy until 保存 writes it in one
// transaction: all of it, or nothing when the database refuses a row.
//
// The same window is the look-up window of tree-coded master data: a double click on a node
// or a grid row hands that row back.
//
// Three files: ttype02.cpp (building: Init and the controls), ttype02_tree.cpp (the tree and
// the row kept together: new rows, delete, drag and drop, captions) and ttype02_data.cpp
// (save, cancel, query, view switch, return, links, record view and grid keys).
#include "engine/button_click.h"
#include "engine/tree_setting.h"
#include "engine/user_port.h"
#include "platform/db/db_error.h"
#include "templates/common/free_text_dialog.h"
#include "templates/common/template_frame.h"

#include <QPointer>
#include <QSet>

class QKeyEvent;
class QSplitter;
class QTreeView;

namespace quorin {

class ClientDataset;
class DataGrid;
class DataSource;
class HeaderPanel;
class Query;
class QueryPanel;
class RecordSet;
class TreeDataset;
class TreePanel;

class Ttype02 : public TemplateFrame {
  Q_OBJECT
 public:
  explicit Ttype02(const FrameServices& services, QWidget* parent = nullptr);
  ~Ttype02() override;

  // Builds the window, reads the list, builds the tree and shows it; in look-up mode it may
  // instead return the only row matching the typed text and close unseen. False when the
  // window closed itself (reserved form id, automatic return).
  bool Init();

  // ----- members -----
  QString listsql;          // "select * from " + hdtable + " where 1=1 "
  QString hdtable;
  TreeSetting treeset;      // Data_treetable: nodeid, listfield
  GridColors colors;
  bool formatapplied = false;

  // ----- data -----
  Query* data_gfield;
  Query* data_tablekey;
  TreeDataset* client_hdtable;  // also the database dataset (data_hdtable)
  TreeDataset* data_hdtable() const { return client_hdtable; }
  DataSource* dshd;

  // ----- controls -----
  QSplitter* Splitter1;
  TreePanel* treePanel;
  QTreeView* TreeView1;
  HeaderPanel* Panel3;      // record view
  DataGrid* dbg1;           // grid of all rows, hidden at first
  QueryPanel* Panelquery;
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
  void client_hdtableAfterInsert();
  void client_HDChange(const QString& fieldid);
  void dbg1EditButtonClick(int column);
  void dbg1DblClick();
  void HDpop(const QString& fieldid);
  void HDKeyDown(const QString& fieldid);

  void linkClick(RecordSet& linkRows) override;
  void refreshData() override;
  bool hasUnsavedChanges() const override;  // logged changes and moves not yet saved

  // The warning after a drop onto the dragged node itself or one of its descendants.
  static QString refusedDropText();
  // The warning after a drop onto a node whose row the list does not hold.
  static QString missingTargetText();

 protected:
  void FormClose() override;

 private:
  void buildControls();
  void openList();
  void applyUpdateKey();
  void watchFieldChanges();
  bool autoReturnDue() const;
  bool returnPicked();
  void lookUp(const QString& fieldid, bool fromButton, int level);
  QString currentCode() const;
  // Adds the new current row's node beside or under a node and selects it.
  void addRow(bool child);

  QPointer<RecordSet> caller_;
  QPointer<RecordSet> callerGfield_;
  QPointer<DataGrid> callerGrid_;
  QSet<QString> calcFields_;  // lower-case: calcuField or sumfield 1
  QSet<QString> sumFields_;
  FreeTextDialogs freeText_;
  bool hasDocitem_ = false;
};

}  // namespace quorin
