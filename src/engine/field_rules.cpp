/*
 * Applies two gfield rules through GfieldRows, so the template's filter and cursor stay as they
 * were. keyinputcheck stops at the first required field of the given headflag that is empty in the
 * dataset's current row. emptyrefdata reads the changed field's emptyrefdata list and, choosing
 * datasets by structure and level, clears the named fields or deletes whole lower tables.
 */
#include "engine/field_rules.h"

#include "engine/gfield_rows.h"
#include "engine/str_split.h"
#include "engine/user_port.h"
#include "platform/db/datasets/record_set.h"

namespace quorin {

QString requiredFieldText(const QString& fieldname) {
  return fieldname + QStringLiteral("是必录数据，没有录入");
}

bool keyinputcheck(RecordSet& dataset, RecordSet& gfield, int headflag, UserPort& port,
                   QString* emptyField) {
  if (!dataset.active() || dataset.isEmpty()) return false;
  GfieldRows rows(gfield);
  const int keyCol = rows.column(QStringLiteral("keyinput"));
  const int headCol = rows.column(QStringLiteral("headflag"));
  const int fieldCol = rows.column(QStringLiteral("fieldid"));
  const int nameCol = rows.column(QStringLiteral("fieldname"));
  for (int row = 0, n = rows.count(); row < n; ++row) {
    // Only rows with keyinput exactly 1 count; an absent keyinput column reads as 0, so such a
    // gfield has no required fields.
    if (!rows.flag(row, keyCol) || rows.integer(row, headCol) != headflag) continue;
    if (dataset.fieldByName(rows.text(row, fieldCol)).asString().isEmpty()) {
      port.message(requiredFieldText(rows.text(row, nameCol)));
      if (emptyField) *emptyField = rows.text(row, fieldCol);
      return true;
    }
  }
  return false;
}

namespace {
// Clearing needs a row: an empty dataset has nothing to clear.
void clearField(RecordSet* rs, const QString& name) {
  if (!rs || !rs->active() || rs->isEmpty()) return;
  Field f = rs->fieldByName(name);
  // The clear needs edit mode; a row already being edited stays in it.
  if (!rs->isEditing()) rs->edit();
  f.clear();
}

// The table tokens start with "|", which no field name does; their letter case varies.
bool isToken(const QString& name, const QString& token) {
  return name.compare(token, Qt::CaseInsensitive) == 0;
}

void emptyTable(RecordSet* rs) {
  if (!rs || !rs->active()) return;
  // Pending edits are dropped first; the loop is bounded by the starting count, so it ends even if
  // a delete leaves rows behind.
  if (rs->isEditing()) rs->cancel();
  rs->first();
  for (int n = rs->recordCount(); n > 0 && !rs->isEmpty(); --n) rs->deleteRecord();
}
}  // namespace

void emptyrefdata(RecordSet* master, RecordSet* detail, RecordSet* third, int structure,
                  RecordSet& gfield, const QString& fieldid, int level) {
  QStringList names;
  {
    GfieldRows rows(gfield);
    // The level doubles as the headflag of the gfield row; without a matching row nothing is
    // cleared.
    const int row = rows.find(fieldid, level);
    if (row < 0) return;
    names = StrSplit(rows.text(row, rows.column(QStringLiteral("emptyrefdata"))));
  }
  const QString dtTable = QStringLiteral("|DTtable");
  const QString detailTable = QStringLiteral("|Detailtable");
  for (const QString& name : names) {
    if (structure == 1) {
      clearField(master, name);
    } else if (structure == 2 && level == 0) {
      if (isToken(name, dtTable)) emptyTable(detail);
      else clearField(master, name);
    } else if (structure == 2 && level == 1) {
      clearField(detail, name);
    } else if (structure == 3 && level == 0) {
      if (isToken(name, dtTable)) {
        // Lifting the filter lets emptyTable reach every row of the third table, not only the
        // filtered ones.
        if (third) third->setFiltered(false);
        emptyTable(third);
        emptyTable(detail);
      } else {
        clearField(master, name);
      }
    } else if (structure == 3 && level == 1) {
      if (isToken(name, detailTable)) emptyTable(third);
      else clearField(detail, name);
    } else if (structure == 3 && level == 2) {
      clearField(third, name);
    }
  }
}

}  // namespace quorin

