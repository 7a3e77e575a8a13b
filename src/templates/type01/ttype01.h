#pragma once
// Ttype01, the single-table list: one table (gform.hdtable) in an editable grid whose
// columns come from the form's gfield rows with headflag 0. Rows are added, edited, deleted
// and cancelled in an in-memory copy and saved to the database in one transaction.
//
// The same window is the look-up window of other forms (return mode): it lists only the rows
// that fit the calling row, hands the picked row back and closes, and does so without ever
// showing itself when Enter found exactly one row.
//
// What the lists share is ListFrame's. Here: ttype01.cpp (building: Init and the controls)
// and ttype01_data.cpp (new rows, delete, cancel, save, re-reading, grid keys, links).
#include "templates/common/list_frame.h"

namespace quorin {

class Ttype01 : public ListFrame {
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

  // ----- data -----
  // The query panel's saved query names of the form and the conditions being built.
  ClientDataset* client_queryInit;
  ClientDataset* client_querytable;

  // ----- buttons -----
  void BT_ADDClick() override;
  void BT_DelClick() override;
  void BT_cancelClick() override;
  void BT_saveClick() override;
  // 导入: a spreadsheet into the table by the rules of typing, then the list read again.
  void importClick() override;

  // ----- dataset and grid events -----
  void client_hdtableAfterInsert() override;
  void hdtable1AfterScroll();
  bool dbg1KeyDown(QKeyEvent* event);  // Enter: the look-up of the current column

  // ----- links and hot keys -----
  void PopupMenuItemsClick(int sortid) override;
  void refreshData() override;  // F5

  // The text of the refused-rows warning after a save.
  static QString refusedRowsWarning(int count, const QString& reason);

 protected:
  void listRowShown() override { hdtable1AfterScroll(); }

 private:
  void buildControls();
  void rereadList();

  bool refusedSinceSave_ = false;  // the last save left rows the database refused
};

}  // namespace quorin
