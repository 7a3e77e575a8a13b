// Ttype10: what the user does in the window — header look-ups, grid keys and clicks, the
// return of a look-up window, links, the query button and the header checks of the grid and
// print menus.
#include "templates/type10/ttype10.h"

#include "engine/engine_context.h"
#include "engine/field_rules.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"
#include "templates/common/header_panel.h"
#include "templates/common/query_panel.h"
#include "templates/common/return_click.h"

#include <QAction>
#include <QKeyEvent>

namespace quorin {

QString Ttype10::currentColumnField() const {
  const GridColumn* column = dbg1->column(dbg1->currentColumn());
  return column == nullptr ? QString() : column->fieldName();
}

void Ttype10::lookUp(const QString& fieldid, bool fromButton, int level) {
  if (fieldid.isEmpty()) return;
  CallerDatasets caller;
  caller.master = client_hdtable;
  caller.detail = client_dttable;
  caller.structure = 2;
  caller.level = level;
  // Header fields can always be looked up; detail fields follow the form.
  ButtonClick(engine(), caller, formid, fieldid, *data_gfield, level == 0 ? true : editable, fromButton,
              level == 0 ? nullptr : static_cast<void*>(dbg1), &freeText_);
}

void Ttype10::HDpop(const QString& fieldid) {
  emptyrefdata(client_hdtable, client_dttable, nullptr, 2, *data_gfield, fieldid, 0);
  lookUp(fieldid, true, 0);
}

void Ttype10::HDKeyDown(const QString& fieldid) {
  if (client_hdtable->isEditing()) client_hdtable->post();
  lookUp(fieldid, false, 0);
}

bool Ttype10::DTKeyDown(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  guarded([&] {
    ClientDataset& detail = *client_dttable;
    if (!detail.active()) throw DbError(QStringLiteral("数据集没有打开"));
    if (detail.isEmpty()) {
      // An open but empty detail: Enter starts the first row with its initial values.
      detail.append();
      detail.post();
    } else if (detail.isEditing()) {
      detail.post();
    }
    const QString fieldid = currentColumnField();
    if (fieldid.isEmpty()) return;
    loaded = false;
    try {
      if (editable) emptyrefdata(client_hdtable, client_dttable, nullptr, 2, *data_gfield, fieldid, 1);
    } catch (...) {
      loaded = true;
      throw;
    }
    loaded = true;
    lookUp(fieldid, false, 1);
  });
  // The grid moves on to the next column as usual.
  return false;
}

void Ttype10::dbg1EditButtonClick(int column) {
  const GridColumn* c = dbg1->column(column);
  if (c == nullptr) return;
  const QString fieldid = c->fieldName();
  if (editable && client_dttable->active() && !client_dttable->isEmpty()) {
    loaded = false;
    emptyrefdata(client_hdtable, client_dttable, nullptr, 2, *data_gfield, fieldid, 1);
    loaded = true;
  }
  lookUp(fieldid, true, 1);
}

void Ttype10::dbg1DblClick() {
  if (BT_return->isVisible()) BT_returnClick();
}

bool Ttype10::returnPicked() {
  bool done = false;
  guarded([&] {
    if (client_dttable->isEditing()) client_dttable->post();
    // A caller closed in the meantime receives nothing.
    if (caller_) {
      returnClick(*client_dttable, caller_.data(), *dbg1, request.fklist, request.seeklist,
                  callerGfield_.data(), frombutton, callerGrid_.data());
    }
    done = true;
  });
  return done;
}

void Ttype10::BT_returnClick() {
  if (!BT_return->isVisible()) return;
  if (returnPicked()) close();
}

}  // namespace quorin
