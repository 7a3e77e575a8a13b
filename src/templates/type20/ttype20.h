#pragma once
// Ttype20, tree with header and detail: the header of selection fields of the header-and-
// detail forms (a record held in memory whose link fields choose the detail rows) over detail
// rows that form a tree by their treecontrol codes. The tree is on the left; on the right the
// current detail row is shown as a record view (panel_v) or, after ctrl+F11, in the grid.
// Rows are added beside (增加同级) or below (增加下级) the selected node and deleted with their
// subtree, all within the rows the header chose. Per-user access rules narrow the rows a user
// sees (engine/access_rules.h). A save writes the detail in one transaction; refused rows are
// reported and stay pending. As a look-up target its return keeps the window open.
//
// The window lives in three files: ttype20.cpp (building: Init and the controls),
// ttype20_data.cpp (reading the detail, the tree, new rows, delete, cancel, save) and
// ttype20_events.cpp (header and record-view keys, return, links, query, view switch).
#include "engine/button_click.h"
#include "engine/tree_setting.h"
#include "engine/user_port.h"
#include "platform/db/db_error.h"
#include "templates/common/free_text_dialog.h"
#include "templates/common/head_detail_frame.h"

#include <QPointer>
#include <QSet>

class QKeyEvent;

namespace quorin {

class ClientDataset;
class DataGrid;
class DataSource;
class HeaderPanel;
class Query;
class QueryPanel;
class RecordSet;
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
  QString detailsql;            // "select * from " + DTtable + " where 1=1 " + access rules
  QString dttable;
  TreeSetting treeset;          // the form's _systreeset row: a node's caption columns
  GridColors colors;

  // ----- data -----
  Query* data_gfield;           // the form's rows with fieldname2 and gridlength2
  Query* Data_treetable;        // the form's _systreeset row
  DataSource* dshd;
  DataSource* dsdt;

  // ----- controls -----
  TreePanel* treePanel;         // TreeView1
  HeaderPanel* panel_v;         // record view of the current detail row
  QAction* BT_addchild;         // 增加下级
  QAction* Action1111;          // ctrl+F11: record view or grid

  // ----- buttons -----
  void BT_ADDClick() override;  // 增加同级
  void BT_addchildClick();
  void BT_DelClick() override;
  void BT_cancelClick() override;
  void BT_saveClick() override;
  void BT_findClick() override;
  void BT_returnClick() override;
  void switchView();            // action 1111

  // ----- header and record view -----
  void client_HDChange(const QString& fieldid);
  void HDpop(const QString& fieldid);
  void HDKeyDown(const QString& fieldid);
  void DTpop(const QString& fieldid);
  void DTKeyDown(const QString& fieldid);

  // ----- detail and tree -----
  void client_dttableAfterInsert();
  void client_DTChange(const QString& fieldid);
  void dtTableAfterScroll();
  void TreeView1Change(int node);
  // A subtree dropped onto another node moves under it; onto itself or below itself nothing
  // moves and the user is told.
  void TreeView1DragDrop(int dragged, int target);
  void dbg1DblClick();          // the tree's double click: return in a look-up
  static QString refusedDropText();

  // ----- menus and links -----
  PrintRequest printRequest() override;

  QString linkedDetailSql() const;  // detailsql + the header's link conditions, always quoted

 protected:
  void FormClose() override;

 private:
  void buildControls();
  void openDetail(const QString& statement);
  void rebuildTree();
  void addRow(bool child);
  QString currentCode() const;
  void watchDetailFields();
  void lookUp(const QString& fieldid, bool fromButton, int level);

  QSet<QString> changeWatched_;
  FreeTextDialogs freeText_;
  QString index1_;
};

}  // namespace quorin
