#pragma once
// Ttype16, the header-only document (form type 16): one header row of gform.hdtable whose
// fields fill the window as the header panel; no lines, sums or row buttons. It has the
// document life cycle — new document, save with its log row and after-save procedure, the
// posting check named by gform.checkdocpost, confirmation through the form's transaction
// group, deletion while unconfirmed — through the engine's routines, each one transaction.
// The period is the open period of the form's period type (gdoctype.periodtype).
#include "documents/document_frame.h"
#include "templates/common/free_text_dialog.h"

#include <QSet>


namespace quorin {


class Ttype16 : public DocumentFrame {
  Q_OBJECT
 public:
  explicit Ttype16(const FrameServices& services, QWidget* parent = nullptr);
  ~Ttype16() override;

  void Init();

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

 private:
  void buildControls();
  void loadDocument(const QString& code);
  void showdocstatus();
  void lookUp(const QString& fieldid, bool fromButton);

  QSet<QString> hdCalc_;
  FreeTextDialogs freeText_;
};

}  // namespace quorin
