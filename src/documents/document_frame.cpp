#include "documents/document_frame.h"

#include "documents/tcheckpost.h"
#include "engine/document_confirm.h"
#include "engine/engine_context.h"
#include "engine/form_opener.h"
#include "platform/db/datasets/client_dataset.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>

namespace quorin {

DocumentFrame::DocumentFrame(const FrameServices& services, QWidget* parent) : TemplateFrame(services, parent) {}

DocumentFrame::~DocumentFrame() = default;

QString DocumentFrame::statusText() const { return statusLable->text(); }

DocListLink* DocumentFrame::listLink() const {
  return doclist ? dynamic_cast<DocListLink*>(doclist.data()) : nullptr;
}

QAction* DocumentFrame::addToolAction(const QString& caption, const char* name) {
  QAction* a = ToolBar1->addAction(caption);
  a->setObjectName(QLatin1String(name));
  return a;
}

void DocumentFrame::addStatusRow() {
  auto* statusRow = new QWidget(body());
  auto* statusLayout = new QHBoxLayout(statusRow);
  statusLayout->setContentsMargins(6, 0, 6, 0);
  statusLable = new QLabel(statusRow);
  statusLable->setObjectName(QStringLiteral("statusLable"));
  statusLable->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  Label2 = new QLabel(statusRow);
  Label2->setObjectName(QStringLiteral("Label2"));
  statusLayout->addWidget(statusLable);
  statusLayout->addStretch(1);
  statusLayout->addWidget(Label2);
  bodyLayout->addWidget(statusRow);
}

void DocumentFrame::showStatusLine() {
  if (client_hdtable->isEmpty()) {
    Label2->clear();
    return;
  }
  auto value = [this](const char* name) {
    Field f = client_hdtable->findField(QLatin1String(name));
    return f ? f.asString() : QString();
  };
  QString text;
  if (!value("entername").isEmpty())
    text = QStringLiteral("制单: ") + value("entername") + u' ' + value("enterdate").left(10);
  if (!value("postname").isEmpty())
    text += QStringLiteral("  单据确认: ") + value("postname") + u' ' + value("postdate").left(10);
  Label2->setText(text);
}

void DocumentFrame::setCaption() { setWindowTitle(QString::number(formid) + u'_' + form.formname + u' ' + doccode); }

void DocumentFrame::tellList() {
  if (DocListLink* list = listLink()) list->documentChanged(doccode);
}

void DocumentFrame::showList(int listFormType) {
  if (DocListLink* list = listLink()) {
    list->bringToFront();
    return;
  }
  if (FormOpener* opener = engine().formOpener()) opener->openForm(formid, listFormType, FormRequest{});
}

qint64 DocumentFrame::loadedCt() const {
  if (client_hdtable->isEmpty()) return 0;
  const Field ct = client_hdtable->findField(QStringLiteral("ct"));
  return ct ? ct.asInteger() : 0;
}

bool DocumentFrame::confirmSaved() {
  doccode = client_hdtable->fieldByName(QStringLiteral("doccode")).asString();
  tellList();
  CheckpostReview review(this);
  return confirmDocument(engine(), form, doccode, loadedCt(), review, ConfirmVersion::RaisedBySave) ==
         ConfirmResult::Confirmed;
}

}  // namespace quorin
