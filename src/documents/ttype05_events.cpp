// Ttype05: field changes, formulas and sums, keys, look-ups and links.
#include "documents/ttype05.h"

#include "engine/button_click.h"
#include "engine/engine_context.h"
#include "engine/field_rules.h"
#include "engine/formulas.h"
#include "engine/link_follower.h"
#include "engine/str_split.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/ui/data_grid.h"

#include <QKeyEvent>

namespace quorin {

// Header changes run the level-0 formulas for the field's current text, but only after loading and
// only when a header row exists.
void Ttype05::client_HDChange(const QString& fieldid) {
  // loaded is false while documents load and rows are inserted, so values set there start no
  // formulas.
  if (!loaded || client_hdtable->isEmpty()) return;
  calctotal(engine(), fieldid, client_hdtable->fieldByName(fieldid).asString(), client_hdtable, client_dttable,
            nullptr, *data_gfield, 0);
}

void Ttype05::client_DTChange(const QString& fieldid) {
  if (!loaded || client_dttable->isEmpty()) return;
  // Line changes run the level-1 formulas, then carry the column's total to its header field.
  calctotal(engine(), fieldid, client_dttable->fieldByName(fieldid).asString(), client_hdtable, client_dttable,
            nullptr, *data_gfield, 1);
  copyDetailSum(fieldid);
}

void Ttype05::copyDetailSum(const QString& fieldid) {
  // detailSumFields and masterSumFields pair by position; a field without a partner at the same
  // index changes nothing.
  const qsizetype i = indexOfName(detailSumFields, fieldid);
  if (i < 0 || i >= masterSumFields.size() || client_hdtable->isEmpty()) return;
  const int col = client_dttable->fieldIndex(fieldid);
  Field target = client_hdtable->findField(masterSumFields[i]);
  if (col < 0 || !target) return;
  // The rows hold the value being typed already: the sum the footer shows.
  double sum = 0;
  // Every row is summed as a double, so rows of 2.5, 3 and 4 give 9.5, and a value that does not
  // convert adds 0.
  for (int r = 0; r < client_dttable->recordCount(); ++r) sum += client_dttable->value(r, col).toDouble();
  // An equal, non-null value leaves the header untouched, so no edit is started for nothing.
  if (!target.isNull() && target.asFloat() == sum) return;  // nothing to change in the header
  if (!client_hdtable->isEditing()) client_hdtable->edit();
  target.setValue(sum);
}

void Ttype05::lookUp(const QString& fieldid, int level, bool fromButton) {
  if (fieldid.isEmpty()) return;
  CallerDatasets caller;
  caller.master = client_hdtable;
  caller.detail = client_dttable;
  caller.structure = 2;
  caller.level = level;
  // Only a line-level look-up hands over the grid.
  ButtonClick(engine(), caller, formid, fieldid, *data_gfield, editable, fromButton,
              level == 1 ? static_cast<void*>(dbg1) : nullptr, &freeText_);
}

void Ttype05::HDpop(const QString& fieldid) {
  if (!editable) return;
  const bool was = loaded;
  loaded = false;  // clearing the dependent fields runs no formula
  // The dependent fields are cleared at level 0 before the button's look-up runs.
  emptyrefdata(client_hdtable, client_dttable, nullptr, 2, *data_gfield, fieldid, 0);
  loaded = was;
  lookUp(fieldid, 0, true);
}

void Ttype05::HDKeyDown(const QString& fieldid) {
  // Posting first means the look-up sees the value just typed in the header.
  if (client_hdtable->isEditing()) client_hdtable->post();
  lookUp(fieldid, 0, false);
}

bool Ttype05::dbg1KeyDown(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // A read-only grid returns false only for Copy, the arrow keys and Tab; every other key returns
  // true.
  if (!editable) {
    // Only copying is left in a read-only document.
    return !(event->matches(QKeySequence::Copy) || event->key() == Qt::Key_Up || event->key() == Qt::Key_Down ||
             event->key() == Qt::Key_Left || event->key() == Qt::Key_Right || event->key() == Qt::Key_Tab);
  }
  // Only Enter without modifiers starts a look-up, though the keypad's Enter also counts; every
  // other key returns false untouched.
  if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  guarded([&] {
    // The line is posted so the look-up works on the stored cell value.
    if (client_dttable->isEditing()) client_dttable->post();
    const int column = dbg1->currentColumn();
    if (const GridColumn* c = dbg1->column(column)) lookUp(c->fieldName(), 1, false);
  });
  return false;
}

void Ttype05::linkClick(RecordSet& linkRows) {
  LinkOrigin origin;
  // The header and line datasets go in twice, as the rows shown and as the data, together with the
  // lines grid.
  origin.formid = formid;
  origin.editable = editable;
  origin.header = client_hdtable;
  origin.detail = client_dttable;
  origin.headerData = client_hdtable;
  origin.detailData = client_dttable;
  origin.grid = dbg1;
  origin.returnSource = 2;
  guarded([&] { quorin::linkClick(engine(), linkRows, origin); });
}

}  // namespace quorin
