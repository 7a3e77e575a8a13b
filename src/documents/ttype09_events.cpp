// Ttype09: the list's events — status filters, quick search, query, refresh, opening
// documents, and what document windows ask of it.
#include "documents/ttype09.h"

#include "engine/button_click.h"
#include "engine/engine_context.h"
#include "engine/link_follower.h"
#include "engine/sql_quote.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"
#include "templates/common/query_panel.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace quorin {

void Ttype09::applyStatus(int choice) {
  // The choice is remembered and applied as a client filter over the rows already read, with no
  // new read. The counter is updated afterwards.
  statusChoice_ = choice;
  client_hdtable->setFilter(statusFilter(choice));
  client_hdtable->setFiltered(true);
  hdtable1AfterScroll();
}

// Each RB_*Click checks its button and applies the same index that the button's click connection
// passes.
void Ttype09::RB_currentClick() { RB_current->setChecked(true); applyStatus(0); }
void Ttype09::RB_unpostClick() { RB_unpost->setChecked(true); applyStatus(1); }
void Ttype09::RB_postedClick() { RB_posted->setChecked(true); applyStatus(2); }
void Ttype09::RB_lastClick() { RB_last->setChecked(true); applyStatus(3); }
void Ttype09::RB_leftClick() { RB_left->setChecked(true); applyStatus(4); }
void Ttype09::RB_allClick() { RB_all->setChecked(true); applyStatus(5); }

void Ttype09::fastdoccodeKeyDown() {
  // No date condition: a code typed exactly finds its document whatever its date. The text
  // is a value (wildcards are the user's), never part of the statement.
  openWithStatement(listsql + QStringLiteral(" and  doccode like ") + sqlText(fastdoccode->text()));
}

void Ttype09::BT_findClick() { Panelquery->BT_findClick(); }

void Ttype09::refreshData() {
  // The current code is remembered before the read and the cursor returns to it if it is still
  // listed. With an empty list the cursor stays where refresh leaves it.
  const QString code = client_hdtable->isEmpty() ? QString()
                                                 : client_hdtable->fieldByName(QStringLiteral("doccode")).asString();
  client_hdtable->cancelUpdates();
  client_hdtable->refresh();
  if (!code.isEmpty()) client_hdtable->locate(QStringLiteral("doccode"), code);
}

void Ttype09::hdtable1AfterScroll() {
  if (client_hdtable->isEmpty()) {
    l_recordcount->clear();
    return;
  }
  l_recordcount->setText(QString::number(client_hdtable->recNo()) + QStringLiteral(" / ") +
                         QString::number(client_hdtable->recordCount()));
}

// An empty code opens a new document. Without a form opener nothing opens.
void Ttype09::openDocument(const QString& doccode) {
  FormOpener* opener = engine().formOpener();
  if (opener == nullptr) return;
  FormRequest request;
  request.doccode = doccode;
  // The document keeps this list, so it can step through its rows and report changes back.
  request.doclist = this;
  // Three-level documents step through their own copy of the list's rows.
  request.linkFields << QStringLiteral("@listsql") << QStringLiteral("@listorder");
  // The document gets the list's statement and sort order as @listsql and @listorder.
  request.linkValues << listStatement() << listOrder();
  opener->openForm(docformid, docformtype, request);
}

void Ttype09::dbg1EditButtonClick(int column) {
  const GridColumn* c = dbg1->column(column);
  if (c == nullptr || client_hdtable->isEmpty()) return;
  // The list only looks: nothing of its rows is cleared or returned into.
  CallerDatasets caller;
  caller.master = client_hdtable;
  caller.structure = 1;
  caller.level = 1;
  // The look-up runs read-only (editable false), from a button, with no free-text target.
  ButtonClick(engine(), caller, formid, c->fieldName(), *data_gfield, false, true, dbg1, nullptr);
}

void Ttype09::BT_newdocClick() { openDocument(QString()); }

void Ttype09::dbg1DblClick() {
  openDocument(client_hdtable->isEmpty() ? QString()
                                         : client_hdtable->fieldByName(QStringLiteral("doccode")).asString());
}

void Ttype09::linkClick(RecordSet& linkRows) {
  LinkOrigin origin;
  origin.formid = formid;
  origin.editable = false;
  origin.header = client_hdtable;
  origin.headerData = client_hdtable;
  origin.grid = dbg1;
  origin.returnSource = 1;
  guarded([&] { quorin::linkClick(engine(), linkRows, origin); });
}

// A negative delta moves back one row and a positive one moves forward one row; zero stays put.
// The code of the row reached is returned, and an empty list gives an empty code.
QString Ttype09::stepDocument(int delta) {
  if (client_hdtable->isEmpty()) return QString();
  if (delta < 0) client_hdtable->prior();
  else if (delta > 0) client_hdtable->next();
  return client_hdtable->fieldByName(QStringLiteral("doccode")).asString();
}

void Ttype09::documentChanged(const QString& doccode) {
  // Same as refreshData, but the cursor goes to the code the document names. An empty code skips
  // the locate.
  client_hdtable->cancelUpdates();
  client_hdtable->refresh();
  if (!doccode.isEmpty()) client_hdtable->locate(QStringLiteral("doccode"), doccode);
}

QString Ttype09::listStatement() const {
  // The statement is joined with the client filter so the document sees the same rows. Choice 1
  // with predocstatus 1 appends " and ( docstatus = 1)".
  return client_hdtable->sql() + QStringLiteral(" and ( ") + client_hdtable->filter() + u')';
}

QString Ttype09::listOrder() const { return client_hdtable->indexFieldNames(); }

void Ttype09::bringToFront() {
  // A minimized list is restored before it is raised and activated.
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

}  // namespace quorin
