// Ttype30: what the user does in the window — header and grid look-ups, the return of a
// look-up window, links, the query, and the header checks of the grid and print menus.
#include "templates/type30/ttype30.h"

#include "engine/engine_context.h"
#include "engine/field_rules.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"
#include "templates/common/header_panel.h"
#include "templates/common/query_panel.h"
#include "templates/common/return_click.h"

#include <QAction>
#include <QRadioButton>

namespace quorin {

// Opens a look-up on one field and gives nothing when the field id is empty. Level 0 is the
// header, which always looks up as editable and names no grid. Level 1 is the detail grid, which
// follows the form's editable flag and passes dbg1. Structure 2 tells the look-up that header and
// detail datasets are both set.
void Ttype30::lookUp(const QString& fieldid, bool fromButton, int level) {
  if (fieldid.isEmpty()) return;
  CallerDatasets caller;
  caller.master = client_hdtable;
  caller.detail = client_dttable;
  caller.structure = 2;
  caller.level = level;
  ButtonClick(engine(), caller, formid, fieldid, *data_gfield, level == 0 ? true : editable, fromButton,
              level == 0 ? nullptr : static_cast<void*>(dbg1), &freeText_);
}

// Clears the field's reference data at level 0 before the look-up, so the button starts from an
// empty value.
void Ttype30::HDpop(const QString& fieldid) {
  emptyrefdata(client_hdtable, client_dttable, nullptr, 2, *data_gfield, fieldid, 0);
  lookUp(fieldid, true, 0);
}

// Posts a pending header edit first, so the look-up sees the typed value; a key press counts as
// not from the button.
void Ttype30::HDKeyDown(const QString& fieldid) {
  if (client_hdtable->isEditing()) client_hdtable->post();
  lookUp(fieldid, false, 0);
}

void Ttype30::dbg1EditButtonClick(int column) {
  const GridColumn* c = dbg1->column(column);
  if (c == nullptr) return;
  const QString fieldid = c->fieldName();
  if (editable && client_dttable->active() && !client_dttable->isEmpty()) {
    // client_DTChange returns at once while loaded is false, so clearing the reference data
    // computes nothing and posts no footer.
    loaded = false;
    emptyrefdata(client_hdtable, client_dttable, nullptr, 2, *data_gfield, fieldid, 1);
    loaded = true;
  }
  lookUp(fieldid, true, 1);
}

// The return button shows only when this window serves as a look-up, and only then does a double
// click hand back the row.
void Ttype30::dbg1DblClick() {
  if (BT_return->isVisible()) BT_returnClick();
}

// Posts a pending edit, then hands the current row to the caller. With no caller or no rows
// nothing is handed, yet done still becomes true, so the window closes. Done is set as the body's
// last step.
bool Ttype30::returnPicked() {
  bool done = false;
  guarded([&] {
    if (client_dttable->isEditing()) client_dttable->post();
    if (caller_ && client_dttable->active() && !client_dttable->isEmpty()) {
      returnClick(*client_dttable, caller_.data(), *dbg1, request.fklist, request.seeklist, callerGfield_.data(),
                  frombutton, callerGrid_.data());
    }
    done = true;
  });
  return done;
}

void Ttype30::BT_returnClick() {
  if (!BT_return->isVisible()) return;
  if (returnPicked()) close();
}

}  // namespace quorin
