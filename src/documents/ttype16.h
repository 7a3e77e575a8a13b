#pragma once
// Ttype16, the header-only document (form type 16): one header row of gform.hdtable whose
// fields fill the window as the header panel; no lines, sums or row buttons. It has the
// document frame's life cycle — new document, save with its log row and after-save procedure,
// the posting check named by gform.checkdocpost, confirmation through the form's transaction
// group, deletion while unconfirmed. The period is the open period of the form's period type
// (gdoctype.periodtype).
#include "documents/document_frame.h"

namespace quorin {

class Ttype16 : public DocumentFrame {
  Q_OBJECT
 public:
  explicit Ttype16(const FrameServices& services, QWidget* parent = nullptr);
  ~Ttype16() override;

  void BT_cancelClick() override;
  // No lines: 增加, 删除 and Ctrl+D change nothing.
  void BT_ADDClick() override {}
  void BT_DelClick() override {}

 protected:
  QString fieldQuery() const override;
  void initButtons() override;
};

}  // namespace quorin
