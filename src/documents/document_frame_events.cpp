// DocumentFrame: field changes, formulas and sums, keys, look-ups, the header exit rule and
// links.
#include "documents/document_frame.h"

#include "engine/button_click.h"
#include "engine/engine_context.h"
#include "engine/field_rules.h"
#include "engine/formulas.h"
#include "engine/link_follower.h"
#include "engine/str_split.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"

#include <QKeyEvent>

namespace quorin {

// Runs the header field's formulas and sums at level 0. It does nothing while loaded is false,
// which covers loading and quietly(), and nothing when there is no header row.
void DocumentFrame::client_HDChange(const QString& fieldid) {
  if (!loaded || client_hdtable->isEmpty()) return;
  calctotal(engine(), fieldid, client_hdtable->fieldByName(fieldid).asString(), client_hdtable, client_dttable,
            client_detailtable, *data_gfield, 0);
}

// A line field's formulas run at level 1. The header field paired with it in masterSumFields then
// takes the new total of all lines.
void DocumentFrame::client_DTChange(const QString& fieldid) {
  if (!loaded || client_dttable->isEmpty()) return;
  calctotal(engine(), fieldid, client_dttable->fieldByName(fieldid).asString(), client_hdtable, client_dttable,
            client_detailtable, *data_gfield, 1);
  copyDetailSum(fieldid);
}

void DocumentFrame::copyDetailSum(const QString& fieldid) {
  copySum(*client_dttable, *client_hdtable, detailSumFields, masterSumFields, fieldid);
}

// from and into are paired by position. With from = {qty, amount} and into = {totalqty,
// totalamount}, a change to amount gives i = 1, so the target's totalamount gets the sum of every
// row's amount. The result is false when fieldid is not in from, into is shorter than from, the
// target is empty, or either field is missing.
bool DocumentFrame::copySum(RecordSet& rows, RecordSet& target, const QStringList& from, const QStringList& into,
                            const QString& fieldid) {
  const qsizetype i = indexOfName(from, fieldid);
  if (i < 0 || i >= into.size() || target.isEmpty()) return false;
  const int col = rows.fieldIndex(fieldid);
  Field field = target.findField(into[i]);
  if (col < 0 || !field) return false;
  // The rows hold the value being typed already: the sum the footer shows.
  double sum = 0;
  for (int r = 0; r < rows.recordCount(); ++r) sum += rows.value(r, col).toDouble();
  // An equal sum leaves the target out of edit. A null field is always set, even to 0.
  if (!field.isNull() && field.asFloat() == sum) return false;  // nothing to change
  if (!target.isEditing()) target.edit();
  field.setValue(sum);
  return true;
}

void DocumentFrame::lookUp(const QString& fieldid, int level, bool fromButton) {
  if (fieldid.isEmpty()) return;
  // The structure is 3 when the document has a sub-lines level and 2 otherwise.
  const int structure = client_detailtable != nullptr ? 3 : 2;
  // Sub-line fields are described by the detail form's field rows; the header and the lines use
  // data_gfield.
  RecordSet& gfield = level == 2 ? static_cast<RecordSet&>(*data_detailgfield) : *data_gfield;
  // Clearing runs quietly, so the emptied dependent fields start no formula.
  if (editable && clearsBeforeLookUp(level, fromButton))
    quietly([&] { emptyrefdata(client_hdtable, client_dttable, client_detailtable, structure, gfield, fieldid, level); });
  CallerDatasets caller;
  caller.master = client_hdtable;
  caller.detail = client_dttable;
  caller.third = client_detailtable;
  caller.structure = structure;
  caller.level = level;
  // The header passes no grid; levels 1 and 2 pass the grid whose cell asked.
  void* grid = level == 1 ? static_cast<void*>(dbg1) : level == 2 ? static_cast<void*>(dbg2) : nullptr;
  // A read-only document still shows what a field holds (录入数据 read-only).
  ButtonClick(engine(), caller, formid, fieldid, gfield, editable, fromButton, grid, &freeText_);
}

void DocumentFrame::HDpop(const QString& fieldid) { lookUp(fieldid, 0, true); }

void DocumentFrame::HDKeyDown(const QString& fieldid) {
  // Posting first puts the value typed so far into the row that the look-up reads.
  if (client_hdtable->isEditing()) client_hdtable->post();
  lookUp(fieldid, 0, false);
}

// Only an editable document loses dependent fields. The exit always works at the header level with
// data_gfield.
void DocumentFrame::HDExit(const QString& fieldid) {
  if (!editable) return;
  quietly([&] {
    emptyrefdata(client_hdtable, client_dttable, client_detailtable, client_detailtable != nullptr ? 3 : 2,
                 *data_gfield, fieldid, 0);
  });
}

bool DocumentFrame::gridKeyDown(QKeyEvent* event, int level) {
  // True for every key except copy, the four arrows and Tab.
  if (!editable) {
    // Only moving and copying are left in a read-only document.
    return !(event->matches(QKeySequence::Copy) || event->key() == Qt::Key_Up || event->key() == Qt::Key_Down ||
             event->key() == Qt::Key_Left || event->key() == Qt::Key_Right || event->key() == Qt::Key_Tab);
  }
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Only Enter with no modifier other than the keypad starts a look-up. Every editable case
  // returns false.
  if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  guarded([&] {
    // Level 2 works on the sub-lines and dbg2; any other level works on the lines and dbg1.
    ClientDataset* rows = level == 2 ? client_detailtable : client_dttable;
    DataGrid* grid = level == 2 ? dbg2 : dbg1;
    if (rows->isEditing()) rows->post();
    if (const GridColumn* c = grid->column(grid->currentColumn())) lookUp(c->fieldName(), level, false);
  });
  return false;
}

void DocumentFrame::linkClick(RecordSet& linkRows) {
  LinkOrigin origin;
  origin.formid = formid;
  origin.editable = editable;
  origin.header = client_hdtable;
  origin.detail = client_dttable;
  origin.headerData = client_hdtable;
  origin.detailData = client_dttable;
  origin.thirdData = client_detailtable;
  origin.grid = dbg1;
  // Only the document of two levels returns into its current line; the others into the header.
  origin.returnSource = doctype_ == 5 ? 2 : 1;
  guarded([&] { quorin::linkClick(engine(), linkRows, origin); });
}

}  // namespace quorin
