// Ttype16: the header-only document window.
#include "documents/ttype16.h"

#include "platform/db/datasets/client_dataset.h"
#include "templates/common/header_panel.h"

#include <QVBoxLayout>

namespace quorin {

// Built as form type 16 with confirmNeedsEditing_ cleared; BT_ADD and BT_Del are hidden just after
// addDocumentButtons creates them.
Ttype16::Ttype16(const FrameServices& services, QWidget* parent) : DocumentFrame(services, 16, parent) {
  setObjectName(QStringLiteral("Ttype16"));
  confirmNeedsEditing_ = false;
  addDocumentButtons(true, false);
  BT_ADD->setVisible(false);
  BT_Del->setVisible(false);
  addHeaderPanel(1);
  bodyLayout->addStretch(1);  // the status line stays at the bottom
  addStatusRow();
}

Ttype16::~Ttype16() = default;

QString Ttype16::fieldQuery() const { return namedFieldQuery(formid, QStringLiteral("HeadFlag,rowno,colno,statisid")); }

// The override does not call the frame's version, so it must hide BT_ADD and BT_Del itself each
// time.
void Ttype16::initButtons() {
  BT_ADD->setVisible(false);
  BT_Del->setVisible(false);
  for (QAction* a : {BT_adddoc, BT_postdata, BT_deldoc}) a->setVisible(true);
}

// A declined askCancel changes nothing; a header that is not being edited is left as it is.
void Ttype16::BT_cancelClick() {
  if (!askCancel()) return;
  if (client_hdtable->isEditing()) client_hdtable->cancel();
}

}  // namespace quorin
