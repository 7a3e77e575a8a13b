// Ttype03: new rows under the node, delete, save and cancel as in the single-table list, the
// query panel, grid keys, the return of a look-up window and links.
#include "templates/type03/ttype03.h"

#include "engine/counters.h"
#include "engine/detail_save.h"
#include "engine/engine_context.h"
#include "engine/field_rules.h"
#include "engine/formulas.h"
#include "engine/initial_values.h"
#include "engine/link_follower.h"
#include "engine/update_failure.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/data_grid.h"
#include "templates/common/delete_guard.h"
#include "templates/common/query_panel.h"
#include "templates/common/return_click.h"

#include <QAction>
#include <QKeyEvent>

namespace quorin {

void Ttype03::BT_ADDClick() {
  if (!BT_ADD->isVisible() || !BT_ADD->isEnabled() || !client_hdtable->active()) return;
  guarded([&] {
    dbg1->commitEdit();
    client_hdtable->append();
    dbg1->focusFirstEditableCell();
  });
}

void Ttype03::client_hdtableAfterInsert() {
  RecordSet& rs = *client_hdtable;
  loaded = false;
  try {
    if (Field rowid = rs.findField(QStringLiteral("rowid"))) rowid.setValue(getrowid(engine()));
    if (hasDocitem_) {
      if (Field docitem = rs.findField(QStringLiteral("docitem"))) {
        if (docitem.asString().isEmpty() || docitem.asString() == QLatin1String("0")) docitem.setValue(rs.recordCount());
      }
    }
    applyInitialValues(rs, *data_gfield, 0, InitialValueRules::listRow(), engine());
  } catch (...) {
    loaded = true;
    throw;
  }
  loaded = true;
  // The new row belongs to the node whose rows are listed.
  if (!treeset.nodeid.isEmpty()) {
    if (Field k = rs.findField(treeset.nodeid)) k.setValue(nodekey);
  }
}

void Ttype03::client_HDChange(const QString& fieldid) {
  if (!loaded) return;
  RecordSet& rs = *client_hdtable;
  if (rs.isEmpty()) return;
  calctotal(engine(), fieldid, rs.fieldByName(fieldid).asString(), client_hdtable, nullptr, nullptr, *data_gfield, 0);
  if (sumFields_.contains(fieldid.toLower()) && rs.isEditing()) {
    rs.post();
    rs.edit();
  }
}

void Ttype03::BT_DelClick() {
  if (!BT_Del->isVisible() || !BT_Del->isEnabled() || !client_hdtable->active() || client_hdtable->isEmpty()) return;
  guarded([&] {
    if (mayDeleteCurrent(engine(), *client_hdtable)) client_hdtable->deleteRecord();
  });
}

void Ttype03::BT_cancelClick() {
  if (!client_hdtable->active()) return;
  guarded([&] { client_hdtable->cancelUpdates(); });
}

void Ttype03::BT_saveClick() {
  ClientDataset& copy = *client_hdtable;
  if (!copy.active()) return;
  dbg1->commitEdit();
  QString emptyField;
  if (keyinputcheck(copy, *data_gfield, 0, port(), &emptyField)) {
    dbg1->focusField(emptyField);
    return;
  }
  try {
    BusyCursor busy;
    // One transaction; rows the database refuses stay pending and are reported.
    saveDetail(copy, port());
  } catch (const DbError& e) {
    port().message(updateFailedText(e.text()));
  }
}

void Ttype03::BT_findClick() { Panelquery->BT_findClick(); }

void Ttype03::lookUp(const QString& fieldid, bool fromButton) {
  if (fieldid.isEmpty()) return;
  CallerDatasets caller;
  caller.master = client_hdtable;
  caller.structure = 1;
  caller.level = 1;
  ButtonClick(engine(), caller, formid, fieldid, *data_gfield, editable, fromButton, dbg1, &freeText_);
}

bool Ttype03::dbg1KeyDown(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  guarded([&] {
    if (client_hdtable->isEditing()) client_hdtable->post();
    const GridColumn* c = dbg1->column(dbg1->currentColumn());
    if (c == nullptr) return;
    emptyrefdata(client_hdtable, nullptr, nullptr, 1, *data_gfield, c->fieldName(), 0);
    lookUp(c->fieldName(), false);
  });
  return false;
}

void Ttype03::dbg1EditButtonClick(int column) {
  const GridColumn* c = dbg1->column(column);
  if (c == nullptr) return;
  emptyrefdata(client_hdtable, nullptr, nullptr, 1, *data_gfield, c->fieldName(), 0);
  lookUp(c->fieldName(), true);
}

void Ttype03::dbg1DblClick() {
  if (BT_return->isVisible()) BT_returnClick();
}

bool Ttype03::returnPicked() {
  bool done = false;
  guarded([&] {
    if (client_hdtable->isEditing()) client_hdtable->post();
    if (caller_) {
      returnClick(*client_hdtable, caller_.data(), *dbg1, request.fklist, request.seeklist,
                  callerGfield_.data(), frombutton, callerGrid_.data());
    }
    done = true;
  });
  return done;
}

void Ttype03::BT_returnClick() {
  if (!BT_return->isVisible()) return;
  if (returnPicked()) close();
}

void Ttype03::linkClick(RecordSet& linkRows) {
  LinkOrigin origin;
  origin.formid = formid;
  origin.editable = editable;
  origin.header = client_hdtable;
  origin.headerData = client_hdtable;
  origin.grid = dbg1;
  origin.returnSource = 1;
  guarded([&] { quorin::linkClick(engine(), linkRows, origin); });
}

}  // namespace quorin
