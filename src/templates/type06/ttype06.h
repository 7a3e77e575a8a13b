#pragma once
// Ttype06, the date-range list: the rows of one table (gform.hdtable) for looking at, with no
// add, delete or save. Above the list stand two dates, 从 … 到 …: when the table has a date
// column (docdate, else the first listed field of a date type) the list holds the rows of
// that range, both days included, and changing either date reads it again; without such a
// column the dates change nothing. A look-up or link restricts the list to the caller's
// values; the query panel replaces those restrictions with its conditions. Links are reached
// through their short-cut keys only.
#include "platform/db/db_error.h"
#include "engine/user_port.h"
#include "templates/common/free_text_dialog.h"
#include "templates/common/template_frame.h"

class QDateEdit;

namespace quorin {

class ClientDataset;
class DataGrid;
class Query;
class QueryPanel;

class Ttype06 : public TemplateFrame {
  Q_OBJECT
 public:
  explicit Ttype06(const FrameServices& services, QWidget* parent = nullptr);
  ~Ttype06() override;

  bool Init();

  // ----- members -----
  QString listsql;        // "select * from " + hdtable + " where 1=1 "
  QString restriction;    // the link and look-up conditions of the opening
  QString datecolumn;     // the column the dates restrict; empty: none
  GridColors colors;

  // ----- data and controls -----
  Query* data_gfield;
  ClientDataset* hdtable1;  // the list (read only)
  QWidget* Panel3;          // the date panel
  QDateEdit* datebegin;
  QDateEdit* dateend;
  DataGrid* dbg1;
  QueryPanel* Panelquery;

  // ----- handlers -----
  void BT_findClick() override;
  void BT_printClick() override;
  void hdtable1AfterScroll();
  void dbg1EditButtonClick(int column);
  void datesChanged();
  void linkClick(RecordSet& linkRows) override;

  // The statement the list reads now (base, date range, restriction or query conditions).
  QString currentStatement() const;

 protected:
  void FormClose() override;

 private:
  void buildControls();
  void readList();

  QString clause_;          // the last query run's conditions; replaces the restriction
  bool queried_ = false;
  FreeTextDialogs freeText_;
};

}  // namespace quorin
