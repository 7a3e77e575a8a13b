#pragma once
// Ttype10, header and detail: one detail table (gform.DTtable) edited in a grid under a header
// of selection fields. The header is no stored row but a record held in memory; its link
// fields (datalink 1) choose the detail rows, whose columns of the same names must hold the
// header's values. A completed change of a link value re-reads the detail; adding, deleting,
// editing and saving act on the detail rows only, and a save writes them in one transaction.
//
// The same window is a look-up and link target: the caller's values fill header fields and
// the matching detail rows are read at once; Enter with exactly one match returns it unseen.
//
// The window lives in three files: ttype10.cpp (building: Init and the controls),
// ttype10_data.cpp (reading the detail, new rows, delete, cancel, save) and
// ttype10_events.cpp (header and grid keys, return, links, query, the header checks of the
// grid and print menus).
#include "engine/button_click.h"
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

class Ttype10 : public HeadDetailFrame {
  Q_OBJECT
 public:
  explicit Ttype10(const FrameServices& services, QWidget* parent = nullptr);
  ~Ttype10() override;

  // The initialiser: builds the window, reads the detail when the opener handed values, and
  // shows it; a look-up with one match returns it and closes unseen. False when the window
  // closed itself (reserved form id, automatic return).
  bool Init();

  // ----- members -----
  QString detailsql;             // "select * from " + DTtable + " where 1=1 "
  QString dttable;
  GridColors colors;
  bool formatapplied = false;

  // ----- data -----
  Query* data_gfield;            // the form's rows, by headflag, statisid
  RecordSet* data_hdtable() const { return client_hdtable; }
  DataSource* dshd;
  // The detail copy the grid edits; it reads the detail statement itself, so it is the
  // detail's database dataset (data_DTtable) as well.
  ClientDataset* data_DTtable() const { return client_dttable; }

  // ----- buttons -----
  void BT_ADDClick() override;
  void BT_DelClick() override;
  void BT_cancelClick() override;
  void BT_saveClick() override;
  void BT_returnClick() override;

  // ----- header -----
  void client_HDChange(const QString& fieldid);
  void HDpop(const QString& fieldid);
  void HDKeyDown(const QString& fieldid);

  // ----- detail -----
  void client_dttableAfterInsert();
  // The print drop-down prints the header record and the detail rows.
  PrintRequest printRequest() override;
  void dtTableAfterScroll();
  void client_DTChange(const QString& fieldid);
  bool DTKeyDown(QKeyEvent* event);
  void dbg1EditButtonClick(int column);
  void dbg1DblClick();

  // ----- menus and links -----

  // The detail statement for the header's current link values.
  QString linkedDetailSql() const;

 protected:
  void FormClose() override;

 private:
  void buildControls();
  void buildColumns();
  void openDetail(const QString& statement);
  void watchDetailFields();
  bool autoReturnDue() const;
  bool returnPicked();
  void lookUp(const QString& fieldid, bool fromButton, int level);
  QString currentColumnField() const;

  QSet<QString> changeWatched_;  // lower-case detail fields with calcuField or sumfield 1
  QSet<QString> sumFields_;
  FreeTextDialogs freeText_;
  QString index1_;
  bool hasRowid_ = false;
};

}  // namespace quorin
