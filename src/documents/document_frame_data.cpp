// DocumentFrame: the document's data — loading its levels, new rows, new document, save,
// confirmation, delete, stepping, the list, refresh.
#include "documents/document_frame.h"

#include "documents/tcheckpost.h"
#include "engine/counters.h"
#include "engine/document_confirm.h"
#include "engine/document_save.h"
#include "engine/engine_context.h"
#include "engine/form_opener.h"
#include "engine/initial_values.h"
#include "engine/sql_quote.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "templates/common/header_panel.h"
#include "templates/common/import_dialog.h"

#include <QLabel>

namespace quorin {

namespace {
const QString kNewDocument = QStringLiteral("新单");
}

void DocumentFrame::openLevel(ClientDataset* rows, const QString& table) {
  rows->close();
  rows->setSql(QStringLiteral("select * from ") + table + QStringLiteral(" where doccode=") + sqlText(doccode));
  rows->open();
  rows->setIndexFieldNames(rows->fieldIndex(QStringLiteral("docitem")) >= 0 ? QStringLiteral("docitem") : QString());
}

void DocumentFrame::loadDocument(const QString& code) {
  const bool wasLoaded = loaded;
  loaded = false;
  doccode = code.isEmpty() ? kNewDocument : code;
  client_hdtable->close();
  client_hdtable->setSql(QStringLiteral("select * from ") + form.hdtable + QStringLiteral(" where doccode=") +
                         sqlText(doccode) + QStringLiteral(" and ") + form.formCondition());
  client_hdtable->open();
  if (client_hdtable->isEmpty()) {
    doccode = kNewDocument;
    client_hdtable->append();  // client_hdtableAfterInsert
  }
  // The sub-lines first: the lines' reopening makes the sub-lines follow the first line.
  openSubLines();
  if (client_dttable != nullptr && !form.dttable.isEmpty()) openLevel(client_dttable, form.dttable);
  loaded = wasLoaded;
  setCaption();
  followLine();
  if (loaded) client_hdtableAfterScroll();
}

void DocumentFrame::client_hdtableAfterScroll() {
  if (!loaded) return;
  showdocstatus();
  if (client_dttable != nullptr) {
    if (!client_dttable->isEmpty()) client_dttable->first();
    dtTableAfterScroll();
  }
  showStatusLine();
}

void DocumentFrame::dtTableAfterScroll() {
  followLine();
  if (!loaded) return;
  if (client_dttable->isEmpty()) {
    Label1->clear();
    return;
  }
  Label1->setText(QString::number(client_dttable->recNo()) + QStringLiteral(" / ") +
                  QString::number(client_dttable->recordCount()));
}

void DocumentFrame::client_hdtableAfterInsert() {
  quietly([&] {
    RecordSet& h = *client_hdtable;
    h.fieldByName(QStringLiteral("docdate")).setValue(engine().todayText());
    h.fieldByName(QStringLiteral("doccode")).setValue(kNewDocument);
    if (Field rowid = h.findField(QStringLiteral("rowid")); rowid && headerRowid_) rowid.setValue(getrowid(engine()));
    if (Field f = h.findField(QStringLiteral("formid"))) f.setValue(formid);
    InitialValueRules rules = InitialValueRules::headRow();
    rules.ignoreNamesOf = {client_hdtable};
    applyInitialValues(h, *data_gfield, 0, rules, engine());
  });
}

void DocumentFrame::client_dttableAfterInsert() {
  quietly([&] {
    RecordSet& d = *client_dttable;
    if (Field rowid = d.findField(QStringLiteral("rowid"))) rowid.setValue(getrowid(engine()));
    if (Field code = d.findField(QStringLiteral("doccode"))) code.setValue(doccode);
    if (Field item = d.findField(QStringLiteral("docitem")); item && item.asInteger() == 0)
      item.setValue(d.recordCount());  // the new row already counts
    InitialValueRules rules = InitialValueRules::headRow();
    rules.copyFrom = {client_hdtable};
    applyInitialValues(d, *data_gfield, 1, rules, engine());
  });
}

void DocumentFrame::BT_adddocClick() {
  if (client_hdtable->isEditing()) client_hdtable->cancel();
  loaded = false;
  doccode = kNewDocument;
  client_hdtable->cancelUpdates();
  client_hdtable->append();
  carryIntoNewDocument();
  loaded = true;
  // Lines kept for the new document bring their sums into its header.
  for (const QString& field : detailSumFields) copyDetailSum(field);
  setCaption();
  showdocstatus();
  showStatusLine();
}

bool DocumentFrame::saveLevels(bool forConfirmation) {
  Panel3->completeTyping();  // a value still being typed counts
  ClientDataset* lines = client_dttable != nullptr && !form.dttable.isEmpty() ? client_dttable : nullptr;
  const SubDetail sub = client_detailtable != nullptr ? SubDetail{client_detailtable, data_detailgfield} : SubDetail{};
  return saveDocument(engine(), form, *client_hdtable, lines, *data_gfield, sub,
                      forConfirmation ? SaveFor::Confirmation : SaveFor::Save);
}

void DocumentFrame::showSaved() {
  setCaption();
  showdocstatus();
  showStatusLine();
}

void DocumentFrame::BT_saveClick() {
  // The frame stored what the grids' open cells hold before it called this.
  if (!saveLevels(false)) return;
  doccode = client_hdtable->fieldByName(QStringLiteral("doccode")).asString();
  showSaved();
  tellList();
}

void DocumentFrame::BT_postdataClick() {
  if (!storeTypedCells()) return;
  if (!saveLevels(true)) return;
  // The save counted the new version and wrote no "修改" row: the confirmation goes on from it.
  doccode = client_hdtable->fieldByName(QStringLiteral("doccode")).asString();
  tellList();
  CheckpostReview review(this);
  if (confirmDocument(engine(), form, doccode, loadedCt(), review, ConfirmVersion::RaisedBySave) ==
      ConfirmResult::Confirmed) {
    loadDocument(doccode);
    tellList();
  } else {
    showSaved();
  }
}

void DocumentFrame::dropNewDocument() {
  for (ClientDataset* ds : {client_detailtable, client_dttable, client_hdtable})
    if (ds != nullptr && ds->isEditing()) ds->cancel();
  for (ClientDataset* ds : {client_detailtable, client_dttable})
    if (ds != nullptr) ds->cancelUpdates();
  loadDocument(kNewDocument);
}

void DocumentFrame::BT_deldocClick() {
  if (doccode == kNewDocument) {
    dropNewDocument();  // nothing reached the database
    return;
  }
  if (!port().question(QStringLiteral("是否删除掉该单据,删除后不可恢复"), QStringLiteral("删除提示"))) return;
  if (!deleteDocument(engine(), form, doccode, loadedCt())) return;
  const QString gone = doccode;
  for (ClientDataset* ds : {client_detailtable, client_dttable})
    if (ds != nullptr) ds->cancelUpdates();
  loadDocument(kNewDocument);
  if (DocListLink* list = listLink()) list->documentChanged(gone);
}

bool DocumentFrame::askCancel() { return port().question(QStringLiteral("是否取消单据"), QStringLiteral("取消提示")); }

void DocumentFrame::BT_findClick() {
  if (DocListLink* list = listLink()) {
    list->bringToFront();
    return;
  }
  // A new list of the document's own form; it makes itself this window's list.
  FormRequest listRequest;
  listRequest.listFor = this;
  const int listFormType = doctype_ == 8 ? 15 : doctype_ == 16 ? 17 : 9;
  if (FormOpener* opener = engine().formOpener()) opener->openForm(formid, listFormType, listRequest);
}

void DocumentFrame::adoptList(QObject* list) { doclist = list; }

DocListLink* DocumentFrame::listLink() const {
  return doclist ? dynamic_cast<DocListLink*>(doclist.data()) : nullptr;
}

void DocumentFrame::tellList() {
  if (DocListLink* list = listLink()) list->documentChanged(doccode);
}

QString DocumentFrame::stepQuestion() {
  return QStringLiteral("数据已修改，尚未保存。放弃修改并转到另一张单据吗？");
}

QString DocumentFrame::steppedCode(int delta) {
  DocListLink* list = listLink();
  return list != nullptr ? list->stepDocument(delta) : QString();
}

void DocumentFrame::step(int delta) {
  if (listLink() == nullptr && steppedCode(0).isEmpty()) return;  // no list: nowhere to step to
  // The edits of the document left behind are the user's to give up.
  if (hasUnsavedChanges() && !port().question(stepQuestion())) return;
  const QString code = steppedCode(delta);
  if (code.isEmpty()) return;
  for (ClientDataset* ds : {client_detailtable, client_dttable, client_hdtable})
    if (ds != nullptr) ds->cancelUpdates();
  loadDocument(code);
}

void DocumentFrame::bt_PREDOCClick() { step(-1); }

void DocumentFrame::bt_NEXTDOCClick() { step(1); }

void DocumentFrame::refreshData() {
  // Unsaved changes go: F5 is how a user takes up what another user saved.
  for (ClientDataset* ds : {client_detailtable, client_dttable, client_hdtable})
    if (ds != nullptr) ds->cancelUpdates();
  loadDocument(doccode);
}

qint64 DocumentFrame::loadedCt() const {
  if (client_hdtable->isEmpty()) return 0;
  const Field ct = client_hdtable->findField(QStringLiteral("ct"));
  return ct ? ct.asInteger() : 0;
}

void DocumentFrame::FormClose() {
  for (ClientDataset* ds : {client_hdtable, client_dttable, client_detailtable})
    if (ds != nullptr) ds->close();
}

void DocumentFrame::importClick() {
  // As 增加 would: an editable document with lines; what is being typed in the header counts.
  Panel3->completeTyping();
  if (!editable || form.dttable.isEmpty() || !client_dttable->active()) return;
  guarded([&] {
    if (client_hdtable->isEditing()) client_hdtable->post();
    dbg1->commitEdit();
    ImportDialog dialog(engine(), std::make_unique<ListImport>(engine(), *data_gfield, 1, *client_dttable, form.formname),
                        this);
    dialog.exec();
    // Rows taken back after a failed import leave sums behind, as a deleted line would.
    for (const QString& f : detailSumFields) copyDetailSum(f);
  });
}

}  // namespace quorin
