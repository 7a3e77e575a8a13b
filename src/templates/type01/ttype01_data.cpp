// Ttype01: the in-memory copy — new rows, delete, cancel, save and re-reading the list.
#include "templates/type01/ttype01.h"

#include "engine/counters.h"
#include "engine/engine_context.h"
#include "engine/field_rules.h"
#include "engine/initial_values.h"
#include "engine/update_failure.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/data_grid.h"
#include "templates/common/delete_guard.h"

#include <QAction>
#include <QLabel>
#include <QStringList>
#include <algorithm>

namespace quorin {

namespace {

// Field hooks stay quiet while a new row is being set up, whatever happens on the way.
class QuietHooks {
 public:
  explicit QuietHooks(bool& loaded) : loaded_(loaded) { loaded_ = false; }
  ~QuietHooks() { loaded_ = true; }
  QuietHooks(const QuietHooks&) = delete;
  QuietHooks& operator=(const QuietHooks&) = delete;

 private:
  bool& loaded_;
};

bool gformFlag(Query& gform, const char* field) {
  if (!gform.active() || gform.isEmpty()) return false;
  Field f = gform.findField(QLatin1String(field));
  return f && f.asInteger() == 1;
}

// The database's reasons, each once, in the order the refused rows came.
QString reasonsOf(const ClientDataset::ApplyResult& result) {
  QStringList reasons;
  for (const ClientDataset::RefusedChange& r : result.refused)
    if (!reasons.contains(r.reason)) reasons << r.reason;
  return reasons.join(QStringLiteral("；"));
}

}  // namespace

void Ttype01::BT_ADDClick() {
  if (!BT_ADD->isVisible()) return;
  guarded([&] {
    dbg1->commitEdit();
    client_hdtable->append();
    // Typing goes on at once in the new row.
    dbg1->focusFirstEditableCell();
  });
}

void Ttype01::client_hdtableAfterInsert() {
  QuietHooks quiet(loaded);
  RecordSet& rs = *client_hdtable;
  if (hasRowid_) rs.fieldByName(QStringLiteral("rowid")).setValue(getrowid(engine()));
  if (hasDocitem_) {
    if (Field docitem = rs.findField(QStringLiteral("docitem"))) {
      // The new row is already counted: the rows before it plus one.
      if (docitem.asString().isEmpty() || docitem.asString() == QLatin1String("0"))
        docitem.setValue(rs.recordCount());
    }
  }
  applyInitialValues(rs, *data_gfield, 0, InitialValueRules::listRow(), engine());
}

void Ttype01::BT_DelClick() {
  if (!BT_Del->isVisible() || !client_hdtable->active() || client_hdtable->isEmpty()) return;
  guarded([&] {
    if (mayDeleteCurrent(engine(), *client_hdtable)) client_hdtable->deleteRecord();
  });
}

void Ttype01::BT_cancelClick() {
  ClientDataset& copy = *client_hdtable;
  if (!copy.active()) return;
  guarded([&] {
    // The row the user is on, by its key, to come back to after reading the list again.
    const QStringList keys = copy.keyFields();
    QVariantList values;
    if (refusedSinceSave_ && copy.currentRow() >= 0)
      for (const QString& key : keys) values << copy.fieldByName(key).rawValue();
    const int row = copy.currentRow();
    copy.cancelUpdates();
    if (!refusedSinceSave_) return;
    // A row the database refused may have been changed or deleted by another user since it
    // was read: the rows as read are no longer what the table holds, so they are read again.
    refusedSinceSave_ = false;
    copy.refresh();
    if (copy.isEmpty()) return;
    if (values.isEmpty() || !copy.locate(keys.join(u';'), values))
      copy.moveTo(std::clamp(row, 0, copy.recordCount() - 1));
  });
}

void Ttype01::BT_saveClick() {
  ClientDataset& copy = *client_hdtable;
  if (!copy.active()) return;
  // What is still being typed belongs to the save.
  dbg1->commitEdit();
  // Only the current row's required fields are checked, as the list has always done; the
  // grid then waits in the empty cell.
  QString emptyField;
  if (keyinputcheck(copy, *data_gfield, 0, port(), &emptyField)) {
    dbg1->focusField(emptyField);
    return;
  }

  ClientDataset::ApplyResult result;
  try {
    // Another user's lock makes the apply wait for it: the program shows it is busy.
    BusyCursor busy;
    if (copy.isEditing()) copy.post();
    // The apply writes every change in one transaction of its own and forgets the written
    // rows only once that transaction has committed: an error anywhere leaves nothing
    // committed and every change still pending in the copy.
    result = copy.applyUpdates();
  } catch (const DbError& e) {
    port().message(updateFailedText(e.text()));
    return;
  }
  refusedSinceSave_ = !result.refused.empty();
  if (!result.refused.empty()) {
    // The rows the database refused stay pending; the user learns how many and why.
    port().warning(refusedRowsWarning(result.errorCount(), reasonsOf(result)));
    return;
  }
  // Re-reading shows what other users added meanwhile. It comes after the commit, so a
  // failing read cannot take back a save that succeeded.
  if (gformFlag(*data_gform, "refresh_aftersave")) guarded([&] { copy.refresh(); });
}

void Ttype01::refreshData() {
  if (!client_hdtable->active()) return;
  guarded([&] { client_hdtable->open(); });
}

void Ttype01::rereadList() {
  if (!client_hdtable->active()) return;
  guarded([&] {
    client_hdtable->open();
    if (!client_hdtable->isEmpty()) client_hdtable->first();
  });
}

void Ttype01::hdtable1AfterScroll() {
  if (!loaded) return;
  const RecordSet& rs = *client_hdtable;
  if (!rs.active()) {
    Label1->clear();
    return;
  }
  if (rs.isEmpty()) {
    Label1->setText(QStringLiteral("0 / 0"));
    return;
  }
  Label1->setText(QString::number(rs.recNo()) + QStringLiteral(" / ") + QString::number(rs.recordCount()));
}

}  // namespace quorin
