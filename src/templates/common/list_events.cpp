// ListFrame: the grid's look-ups, the return of a look-up window and links.
#include "templates/common/list_frame.h"

#include "engine/button_click.h"
#include "engine/engine_context.h"
#include "engine/field_rules.h"
#include "engine/link_follower.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"
#include "templates/common/query_panel.h"

#include <QAction>
#include <QKeyEvent>

namespace quorin {

// An empty field id means there is no column, so nothing is looked up. The caller block makes the
// copy the master at structure 1. Level 0 passes no grid; any other level passes dbg1, so the
// picked values land in the grid's row.
void ListFrame::lookUp(const QString& fieldid, bool fromButton, int level) {
  if (fieldid.isEmpty()) return;
  CallerDatasets caller;
  caller.master = client_hdtable;
  caller.structure = 1;
  caller.level = level;
  ButtonClick(engine(), caller, formid, fieldid, *data_gfield, editable, fromButton,
              level == 0 ? nullptr : static_cast<void*>(dbg1), &freeText_);
}

bool ListFrame::gridEnter(QKeyEvent* event, bool clearFirst) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Only a plain Enter or keypad Enter counts: any other modifier, such as Shift or Ctrl, leaves
  // the key to the grid.
  if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  guarded([&] {
    // The row is posted first so the look-up reads stored values, not the editor's pending ones.
    if (client_hdtable->isEditing()) client_hdtable->post();
    const GridColumn* column = dbg1->column(dbg1->currentColumn());
    if (column == nullptr) return;
    if (clearFirst) emptyrefdata(client_hdtable, nullptr, nullptr, 1, *data_gfield, column->fieldName(), 0);
    lookUp(column->fieldName(), false, 1);
  });
  // The grid moves on to the next column as usual.
  return false;
}

void ListFrame::dbg1EditButtonClick(int column) {
  const GridColumn* c = dbg1->column(column);
  if (c == nullptr) return;
  emptyrefdata(client_hdtable, nullptr, nullptr, 1, *data_gfield, c->fieldName(), 0);
  lookUp(c->fieldName(), true, 1);
}

// A double click returns the row only while the return button is visible.
void ListFrame::dbg1DblClick() {
  if (BT_return->isVisible()) BT_returnClick();
}

// True when exactly one row is listed, typed text is present if it is asked for, the return button
// shows, the window was not opened from a button, and the caller still exists.
bool ListFrame::autoReturnDue(bool typedTextNeeded) const {
  return client_hdtable->recordCount() == 1 && (!typedTextNeeded || !typedtext.isEmpty()) &&
         BT_return->isVisible() && !frombutton && caller_;
}

bool ListFrame::returnPicked() {
  bool done = false;
  guarded([&] {
    caller_.returnFrom(*client_hdtable, *dbg1, *this);
    done = true;
  });
  return done;
}

void ListFrame::BT_returnClick() {
  if (!BT_return->isVisible()) return;
  if (returnPicked()) close();
}

void ListFrame::BT_findClick() { Panelquery->BT_findClick(); }

void ListFrame::linkClick(RecordSet& linkRows) {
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
