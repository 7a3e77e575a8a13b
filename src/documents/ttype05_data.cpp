// Ttype05: the document's data — loading, new document, save, confirmation, delete, stepping
// through the list, refresh.
#include "documents/ttype05.h"

#include "engine/counters.h"
#include "engine/document_save.h"
#include "engine/engine_context.h"
#include "engine/initial_values.h"
#include "engine/sql_quote.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/ui/data_grid.h"
#include "templates/common/header_panel.h"

namespace quorin {

void Ttype05::loadDocument(const QString& code) {
  const bool wasLoaded = loaded;
  loaded = false;
  doccode = code.isEmpty() ? QStringLiteral("新单") : code;
  client_hdtable->close();
  client_hdtable->setSql(QStringLiteral("select * from ") + form.hdtable + QStringLiteral(" where doccode=") +
                         sqlText(doccode) + QStringLiteral(" and ") + form.formCondition());
  client_hdtable->open();
  if (client_hdtable->isEmpty()) {
    doccode = QStringLiteral("新单");
    client_hdtable->append();  // client_hdtableAfterInsert
  }
  if (!form.dttable.isEmpty()) openLines();
  setCaption();
  loaded = wasLoaded;
  if (loaded) client_hdtableAfterScroll();
}

void Ttype05::openLines() {
  client_dttable->close();
  client_dttable->setSql(QStringLiteral("select * from ") + form.dttable + QStringLiteral(" where doccode=") +
                         sqlText(doccode));
  client_dttable->open();
  client_dttable->setIndexFieldNames(client_dttable->fieldIndex(QStringLiteral("docitem")) >= 0
                                         ? QStringLiteral("docitem") : QString());
}

void Ttype05::client_hdtableAfterScroll() {
  if (!loaded) return;
  showdocstatus();
  if (!client_dttable->isEmpty()) client_dttable->first();
  dtTableAfterScroll();
  showStatusLine();
}

void Ttype05::client_hdtableAfterInsert() {
  const bool was = loaded;
  loaded = false;
  RecordSet& h = *client_hdtable;
  h.fieldByName(QStringLiteral("docdate")).setValue(engine().todayText());
  h.fieldByName(QStringLiteral("doccode")).setValue(QStringLiteral("新单"));
  if (Field rowid = h.findField(QStringLiteral("rowid"))) rowid.setValue(getrowid(engine()));
  if (Field f = h.findField(QStringLiteral("formid"))) f.setValue(formid);
  InitialValueRules rules = InitialValueRules::headRow();
  rules.ignoreNamesOf = {client_hdtable};
  applyInitialValues(h, *data_gfield, 0, rules, engine());
  loaded = was;
}

void Ttype05::client_dttableAfterInsert() {
  const bool was = loaded;
  loaded = false;
  RecordSet& d = *client_dttable;
  if (Field rowid = d.findField(QStringLiteral("rowid"))) rowid.setValue(getrowid(engine()));
  if (Field code = d.findField(QStringLiteral("doccode"))) code.setValue(doccode);
  if (Field item = d.findField(QStringLiteral("docitem")); item && item.asInteger() == 0)
    item.setValue(d.recordCount());  // the new row already counts
  InitialValueRules rules = InitialValueRules::headRow();
  rules.copyFrom = {client_hdtable};
  applyInitialValues(d, *data_gfield, 1, rules, engine());
  loaded = was;
}

void Ttype05::BT_adddocClick() {
  if (client_hdtable->isEditing()) client_hdtable->cancel();
  if (client_dttable->isEditing()) client_dttable->post();
  loaded = false;
  doccode = QStringLiteral("新单");
  client_hdtable->cancelUpdates();
  client_hdtable->append();
  // The lines in the grid stay, as the new document's first lines: copies, rows of their own
  // (new rowids, inserted on save), so the document they came from keeps its lines.
  if (!form.dttable.isEmpty()) {
    std::vector<std::vector<QVariant>> lines;
    for (client_dttable->first(); !client_dttable->eof(); client_dttable->next()) {
      std::vector<QVariant> line;
      for (int c = 0; c < client_dttable->fieldCount(); ++c) line.push_back(client_dttable->field(c).value());
      lines.push_back(std::move(line));
    }
    openLines();
    const int rowidCol = client_dttable->fieldIndex(QStringLiteral("rowid"));
    const int codeCol = client_dttable->fieldIndex(QStringLiteral("doccode"));
    for (const std::vector<QVariant>& line : lines) {
      client_dttable->append();  // client_dttableAfterInsert: a new rowid, the new code
      for (int c = 0; c < int(line.size()); ++c)
        if (c != rowidCol && c != codeCol) client_dttable->field(c).setValue(line[size_t(c)]);
      client_dttable->post();
    }
    if (!client_dttable->isEmpty()) client_dttable->first();
  }
  loaded = true;
  // The kept lines' sums belong in the new header as they did in the old one.
  for (const QString& field : detailSumFields) copyDetailSum(field);
  setCaption();
  showdocstatus();
  showStatusLine();
}

void Ttype05::BT_saveClick() {
  Panel3->completeTyping();  // a value still being typed counts
  if (!saveDocument(engine(), form, *client_hdtable, form.dttable.isEmpty() ? nullptr : client_dttable, *data_gfield))
    return;
  doccode = client_hdtable->fieldByName(QStringLiteral("doccode")).asString();
  setCaption();
  showdocstatus();
  showStatusLine();
  tellList();
}

void Ttype05::BT_postdataClick() {
  if (!storeTypedCells()) return;
  Panel3->completeTyping();  // a value still being typed counts
  if (!saveDocument(engine(), form, *client_hdtable, form.dttable.isEmpty() ? nullptr : client_dttable, *data_gfield,
                    {}, SaveFor::Confirmation))
    return;
  if (confirmSaved()) {
    loadDocument(doccode);
    tellList();
  } else {
    setCaption();
    showdocstatus();
    showStatusLine();
  }
}

void Ttype05::BT_deldocClick() {
  if (doccode == QStringLiteral("新单")) {
    // Nothing reached the database: a fresh header, the typed lines stay.
    if (client_dttable->isEditing()) client_dttable->cancel();
    BT_adddocClick();
    return;
  }
  if (!port().question(QStringLiteral("是否删除掉该单据,删除后不可恢复"))) return;
  if (!deleteDocument(engine(), form, doccode, loadedCt())) return;
  const QString gone = doccode;
  client_dttable->cancelUpdates();
  loadDocument(QStringLiteral("新单"));
  showdocstatus();
  showStatusLine();
  if (DocListLink* list = listLink()) list->documentChanged(gone);
}

void Ttype05::BT_ADDClick() {
  Panel3->completeTyping();  // a value still being typed counts
  if (!editable || form.dttable.isEmpty()) return;
  if (client_hdtable->isEditing()) client_hdtable->post();
  dbg1->commitEdit();
  client_dttable->append();
  // Typing goes on at once in the new line.
  dbg1->focusFirstEditableCell();
}

void Ttype05::BT_DelClick() {
  if (!BT_Del->isVisible() || client_dttable->isEmpty()) return;
  client_dttable->deleteRecord();
  for (const QString& f : detailSumFields) copyDetailSum(f);
}

void Ttype05::BT_cancelClick() {
  if (!port().question(QStringLiteral("是否取消单据"))) return;
  // The current line goes back to what was saved: what its open cell holds, and a line
  // added since the last save, go with it. The header's sums follow the lines left.
  dbg1->discardEdit();
  client_dttable->revertRecord();
  for (const QString& f : detailSumFields) copyDetailSum(f);
}

void Ttype05::BT_findClick() {
  showList(9);
}

void Ttype05::bt_PREDOCClick() {
  if (DocListLink* list = listLink()) loadDocument(list->stepDocument(-1));
}

void Ttype05::bt_NEXTDOCClick() {
  if (DocListLink* list = listLink()) loadDocument(list->stepDocument(1));
}

void Ttype05::refreshData() {
  // Unsaved changes go: F5 is how a user takes up what another user saved.
  client_hdtable->cancelUpdates();
  client_dttable->cancelUpdates();
  loadDocument(doccode);
}

}  // namespace quorin
