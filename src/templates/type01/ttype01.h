#pragma once
// Ttype01, the single-table list: one table (gform.hdtable) in an editable grid whose
// columns come from the form's gfield rows with headflag 0. Rows are added, edited, deleted
// and cancelled in an in-memory copy and saved to the database in one transaction.
//
// The same window is the look-up window of other forms (return mode): it lists only the rows
// that fit the calling row, hands the picked row back and closes, and does so without ever
// showing itself when Enter found exactly one row.
//
// The window lives in three files: ttype01.cpp (building: Init and the controls),
// ttype01_data.cpp (the copy: new rows, delete, cancel, save, re-reading) and
// ttype01_events.cpp (grid keys and clicks, field changes, return, links, query).
#include "engine/button_click.h"
#include "engine/user_port.h"
#include "platform/db/db_error.h"
#include "templates/common/free_text_dialog.h"
#include "templates/common/template_frame.h"

#include <QPointer>
#include <QSet>
#include <memory>

class QKeyEvent;

namespace quorin {

class ClientDataset;
class DataGrid;
class Query;
class QueryPanel;
class RecordSet;

class Ttype01 : public TemplateFrame {
  Q_OBJECT
 public:
  explicit Ttype01(const FrameServices& services, QWidget* parent = nullptr);
  ~Ttype01() override;

  // The initialiser: builds the window from the form's rows, opens the list and shows it;
  // in return mode it may instead return the only matching row and close unseen. False
  // when the window closed itself (reserved form id, automatic return).
  bool Init();

  // ----- members -----
  RecordSet* masterref = nullptr;  // the dataset the shared routines treat as master
  RecordSet* detailref = nullptr;  // none in this template
  RecordSet* thirdref = nullptr;
  QString listsql;                 // "select * from " + hdtable + " where 1=1 "
  GridColors colors;               // the template's copies of the three grid colours
  bool formatapplied = false;      // the user's default grid format built the columns

  // ----- data -----
  Query* data_gfield;
  Query* data_tablekey;
  // The in-memory copy the grid edits. It reads its rows straight from the list statement
  // and writes its changes back by the update key, so it is the table's database dataset
  // (data_hdtable) as well.
  ClientDataset* client_hdtable;
  ClientDataset* data_hdtable() const { return client_hdtable; }
  DataGrid* dbg1;
  // The query panel over the grid (查询); it holds the saved query names of the form and the
  // conditions being built.
  QueryPanel* Panelquery;
  ClientDataset* client_queryInit;
  ClientDataset* client_querytable;

  // ----- buttons -----
  void BT_ADDClick() override;
  void BT_DelClick() override;
  void BT_cancelClick() override;
  void BT_saveClick() override;
  void BT_returnClick() override;
  void BT_findClick() override;

  // ----- dataset events -----
  void client_hdtableAfterInsert();
  void hdtable1AfterScroll();
  void client_HDChange(const QString& fieldid);

  // ----- grid -----
  bool dbg1KeyDown(QKeyEvent* event);  // Enter: the look-up of the current column
  void dbg1EditButtonClick(int column);
  void dbg1Columns0UpdateData(const QString& fieldid);
  void dbg1DblClick();

  // ----- links and hot keys -----
  void linkClick(RecordSet& linkRows) override;
  void PopupMenuItemsClick(int sortid) override;
  void refreshData() override;  // F5

  // The text of the refused-rows warning after a save.
  static QString refusedRowsWarning(int count, const QString& reason);

 protected:
  void FormClose() override;

 private:
  void buildControls();
  void openList();
  void applyUpdateKey();
  void buildColumns();
  void watchFieldChanges();
  bool autoReturnDue() const;
  void rereadList();
  QString currentColumnField() const;
  // ButtonClick for a field of the list (structure 1, level 1).
  void lookUp(const QString& fieldid, bool fromButton);
  // Hands the picked row(s) to the caller; false when an error stopped it (reported).
  bool returnPicked();
  // Runs a handler; a database error goes to the default error box and the window stays.

  // The calling window's datasets and grid, held so that a closed caller is noticed.
  QPointer<RecordSet> caller_;
  QPointer<RecordSet> callerGfield_;
  QPointer<DataGrid> callerGrid_;
  QSet<QString> changeWatched_;  // lower-case names of fields with calcuField or sumfield 1
  QSet<QString> sumFields_;      // lower-case names of this form's sum fields
  FreeTextDialogs freeText_;
  bool hasRowid_ = false;
  bool hasDocitem_ = false;      // the form has a gfield row for docitem
  bool refusedSinceSave_ = false;  // the last save left rows the database refused
};

}  // namespace quorin
