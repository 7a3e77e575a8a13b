// Ttype08: field changes, sums over two levels, keys, look-ups and links.
#include "documents/ttype08.h"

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

void Ttype08::client_HDChange(const QString& fieldid) {
  // Header changes run calctotal at level 0 with the new value as text. Nothing runs while loading
  // or when the header is empty.
  if (!loaded || client_hdtable->isEmpty()) return;
  calctotal(engine(), fieldid, client_hdtable->fieldByName(fieldid).asString(), client_hdtable, client_dttable,
            client_detailtable, *data_gfield, 0);
}

void Ttype08::client_DTChange(const QString& fieldid) {
  if (!loaded || client_dttable->isEmpty()) return;
  calctotal(engine(), fieldid, client_dttable->fieldByName(fieldid).asString(), client_hdtable, client_dttable,
            client_detailtable, *data_gfield, 1);
  // A changed line column listed in detailSumFields then has its total rewritten into the paired
  // header field.
  copyDetailSum(fieldid);
}

void Ttype08::client_detailChange(const QString& fieldid) {
  if (!loaded || client_detailtable->isEmpty()) return;
  // Sub-line changes use the sub-line field definitions (data_detailgfield) at level 2.
  calctotal(engine(), fieldid, client_detailtable->fieldByName(fieldid).asString(), client_hdtable, client_dttable,
            client_detailtable, *data_detailgfield, 2);
  copySubDetailSum(fieldid);
}

void Ttype08::copyDetailSum(const QString& fieldid) {
  // detailSumFields[i] pairs with masterSumFields[i]. A field that is not listed, or has no
  // partner, or names a column either table lacks, changes nothing.
  const qsizetype i = indexOfName(detailSumFields, fieldid);
  if (i < 0 || i >= masterSumFields.size() || client_hdtable->isEmpty()) return;
  const int col = client_dttable->fieldIndex(fieldid);
  Field target = client_hdtable->findField(masterSumFields[i]);
  if (col < 0 || !target) return;
  double sum = 0;
  // Every row of the lines table is added. Lines of 10, 2.5 and 7 put 19.5 into the header field,
  // which is left in edit.
  for (int r = 0; r < client_dttable->recordCount(); ++r) sum += client_dttable->value(r, col).toDouble();
  if (!client_hdtable->isEditing()) client_hdtable->edit();
  target.setValue(sum);
}

// The sum of a sub-line column over the current line's sub-lines (the filtered rows, as the
// footer of dbg2 shows it) goes into the line's field; that field's own change then carries it
// on to the header.
void Ttype08::copySubDetailSum(const QString& fieldid) {
  const qsizetype i = indexOfName(subDetailSumFields, fieldid);
  if (i < 0 || i >= subMasterSumFields.size() || client_dttable->isEmpty()) return;
  const int col = client_detailtable->fieldIndex(fieldid);
  Field target = client_dttable->findField(subMasterSumFields[i]);
  if (col < 0 || !target) return;
  double sum = 0;
  for (int r = 0; r < client_detailtable->recordCount(); ++r) sum += client_detailtable->value(r, col).toDouble();
  // The line is posted again only if this method opened the edit, so a line the user is still
  // typing in stays in edit.
  const bool lineEditing = client_dttable->isEditing();
  if (!lineEditing) client_dttable->edit();
  target.setValue(sum);
  if (!lineEditing) client_dttable->post();
}

void Ttype08::lookUp(const QString& fieldid, int level, bool fromButton) {
  if (fieldid.isEmpty()) return;
  CallerDatasets caller;
  caller.master = client_hdtable;
  caller.detail = client_dttable;
  caller.third = client_detailtable;
  caller.structure = 3;
  caller.level = level;
  // Level 2 reads the sub-line field definitions; levels 0 and 1 read data_gfield. The header
  // (level 0) passes no grid.
  RecordSet& gfield = level == 2 ? static_cast<RecordSet&>(*data_detailgfield) : *data_gfield;
  void* grid = level == 1 ? static_cast<void*>(dbg1) : level == 2 ? static_cast<void*>(dbg2) : nullptr;
  // Clearing the fields that depend on fieldid happens only in an editable document.
  if (editable) {
    const bool was = loaded;
    loaded = false;  // clearing the dependent fields runs no formula
    emptyrefdata(client_hdtable, client_dttable, client_detailtable, 3, gfield, fieldid, level);
    loaded = was;
  }
  ButtonClick(engine(), caller, formid, fieldid, gfield, editable, fromButton, grid, &freeText_);
}

void Ttype08::HDpop(const QString& fieldid) { lookUp(fieldid, 0, true); }

void Ttype08::HDKeyDown(const QString& fieldid) {
  // A pending header edit is posted before the look-up starts.
  if (client_hdtable->isEditing()) client_hdtable->post();
  lookUp(fieldid, 0, false);
}

bool Ttype08::gridKeyDown(QKeyEvent* event, int level) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // In read-only mode, copy, the arrow keys and Tab return false; every other key returns true.
  if (!editable) {
    return !(event->matches(QKeySequence::Copy) || event->key() == Qt::Key_Up || event->key() == Qt::Key_Down ||
             event->key() == Qt::Key_Left || event->key() == Qt::Key_Right || event->key() == Qt::Key_Tab);
  }
  // Only a plain Enter acts; the keypad modifier is allowed. The level's pending row is posted and
  // the current column's field is looked up, and false is returned.
  if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  guarded([&] {
    ClientDataset* rows = level == 2 ? client_detailtable : client_dttable;
    DataGrid* grid = level == 2 ? dbg2 : dbg1;
    if (rows->isEditing()) rows->post();
    if (const GridColumn* c = grid->column(grid->currentColumn())) lookUp(c->fieldName(), level, false);
  });
  return false;
}

void Ttype08::linkClick(RecordSet& linkRows) {
  LinkOrigin origin;
  origin.formid = formid;
  origin.editable = editable;
  origin.header = client_hdtable;
  origin.detail = client_dttable;
  origin.headerData = client_hdtable;
  origin.detailData = client_dttable;
  origin.thirdData = client_detailtable;
  // All three datasets are passed, with dbg1 as the grid.
  origin.grid = dbg1;
  origin.returnSource = 2;
  guarded([&] { quorin::linkClick(engine(), linkRows, origin); });
}

}  // namespace quorin
