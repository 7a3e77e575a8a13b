// Ttype01: what the user does in the window — grid keys and clicks, field changes, the
// return of a look-up window, links and the query button.
#include "templates/type01/ttype01.h"

#include "engine/engine_context.h"
#include "engine/field_rules.h"
#include "engine/formulas.h"
#include "engine/link_follower.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"
#include "templates/common/link_menu.h"
#include "templates/common/query_panel.h"
#include "templates/common/return_click.h"

#include <QAction>
#include <QKeyEvent>

namespace quorin {

QString Ttype01::currentColumnField() const {
  const GridColumn* column = dbg1->column(dbg1->currentColumn());
  return column == nullptr ? QString() : column->fieldName();
}

void Ttype01::lookUp(const QString& fieldid, bool fromButton) {
  if (fieldid.isEmpty()) return;
  CallerDatasets caller;
  caller.master = masterref;
  caller.structure = 1;
  caller.level = 1;
  ButtonClick(engine(), caller, formid, fieldid, *data_gfield, editable, fromButton, dbg1,
              &freeText_);
}

bool Ttype01::dbg1KeyDown(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  guarded([&] {
    if (client_hdtable->isEditing()) client_hdtable->post();
    lookUp(currentColumnField(), false);
  });
  // The grid moves on to the next column as usual.
  return false;
}

void Ttype01::dbg1EditButtonClick(int column) {
  const GridColumn* c = dbg1->column(column);
  if (c == nullptr) return;
  const QString fieldid = c->fieldName();
  emptyrefdata(masterref, nullptr, nullptr, 1, *data_gfield, fieldid, 0);
  lookUp(fieldid, true);
}

void Ttype01::dbg1Columns0UpdateData(const QString& fieldid) {
  if (editable) emptyrefdata(masterref, nullptr, nullptr, 1, *data_gfield, fieldid, 0);
}

void Ttype01::dbg1DblClick() {
  if (BT_return->isVisible()) BT_returnClick();
}

void Ttype01::client_HDChange(const QString& fieldid) {
  if (!loaded) return;
  guarded([&] {
    RecordSet& rs = *client_hdtable;
    if (rs.isEmpty()) return;
    calctotal(engine(), fieldid, rs.fieldByName(fieldid).asString(), masterref, nullptr, nullptr,
              *data_gfield, 0);
    // Posting lets the footer sums take the new value; editing goes on in the same row.
    if (sumFields_.contains(fieldid.toLower()) && rs.isEditing()) {
      rs.post();
      rs.edit();
    }
  });
}

bool Ttype01::returnPicked() {
  bool done = false;
  guarded([&] {
    if (client_hdtable->isEditing()) client_hdtable->post();
    // A caller closed in the meantime receives nothing.
    if (caller_) {
      returnClick(*client_hdtable, caller_.data(), *dbg1, request.fklist, request.seeklist,
                  callerGfield_.data(), frombutton, callerGrid_.data());
    }
    done = true;
  });
  return done;
}

void Ttype01::BT_returnClick() {
  if (!BT_return->isVisible()) return;
  if (returnPicked()) close();
}

void Ttype01::linkClick(RecordSet& linkRows) {
  LinkOrigin origin;
  origin.formid = formid;
  origin.editable = editable;
  origin.header = client_hdtable;
  origin.headerData = client_hdtable;
  origin.grid = dbg1;
  origin.returnSource = 1;
  guarded([&] { quorin::linkClick(engine(), linkRows, origin); });
}

void Ttype01::PopupMenuItemsClick(int sortid) {
  TemplateFrame::PopupMenuItemsClick(sortid);
  // A period operation started from the menu may have changed what the list shows.
  RecordSet& links = *data_linktable;
  if (!links.active() || links.isEmpty()) return;
  const Field sort = links.findField(QStringLiteral("sortid"));
  if (!sort || sort.asInteger() != sortid) return;
  if (rereadsOriginAfterMenuLink(links)) rereadList();
}

void Ttype01::BT_findClick() { Panelquery->BT_findClick(); }

}  // namespace quorin
