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
#include "documents/doc_list_link.h"
#include "engine/document_form.h"
#include "engine/user_port.h"
#include "platform/db/db_error.h"
#include "templates/common/free_text_dialog.h"
#include "templates/common/template_frame.h"

#include <QPointer>
#include <QSet>
#include <QStringList>

class QKeyEvent;
class QLabel;

namespace quorin {

class ClientDataset;
class DataGrid;
class DataSource;
class HeaderPanel;
class Query;

class Ttype05 : public TemplateFrame {
  Q_OBJECT
 public:
  explicit Ttype05(const FrameServices& services, QWidget* parent = nullptr);
  ~Ttype05() override;

  // Set by the opener before Init (setForm carries the request with doccode and doclist).
  void Init();

  // ----- members -----
  QString doccode;            // the document shown; "新单" for a new one
  QPointer<QObject> doclist;  // the list that opened the window, while it is open
  DocumentForm form;
  QStringList detailSumFields;   // _sysmasterdetail.DetailSumFields split at ";"
  QStringList masterSumFields;   // _sysmasterdetail.MasterSumFields, position by position
  bool formatapplied = false;

  // ----- data -----
  Query* data_gfield;
  Query* data_check;          // the active posting checks (_sysdata_range_check)
  Query* data_sumtable;       // the form's _sysmasterdetail row
  ClientDataset* client_hdtable;
  ClientDataset* client_dttable;
  DataSource* dshd;

  // ----- controls -----
  HeaderPanel* Panel3;
  DataGrid* dbg1;
  QLabel* statusLable;
  QLabel* Label2;             // 制单 / 单据确认 line
  QAction* BT_adddoc;         // 新单
  QAction* BT_postdata;       // 确认
  QAction* BT_deldoc;         // 删单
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

  // The status of the shown document as the label shows it ("未确认" ...).
  QString statusText() const;
  // A document list open for this window, or null.
  DocListLink* listLink() const;

 private:
  void buildControls();
  void buildColumns();
  void watchFieldChanges();
  void loadDocument(const QString& code);
  void showdocstatus();
  void showStatusLine();
  void applyGridOperations(bool entry);
  void lookUp(const QString& fieldid, int level, bool fromButton);
  bool dbg1KeyDown(QKeyEvent* event);
  void HDpop(const QString& fieldid);
  void HDKeyDown(const QString& fieldid);
  void copyDetailSum(const QString& fieldid);
  void openLines();  // the lines of doccode into client_dttable, in docitem order
  void tellList();
  qint64 loadedCt() const;
  template <typename Work>
  void guarded(Work work) {
    try {
      work();
    } catch (const DbError& e) {
      port().error(e.text());
    }
  }

  QSet<QString> hdCalc_;   // lower-case header fields with calcuField 1
  QSet<QString> dtCalc_;   // lower-case detail fields with calcuField 1 or a detail sum
  FreeTextDialogs freeText_;
  bool hasDocitem_ = false;
};

}  // namespace quorin
