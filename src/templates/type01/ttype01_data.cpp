// Ttype01: the in-memory copy — new rows, delete, cancel, save and re-reading the list — the
// grid's Enter and the menu links.
#include "templates/type01/ttype01.h"

#include "engine/counters.h"
#include "engine/engine_context.h"
#include "engine/update_failure.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/data_grid.h"
#include "templates/common/delete_guard.h"
#include "templates/common/import_dialog.h"
#include "templates/common/link_menu.h"

#include <QAction>
#include <QStringList>
#include <algorithm>

namespace quorin {

namespace {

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
  initListRow([this] { return getrowid(engine()); });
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
  if (!readyToSave()) return;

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
  if (gformFlag("refresh_aftersave")) guarded([&] { copy.refresh(); });
}

void Ttype01::importClick() {
  if (!import1->isVisible() || !client_hdtable->active()) return;
  // The import writes to the table itself; the window's own changes come first.
  if (client_hdtable->hasPendingChanges()) {
    port().message(QStringLiteral("请先保存或取消修改，再导入。"));
    return;
  }
  int written = 0;
  guarded([&] {
    ImportDialog dialog(engine(), formid, this);
    dialog.exec();
    written = dialog.lastResult().written;
  });
  if (written > 0) rereadList();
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

bool Ttype01::dbg1KeyDown(QKeyEvent* event) { return gridEnter(event, false); }

void Ttype01::PopupMenuItemsClick(int sortid) {
  TemplateFrame::PopupMenuItemsClick(sortid);
  // A period operation started from the menu may have changed what the list shows.
  RecordSet& links = *data_linktable;
  if (!links.active() || links.isEmpty()) return;
  const Field sort = links.findField(QStringLiteral("sortid"));
  if (!sort || sort.asInteger() != sortid) return;
  if (rereadsOriginAfterMenuLink(links)) rereadList();
}

}  // namespace quorin
