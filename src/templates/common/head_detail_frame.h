#pragma once
// The frame of the header-and-detail windows (form types 10, 20 and 30): a header record held
// in memory whose link fields select the detail rows, the detail copy the grid edits, the
// detail's record navigator on the status strip, the fields whose change runs the formulas,
// the header's look-up events, the caller a look-up returns to, and the buttons and menu
// entries that need a complete header before they act.
//
// A template builds its own panels and grid (Panel3, dbg1, Panelquery), then runs the frame's
// steps in its Init; it fills in what differs: the header change (client_HDChange), the detail
// change (client_DTChange), a new detail row's id, and what follows the detail's row.
#include "templates/common/free_text_dialog.h"
#include "templates/common/lookup_caller.h"
#include "templates/common/template_frame.h"

#include <QStringList>
#include <functional>

class QKeyEvent;

namespace quorin {

class ClientDataset;
class DataGrid;
class DataSource;
class HeaderPanel;
class Query;
class QueryPanel;
class RecordNavigator;
class RecordSet;
class WatchedFields;
enum class LinkQuoting;

class HeadDetailFrame : public TemplateFrame {
  Q_OBJECT
 public:
  explicit HeadDetailFrame(const FrameServices& services, QWidget* parent = nullptr);
  ~HeadDetailFrame() override;

  // ----- members -----
  QStringList datalinkfields;              // header link fields, in the form's order
  QString detailsql;                       // "select * from " + DTtable + " where 1=1 " (+ rules)
  QString dttable;
  GridColors colors;

  // ----- data -----
  Query* data_gfield;                      // the form's rows
  RecordSet* client_hdtable;               // the one header record, in memory
  DataSource* dshd;
  ClientDataset* client_dttable;           // the detail copy the grid edits
  RecordSet* data_hdtable() const { return client_hdtable; }
  // The detail copy reads its statement itself: it is the detail's database dataset too.
  ClientDataset* data_DTtable() const { return client_dttable; }

  // ----- controls -----
  HeaderPanel* Panel3 = nullptr;
  DataGrid* dbg1 = nullptr;
  QueryPanel* Panelquery = nullptr;
  RecordNavigator* DBNavigator1;           // first, previous, next, last of the detail

  // True when every link field of the header holds a value; otherwise the message is shown.
  bool headerComplete(const QString& message);

  // ----- header events -----
  virtual void client_HDChange(const QString& fieldid) = 0;
  void HDpop(const QString& fieldid);      // ellipsis of a header field
  void HDKeyDown(const QString& fieldid);  // Enter in a header field

  // ----- detail events -----
  virtual void client_dttableAfterInsert() = 0;
  // A detail field with calcuField or sumfield 1 changed (the handler carried whenever the
  // detail is open).
  virtual void client_DTChange(const QString& fieldid) = 0;
  // The row counter ("row / rows", empty without rows), then the template's own step.
  void dtTableAfterScroll();
  void dbg1EditButtonClick(int column);
  void dbg1DblClick();

  // ----- buttons, menus, links -----
  // 增加: once the header is complete, a new detail row, typed at once.
  void BT_ADDClick() override;
  void BT_cancelClick() override;  // takes back the current detail row's edit or insertion
  // Posts the row being edited and writes the detail's changes in one transaction (refused
  // rows reported, left pending), once the header is complete.
  void BT_saveClick() override;
  // 导入: detail rows from a spreadsheet, as 增加 would add them; 保存 writes them.
  void importClick() override;
  void BT_returnClick() override;  // returns the current detail row and closes
  void BT_findClick() override;    // the query panel, once the header is complete
  void BT_printClick() override;   // the diagnostics window
  void linkClick(RecordSet& linkRows) override;
  // The print drop-down prints the header record and the detail rows.
  PrintRequest printRequest() override;
  // The grid and print menus act on the detail of a complete header only.
  void GridcontrolClick() override;
  void GridshowchangeClick() override;
  void FrosenClick() override;
  void PrintMenuItemsClick(const QString& reportname) override;
  void printdesignClick() override;

 protected:
  // How the header's look-up events differ between the templates.
  struct HeaderEvents {
    bool postBeforePop = false;  // the ellipsis posts the header record first
    bool clearOnEnter = false;   // Enter clears the dependent values before the look-up
  };
  HeaderEvents headerEvents;
  bool checkRequiredOnSave = false;  // 保存 stops at an empty required detail field first

  // The write of 保存: saveDetail by default.
  virtual void writeDetail();
  // Whether 增加 may add a row now, before the header check (type 30: a node is selected).
  virtual bool mayAddRow() const { return true; }

  // ----- steps of Init -----
  void openFieldRows(const QString& sql);  // data_gfield; index1 and DTtable of the gform row
  // A link hands its target fields and values over as the header's values.
  void takeLinkValuesAsPremise();
  // The header panel built on dshd, the detail columns (after the user's grid format when
  // asked) and the detail fields that carry client_DTChange (plus `alsoWatched`). True when
  // the user's grid format built the columns.
  bool buildHeaderAndDetail(bool gridFormats, const QStringList& alsoWatched = {});
  // The header record with its initial values; completed changes of its link fields go to
  // client_HDChange.
  void openHeader();
  // Writes the handed-over values into the header record.
  void fillHeaderFromPremise();
  // Header panel and grid events to the handlers above.
  void wireEvents();

  // ----- the detail -----
  // Re-opens the detail on a statement; unsaved edits of the old selection go without a
  // question (the statement is checked first, so a refused one leaves them).
  void openDetail(const QString& statement);
  QString linkedDetailSql(LinkQuoting quoting) const;
  // Calls calctotal for a changed detail field (level 1).
  void computeDetail(const QString& fieldid);
  // The first steps of a new detail row, with the field hooks quiet: an id from newRowid when
  // the detail has a rowid column, then the initial values.
  void initDetailRow(const std::function<QString()>& newRowid);
  // What follows a move of the detail's row, after the counter (type 20: the tree).
  virtual void detailRowShown() {}
  // The grid handed to a look-up of a detail field (type 20 has none: the record view asks).
  virtual DataGrid* lookUpGrid() const { return dbg1; }
  void lookUp(const QString& fieldid, bool fromButton, int level);
  // Hands the current detail row to the caller; false when an error stopped it (reported).
  bool returnPicked();
  bool autoReturnDue() const;  // one row, 返回 shown, no ellipsis, a caller

  void FormClose() override;

  WatchedFields* detailFields;  // calcuField and sumfield rows of the detail
  FreeTextDialogs freeText_;
  QString index1_;
  LookupCaller caller_;  // the window a look-up returns to
};

}  // namespace quorin
