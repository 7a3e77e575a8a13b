// Ttype01: the in-memory copy — new rows, delete, cancel, save and re-reading the list.
#include "templates/type01/ttype01.h"

#include "engine/counters.h"
#include "engine/engine_context.h"
#include "engine/field_rules.h"
#include "engine/initial_values.h"
#include "platform/db/client_dataset.h"
#include "platform/db/query.h"
#include "platform/ui/data_grid.h"

#include <QAction>
#include <QLabel>
#include <QStringList>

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
    client_hdtable->append();
    dbg1->setFocus();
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
  guarded([&] { client_hdtable->deleteRecord(); });
}

void Ttype01::BT_cancelClick() {
  if (!client_hdtable->active()) return;
  guarded([&] { client_hdtable->cancelUpdates(); });
}

void Ttype01::BT_saveClick() {
  ClientDataset& copy = *client_hdtable;
  if (!copy.active()) return;
  // Only the current row's required fields are checked, as the list has always done.
  if (keyinputcheck(copy, *data_gfield, 0, port())) return;

  ClientDataset::ApplyResult result;
  try {
    if (copy.isEditing()) copy.post();
    // The apply writes every change in one transaction of its own and forgets the written
    // rows only once that transaction has committed: an error anywhere leaves nothing
    // committed and every change still pending in the copy.
    result = copy.applyUpdates();
  } catch (const DbError&) {
    port().message(QStringLiteral("更新失败"));
    return;
  }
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
  if (!rs.active() || rs.isEmpty()) {
    Label1->clear();
    return;
  }
  Label1->setText(QString::number(rs.recNo()) + QStringLiteral(" / ") + QString::number(rs.recordCount()));
}

}  // namespace quorin
