#pragma once
// Ttype08, the three-level document (form type 8): a header row of gform.hdtable on the header
// panel, the document's lines (gform.dttable) in the upper grid dbg1, and in the lower grid
// dbg2 the sub-lines of the current line — rows of the detail form's hdtable (named by
// _sysmasterdetail.detailFormid) whose rowid is that line's rowid. Sums flow upward: the
// sub-line sums named in SUBDetailSumFields into the line fields of SUBMasterSumFields, the
// line sums of DetailSumFields into the header. Saving, confirming and deleting are the
// engine's routines (all three levels in one transaction, ct checked inside it); the window
// gathers the input and shows the result.
//
// The window lives in three files: ttype08.cpp (building: Init, the controls, the status
// display), ttype08_data.cpp (loading, new rows, save, confirm, delete, stepping) and
// ttype08_events.cpp (field changes, sums, keys, look-ups, links).
#include "documents/document_frame.h"
#include "templates/common/free_text_dialog.h"

#include <QSet>
#include <QStringList>

class QKeyEvent;

namespace quorin {

class ClientDataset;
class DataGrid;
class Query;

class Ttype08 : public DocumentFrame {
  Q_OBJECT
 public:
  explicit Ttype08(const FrameServices& services, QWidget* parent = nullptr);
  ~Ttype08() override;

  void Init();

  // ----- members -----
  QStringList detailSumFields, masterSumFields;        // line sums into the header
  QStringList subDetailSumFields, subMasterSumFields;  // sub-line sums into the line

  // ----- data -----
  Query* data_detailgfield;   // the detail form's field rows: the sub-line columns
  Query* data_sumtable;
  ClientDataset* client_dttable;
  ClientDataset* client_detailtable;  // every sub-line of the document, filtered to the line

  // ----- controls -----
  DataGrid* dbg1;
  DataGrid* dbg2;
  QAction* bt_PREDOC;
  QAction* bt_NEXTDOC;

  // ----- buttons -----
  void BT_adddocClick();
  void BT_saveClick() override;
  void BT_postdataClick();
  void BT_deldocClick();
  void BT_ADDClick() override;
  void BT_DelClick() override;
  void BT_cancelClick() override;
  void BT_findClick() override;
  void bt_PREDOCClick();
  void bt_NEXTDOCClick();
  void refreshData() override;
  void linkClick(RecordSet& linkRows) override;
  void FormClose() override;
  PrintRequest printRequest() override;

  // ----- dataset events -----
  void client_hdtableAfterInsert();
  void client_dttableAfterInsert();
  void client_detailtableAfterInsert();
  void client_hdtableAfterScroll();
  void dtTableAfterScroll();
  void client_HDChange(const QString& fieldid);
  void client_DTChange(const QString& fieldid);
  void client_detailChange(const QString& fieldid);

  // 1 when the lines grid had the keyboard last, 2 the sub-lines grid, 0 neither.
  int activeGrid() const { return activeGrid_; }

 private:
  void buildControls();
  void buildColumns();
  void watchFieldChanges();
  void loadDocument(const QString& code);
  void followLine();
  void showdocstatus();
  void applyGridOperations(bool entry);
  void lookUp(const QString& fieldid, int level, bool fromButton);
  bool gridKeyDown(QKeyEvent* event, int level);
  void HDpop(const QString& fieldid);
  void HDKeyDown(const QString& fieldid);
  void copyDetailSum(const QString& fieldid);
  void copySubDetailSum(const QString& fieldid);
  void deleteCurrentLine();

  QSet<QString> hdCalc_, dtCalc_, subCalc_;  // lower-case field names that start formulas or sums
  FreeTextDialogs freeText_;
  int activeGrid_ = 0;
};

}  // namespace quorin
