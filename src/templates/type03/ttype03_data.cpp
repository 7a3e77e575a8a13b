// Ttype03: new rows under the node, delete, save, cancel and the grid's Enter.
#include "templates/type03/ttype03.h"

#include "engine/counters.h"
#include "engine/detail_save.h"
#include "engine/engine_context.h"
#include "engine/update_failure.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/data_grid.h"
#include "templates/common/delete_guard.h"

#include <QAction>

namespace quorin {

void Ttype03::BT_ADDClick() {
  if (!BT_ADD->isVisible() || !BT_ADD->isEnabled() || !client_hdtable->active()) return;
  guarded([&] {
    dbg1->commitEdit();
    client_hdtable->append();
    dbg1->focusFirstEditableCell();
  });
}

void Ttype03::client_hdtableAfterInsert() {
  initListRow([this] { return getrowid(engine()); });
  // The new row belongs to the node whose rows are listed.
  if (!treeset.nodeid.isEmpty()) {
    if (Field k = client_hdtable->findField(treeset.nodeid)) k.setValue(nodekey);
  }
}

void Ttype03::BT_DelClick() {
  if (!BT_Del->isVisible() || !BT_Del->isEnabled() || !client_hdtable->active() || client_hdtable->isEmpty()) return;
  guarded([&] {
    if (mayDeleteCurrent(engine(), *client_hdtable)) client_hdtable->deleteRecord();
  });
}

void Ttype03::BT_cancelClick() {
  if (!client_hdtable->active()) return;
  // Only the row being typed goes back; rows posted before stay for 保存.
  dbg1->discardEdit();
  guarded([&] {
    if (client_hdtable->isEditing()) client_hdtable->cancel();
  });
}

void Ttype03::BT_saveClick() {
  ClientDataset& copy = *client_hdtable;
  if (!copy.active()) return;
  if (!readyToSave()) return;
  try {
    BusyCursor busy;
    // One transaction; rows the database refuses stay pending and are reported.
    saveDetail(copy, port());
  } catch (const DbError& e) {
    port().message(updateFailedText(e.text()));
  }
}

bool Ttype03::dbg1KeyDown(QKeyEvent* event) { return gridEnter(event, true); }

}  // namespace quorin
