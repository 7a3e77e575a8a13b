#pragma once
// Ttype05, the document (form type 5): one header row of gform.hdtable on the header panel
// and the document's detail rows of gform.dttable in the grid. The user starts a document
// (新单), fills header and lines with look-ups, formulas and sums, saves it (numbered and
// logged), confirms it (posting checks, the question, the posting group), deletes it while
// unconfirmed, and steps through the list that opened it. Saving and confirming are the
// engine's routines (engine/document_save.h, engine/document_confirm.h); the window gathers
// the input and shows the result. A status other than predocstatus makes it read-only.
//
// The window lives in three files: ttype05.cpp (building: Init, the controls, the status
// display), ttype05_data.cpp (loading, new document, save, confirm, delete, stepping,
// refresh) and ttype05_events.cpp (field changes, formulas and sums, keys, look-ups, links).
#include "documents/document_frame.h"
#include "templates/common/free_text_dialog.h"

#include <QSet>
#include <QStringList>

class QKeyEvent;

namespace quorin {

class ClientDataset;
class DataGrid;
class Query;

class Ttype05 : public DocumentFrame {
  Q_OBJECT
 public:
  explicit Ttype05(const FrameServices& services, QWidget* parent = nullptr);
  ~Ttype05() override;

  // Set by the opener before Init (setForm carries the request with doccode and doclist).
  void Init();

  // ----- members -----
  QStringList detailSumFields;   // _sysmasterdetail.DetailSumFields split at ";"
  QStringList masterSumFields;   // _sysmasterdetail.MasterSumFields, position by position
  bool formatapplied = false;

  // ----- data -----
  Query* data_check;          // the active posting checks (_sysdata_range_check)
  Query* data_sumtable;       // the form's _sysmasterdetail row
  ClientDataset* client_dttable;

  // ----- controls -----
  DataGrid* dbg1;
  QAction* bt_PREDOC;         // 向前
  QAction* bt_NEXTDOC;        // 向后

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
  void refreshData() override;   // F5
  void linkClick(RecordSet& linkRows) override;
  void FormClose() override;

  // ----- dataset events -----
  void client_hdtableAfterInsert();
  // The print drop-down prints this document: its header and its lines.
  PrintRequest printRequest() override;
  void client_dttableAfterInsert();
  void client_hdtableAfterScroll();
  void dtTableAfterScroll();
  void client_HDChange(const QString& fieldid);
  void client_DTChange(const QString& fieldid);

 private:
  void buildControls();
  void buildColumns();
  void watchFieldChanges();
  void loadDocument(const QString& code);
  void showdocstatus();
  void applyGridOperations(bool entry);
  void lookUp(const QString& fieldid, int level, bool fromButton);
  bool dbg1KeyDown(QKeyEvent* event);
  void HDpop(const QString& fieldid);
  void HDKeyDown(const QString& fieldid);
  void copyDetailSum(const QString& fieldid);
  void openLines();  // the lines of doccode into client_dttable, in docitem order

  QSet<QString> hdCalc_;   // lower-case header fields with calcuField 1
  QSet<QString> dtCalc_;   // lower-case detail fields with calcuField 1 or a detail sum
  FreeTextDialogs freeText_;
  bool hasDocitem_ = false;
};

}  // namespace quorin
