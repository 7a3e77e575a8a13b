#pragma once
// Ttype16, the header-only document (form type 16): one header row of gform.hdtable whose
// fields fill the window as the header panel; no lines, sums or row buttons. It has the
// document life cycle — new document, save with its log row and after-save procedure, the
// posting check named by gform.checkdocpost, confirmation through the form's transaction
// group, deletion while unconfirmed — through the engine's routines, each one transaction.
// The period is the open period of the form's period type (gdoctype.periodtype).
#include "documents/doc_list_link.h"
#include "engine/document_form.h"
#include "engine/user_port.h"
#include "platform/db/db_error.h"
#include "templates/common/free_text_dialog.h"
#include "templates/common/template_frame.h"

#include <QPointer>
#include <QSet>

class QLabel;

namespace quorin {

class ClientDataset;
class DataSource;
class HeaderPanel;
class Query;

class Ttype16 : public TemplateFrame {
  Q_OBJECT
 public:
  explicit Ttype16(const FrameServices& services, QWidget* parent = nullptr);
  ~Ttype16() override;

  void Init();

  QString doccode;
  QPointer<QObject> doclist;
  DocumentForm form;

  Query* data_gfield;
  ClientDataset* client_hdtable;
  DataSource* dshd;

  HeaderPanel* Panel3;
  QLabel* statusLable;
  QLabel* Label2;
  QAction* BT_adddoc;
  QAction* BT_postdata;
  QAction* BT_deldoc;

  void BT_adddocClick();
  void BT_saveClick() override;
  void BT_postdataClick();
  void BT_deldocClick();
  void BT_cancelClick() override;
  // No lines: 增加, 删除 and Ctrl+D change nothing.
  void BT_ADDClick() override {}
  void BT_DelClick() override {}
  void BT_findClick() override;
  void refreshData() override;
  void linkClick(RecordSet& linkRows) override;
  void FormClose() override;
  PrintRequest printRequest() override;

  void client_hdtableAfterInsert();
  void client_hdtableAfterScroll();
  void client_HDChange(const QString& fieldid);

  QString statusText() const;
  DocListLink* listLink() const;

 private:
  void buildControls();
  void loadDocument(const QString& code);
  void showdocstatus();
  void showStatusLine();
  void lookUp(const QString& fieldid, bool fromButton);
  void tellList();
  void setCaption();
  template <typename Work>
  void guarded(Work work) {
    try {
      work();
    } catch (const DbError& e) {
      port().error(e.text());
    }
  }

  QSet<QString> hdCalc_;
  FreeTextDialogs freeText_;
};

}  // namespace quorin
