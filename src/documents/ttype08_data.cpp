// Ttype08: the document's data — loading the three levels, new rows, save, confirmation,
// delete, stepping through the list, refresh.
#include "documents/ttype08.h"

#include "engine/counters.h"
#include "engine/document_save.h"
#include "engine/engine_context.h"
#include "engine/initial_values.h"
#include "engine/sql_quote.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"
#include "templates/common/header_panel.h"

#include <QLabel>

namespace quorin {

void Ttype08::loadDocument(const QString& code) {
  // The previous value of loaded is kept and loaded is cleared for the whole read. Handlers that
  // check loaded, such as client_hdtableAfterScroll and the change handlers, then do nothing while
  // rows arrive. The saved value comes back just before followLine.
  const bool wasLoaded = loaded;
  loaded = false;
  // An empty code asks for a new document, and doccode becomes 新单 before any table is read.
  doccode = code.isEmpty() ? QStringLiteral("新单") : code;
  client_hdtable->close();
  client_hdtable->setSql(QStringLiteral("select * from ") + form.hdtable + QStringLiteral(" where doccode=") +
                         sqlText(doccode) + QStringLiteral(" and ") + form.formCondition());
  client_hdtable->open();
  // When no header row matches the code and the form condition, doccode falls back to 新单 and one
  // empty header row is appended. The lines and sub-lines below are then read for 新单, not for the
  // code that was asked for.
  if (client_hdtable->isEmpty()) {
    doccode = QStringLiteral("新单");
    client_hdtable->append();
  }
  client_detailtable->close();
  // The sub-lines' filter is dropped before they are reopened. followLine sets it again for the
  // current line once the lines are open.
  client_detailtable->setFiltered(false);
  client_detailtable->setSql(QStringLiteral("select * from ") + form.subdetailTable + QStringLiteral(" where doccode=") +
                             sqlText(doccode));
  client_detailtable->open();
  // The docitem sort is set only when the table has that column, because fieldIndex gives a
  // negative index for a missing field.
  if (client_detailtable->fieldIndex(QStringLiteral("docitem")) >= 0)
    client_detailtable->setIndexFieldNames(QStringLiteral("docitem"));
  client_dttable->close();
  client_dttable->setSql(QStringLiteral("select * from ") + form.dttable + QStringLiteral(" where doccode=") +
                         sqlText(doccode));
  client_dttable->open();
  if (client_dttable->fieldIndex(QStringLiteral("docitem")) >= 0) client_dttable->setIndexFieldNames(QStringLiteral("docitem"));
  setCaption();
  loaded = wasLoaded;
  // followLine runs even if loaded is false, so the sub-lines grid never keeps rows of another
  // line. The full scroll refresh (status, line counter, status line) runs only when loaded was
  // already true before this call.
  followLine();
  if (loaded) client_hdtableAfterScroll();
}

// The sub-lines grid shows the sub-lines of the current line only.
void Ttype08::followLine() {
  // With no lines the rowid key is empty, and the filter is built from that empty value.
  const QString rowid = client_dttable->isEmpty() ? QString()
                                                  : client_dttable->fieldByName(QStringLiteral("rowid")).asString();
  client_detailtable->setFilter(QStringLiteral("rowid=") + sqlText(rowid));
  client_detailtable->setFiltered(true);
  if (!client_detailtable->isEmpty()) client_detailtable->first();
}

// Ignored while loading. Otherwise it moves the lines to their first row and calls
// dtTableAfterScroll itself. The sub-line filter and the counter are therefore refreshed even when
// the lines table is empty and first() is skipped.
void Ttype08::client_hdtableAfterScroll() {
  if (!loaded) return;
  showdocstatus();
  if (!client_dttable->isEmpty()) client_dttable->first();
  dtTableAfterScroll();
  showStatusLine();
}

void Ttype08::dtTableAfterScroll() {
  // followLine comes before the loaded check, so the sub-lines track the line even during a load;
  // only the counter waits for loaded. On the third of eight lines the label reads "3 / 8"; with
  // no lines it is cleared.
  followLine();
  if (!loaded) return;
  if (client_dttable->isEmpty()) {
    Label1->clear();
    return;
  }
  Label1->setText(QString::number(client_dttable->recNo()) + QStringLiteral(" / ") +
                  QString::number(client_dttable->recordCount()));
}

void Ttype08::client_hdtableAfterInsert() {
  const bool was = loaded;
  // The change handlers return while loaded is false, so these writes trigger no calctotal.
  loaded = false;
  RecordSet& h = *client_hdtable;
  h.fieldByName(QStringLiteral("docdate")).setValue(engine().todayText());
  h.fieldByName(QStringLiteral("doccode")).setValue(QStringLiteral("新单"));
  // formid is written only when the header table has such a column; findField gives an empty Field
  // otherwise.
  if (Field f = h.findField(QStringLiteral("formid"))) f.setValue(formid);
  InitialValueRules rules = InitialValueRules::headRow();
  rules.ignoreNamesOf = {client_hdtable};
  applyInitialValues(h, *data_gfield, 0, rules, engine());
  loaded = was;
}

void Ttype08::client_dttableAfterInsert() {
  const bool was = loaded;
  loaded = false;
  RecordSet& d = *client_dttable;
  // Each new line gets a fresh rowid from getrowid. That rowid is the key followLine and
  // client_detailtableAfterInsert use to tie sub-lines to this line.
  if (Field rowid = d.findField(QStringLiteral("rowid"))) rowid.setValue(getrowid(engine()));
  if (Field code = d.findField(QStringLiteral("doccode"))) code.setValue(doccode);
  // docitem is numbered only when it is still zero, taking the table's recordCount at that moment.
  // A docitem set beforehand is kept.
  if (Field item = d.findField(QStringLiteral("docitem")); item && item.asInteger() == 0) item.setValue(d.recordCount());
  InitialValueRules rules = InitialValueRules::headRow();
  rules.copyFrom = {client_hdtable};
  applyInitialValues(d, *data_gfield, 1, rules, engine());
  loaded = was;
}

void Ttype08::client_detailtableAfterInsert() {
  const bool was = loaded;
  loaded = false;
  RecordSet& s = *client_detailtable;
  if (Field id = s.findField(QStringLiteral("detailrowid"))) id.setValue(getrowid(engine()));
  // The new sub-line takes the current line's rowid. followLine filters on that same value, so the
  // new row stays visible under its line.
  if (Field line = s.findField(QStringLiteral("rowid")))
    line.setValue(client_dttable->fieldByName(QStringLiteral("rowid")).asString());
  if (Field code = s.findField(QStringLiteral("doccode"))) code.setValue(doccode);
  if (Field item = s.findField(QStringLiteral("docitem")); item && item.asInteger() == 0) item.setValue(s.recordCount());
  // Sub-lines get only the Day and User initial values, with the header and the current line as
  // sources, read against data_detailgfield.
  InitialValueRules rules{InitialValueRules::Day | InitialValueRules::User, {client_hdtable, client_dttable}, {}};
  applyInitialValues(s, *data_detailgfield, 0, rules, engine());
  loaded = was;
}

void Ttype08::BT_adddocClick() {
  if (client_hdtable->isEditing()) client_hdtable->cancel();
  loaded = false;
  doccode = QStringLiteral("新单");
  client_hdtable->cancelUpdates();
  client_hdtable->append();
  // loaded is set true afterwards, whatever it was before, so later field edits run their
  // formulas.
  loaded = true;
  setCaption();
  showdocstatus();
  showStatusLine();
}

void Ttype08::BT_saveClick() {
  Panel3->completeTyping();  // the cells were stored before the frame called this
  if (!saveDocument(engine(), form, *client_hdtable, client_dttable, *data_gfield,
                    SubDetail{client_detailtable, data_detailgfield}))
    return;
  // doccode is read back from the saved header, so the caption, status and list use the code the
  // header now holds.
  doccode = client_hdtable->fieldByName(QStringLiteral("doccode")).asString();
  setCaption();
  showdocstatus();
  showStatusLine();
  tellList();
}

void Ttype08::BT_postdataClick() {
  // Typed cells must store first; if they do not, nothing is saved.
  if (!storeTypedCells()) return;
  Panel3->completeTyping();
  if (!saveDocument(engine(), form, *client_hdtable, client_dttable, *data_gfield,
                    SubDetail{client_detailtable, data_detailgfield}, SaveFor::Confirmation))
    return;
  // Only when confirmSaved succeeds is the document read again from the database and the list
  // told. Otherwise the saved state is just shown.
  if (confirmSaved()) {
    loadDocument(doccode);
    tellList();
  } else {
    setCaption();
    showdocstatus();
    showStatusLine();
  }
}

void Ttype08::BT_deldocClick() {
  // An unsaved 新单 is discarded without a question. Edits are cancelled, pending line and sub-line
  // updates are dropped, and a fresh 新单 is loaded.
  if (doccode == QStringLiteral("新单")) {
    for (ClientDataset* ds : {client_detailtable, client_dttable, client_hdtable})
      if (ds->isEditing()) ds->cancel();
    client_detailtable->cancelUpdates();
    client_dttable->cancelUpdates();
    loadDocument(QStringLiteral("新单"));
    return;
  }
  if (!port().question(QStringLiteral("是否删除掉该单据,删除后不可恢复"))) return;
  if (!deleteDocument(engine(), form, doccode, loadedCt())) return;
  // The code is kept because loadDocument sets doccode to 新单 before the list is told which
  // document went away.
  const QString gone = doccode;
  client_detailtable->cancelUpdates();
  client_dttable->cancelUpdates();
  loadDocument(QStringLiteral("新单"));
  if (DocListLink* list = listLink()) list->documentChanged(gone);
}

void Ttype08::BT_ADDClick() {
  Panel3->completeTyping();
  if (!editable) return;
  if (client_hdtable->isEditing()) client_hdtable->post();
  // activeGrid_ picks the level. 2 appends a sub-line under the current line, 1 appends a line,
  // and any other value adds nothing.
  if (activeGrid_ == 2) {
    if (client_dttable->isEmpty()) return;  // a sub-line belongs to a line
    dbg2->commitEdit();
    if (client_dttable->isEditing()) client_dttable->post();
    client_detailtable->append();
    dbg2->focusFirstEditableCell();
  } else if (activeGrid_ == 1) {
    dbg1->commitEdit();
    client_dttable->append();
    dbg1->focusFirstEditableCell();
  }
}

void Ttype08::deleteCurrentLine() {
  // The line's sub-lines go first, then the line; the sums follow.
  loaded = false;
  while (!client_detailtable->isEmpty()) client_detailtable->deleteRecord();
  loaded = true;
  client_dttable->deleteRecord();
  // Each line sum listed in detailSumFields is summed again into its header field, now without the
  // deleted line.
  for (const QString& f : detailSumFields) copyDetailSum(f);
}

void Ttype08::BT_DelClick() {
  // A hidden delete button makes the command do nothing.
  if (!BT_Del->isVisible()) return;
  if (activeGrid_ == 2) {
    if (client_detailtable->isEmpty()) return;
    client_detailtable->deleteRecord();
    // After a sub-line goes, each listed sub-line sum is recomputed into the current line.
    for (const QString& f : subDetailSumFields) copySubDetailSum(f);
  } else if (activeGrid_ == 1 && !client_dttable->isEmpty()) {
    deleteCurrentLine();
  }
}

void Ttype08::BT_cancelClick() {
  // Edits are cancelled at all three levels, sub-lines first.
  for (ClientDataset* ds : {client_detailtable, client_dttable, client_hdtable})
    if (ds->isEditing()) ds->cancel();
}

void Ttype08::BT_findClick() {
  showList(15);
}

void Ttype08::bt_PREDOCClick() {
  // stepDocument gives an empty code on an empty list, and loadDocument then opens 新单.
  if (DocListLink* list = listLink()) loadDocument(list->stepDocument(-1));
}

void Ttype08::bt_NEXTDOCClick() {
  if (DocListLink* list = listLink()) loadDocument(list->stepDocument(1));
}

void Ttype08::refreshData() {
  // Pending changes at all three levels are dropped, then the same code is read again; a 新单 comes
  // back as an empty header.
  client_hdtable->cancelUpdates();
  client_dttable->cancelUpdates();
  client_detailtable->cancelUpdates();
  loadDocument(doccode);
}

}  // namespace quorin
