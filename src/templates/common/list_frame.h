#pragma once
// The frame of the list windows (form types 1, 2 and 3): one table (gform.hdtable) in an
// in-memory copy that a grid edits, its columns and fields from the form's gfield rows with
// headflag 0, the fields whose change runs the formulas, the look-ups of the grid, the query
// panel, the caller a look-up returns to, links and the row counter.
//
// A template builds its own panels (the tree, the record view) around dbg1, runs the frame's
// steps in its Init, and fills in what differs: how a new row gets its id, what follows the
// list's row (the tree), how 保存 writes.
#include "templates/common/free_text_dialog.h"
#include "templates/common/lookup_caller.h"
#include "templates/common/template_frame.h"

#include <functional>

class QKeyEvent;

namespace quorin {

class ClientDataset;
class DataGrid;
class Query;
class QueryPanel;
class RecordSet;
class WatchedFields;
struct ListRestriction;

class ListFrame : public TemplateFrame {
  Q_OBJECT
 public:
  enum class Rows { Plain, Tree };  // the copy of a tree list keeps its moves unlogged
  ListFrame(const FrameServices& services, Rows rows, QWidget* parent = nullptr);
  ~ListFrame() override;

  // ----- members -----
  QString listsql;                 // "select * from " + hdtable + " where 1=1 "
  QString hdtable;
  GridColors colors;               // the template's copies of the three grid colours
  bool formatapplied = false;      // the user's default grid format built the columns

  // ----- data and controls -----
  Query* data_gfield;              // the form's rows with headflag 0
  Query* data_tablekey;
  // The in-memory copy the grid edits. It reads its rows straight from the list statement and
  // writes its changes back by the update key, so it is the table's database dataset as well.
  ClientDataset* client_hdtable;
  ClientDataset* data_hdtable() const { return client_hdtable; }
  DataGrid* dbg1 = nullptr;
  QueryPanel* Panelquery = nullptr;

  // ----- events -----
  virtual void client_hdtableAfterInsert() = 0;
  // A field with calcuField or sumfield 1 changed: the formulas, then the footer.
  virtual void client_HDChange(const QString& fieldid);
  void dbg1EditButtonClick(int column);  // clears what depends on the field, then looks it up
  void dbg1DblClick();
  void BT_returnClick() override;
  void BT_findClick() override;  // the query panel
  void linkClick(RecordSet& linkRows) override;

 protected:
  // ----- steps of Init -----
  void openFieldRows();            // data_gfield, hdtable and data_tablekey
  // The grid dbg1 over the copy (from the frame), its query panel and its events; the grid is
  // then moved where the template wants it. A plain list asks before deleting a row in use
  // and clears what depends on a column typed into.
  void buildGrid(bool plainList);
  // The look-up's restrictions (caller's premise, typed prefix, fK/seek lists, extra filter)
  // and a link's fields.
  ListRestriction restriction() const;
  // The columns: the user's grid format, else the gfield rows. Then the watched fields.
  void buildColumns();
  // The update key: _systablekey, else (when asked) autoid, else every column.
  void applyUpdateKey(bool autoidFallback = false);
  bool gformFlag(const char* field) const;  // a gform column that holds 1

  // ----- rows -----
  // A new row's first steps with the field hooks quiet: an id from newRowid when the list has
  // a rowid column, the next docitem when the row has none (only where the form shows
  // docitem, unless everyRow), the initial values.
  void initListRow(const std::function<QString()>& newRowid, bool docitemOnEveryForm = false);
  // Stores what the grid's editor holds and checks the current row's required fields; false
  // (the grid waiting in the empty cell when shown) when one is empty.
  bool readyToSave();
  // The row counter: "row / rows", emptyText without rows.
  void showRowCount(const QString& emptyText);
  // What follows a field change of the list (type 2: the tree's caption); by default the
  // formulas of watched fields.
  virtual void listFieldChanged(const QString& fieldid);
  // What follows a move of the list's row: the counter, and the tree where there is one.
  virtual void listRowShown() = 0;

  // ----- look-ups -----
  void lookUp(const QString& fieldid, bool fromButton, int level);
  // Enter in the grid: posts the row, clears the dependent fields when asked, looks up.
  bool gridEnter(QKeyEvent* event, bool clearFirst);
  bool returnPicked();             // false when an error stopped it (reported)
  bool autoReturnDue(bool typedTextNeeded = false) const;

  void FormClose() override;

  WatchedFields* listFields;       // calcuField and sumfield rows of the list
  FreeTextDialogs freeText_;
  LookupCaller caller_;
};

}  // namespace quorin
