// Ttype10: the detail copy — reading it for the header's values, new rows, the grid's Enter,
// and delete.
#include "templates/type10/ttype10.h"

#include "engine/counters.h"
#include "engine/engine_context.h"
#include "engine/field_rules.h"
#include "engine/header_record.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"
#include "templates/common/delete_guard.h"
#include "templates/common/header_panel.h"
#include "templates/common/quiet_hooks.h"
#include "templates/common/watched_fields.h"

#include <QAction>
#include <QKeyEvent>

namespace quorin {

void Ttype10::client_HDChange(const QString&) {
  if (!loaded) return;
  if (!linkFieldsFilled(*client_hdtable, datalinkfields)) return;
  openDetail(linkedDetailSql());
}

void Ttype10::client_dttableAfterInsert() {
  initDetailRow([this] { return getrowid(engine()); });
}

void Ttype10::client_DTChange(const QString& fieldid) {
  if (!loaded) return;
  if (client_dttable->isEmpty()) return;
  computeDetail(fieldid);
  detailFields->postForFooter(fieldid);
}

bool Ttype10::DTKeyDown(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  guarded([&] {
    ClientDataset& detail = *client_dttable;
    if (!detail.active()) throw DbError(QStringLiteral("数据集没有打开"));
    if (detail.isEmpty()) {
      // An open but empty detail: Enter starts the first row with its initial values.
      detail.append();
      detail.post();
    } else if (detail.isEditing()) {
      detail.post();
    }
    const GridColumn* column = dbg1->column(dbg1->currentColumn());
    const QString fieldid = column == nullptr ? QString() : column->fieldName();
    if (fieldid.isEmpty()) return;
    if (editable) {
      QuietHooks quiet(loaded);
      emptyrefdata(client_hdtable, client_dttable, nullptr, 2, *data_gfield, fieldid, 1);
    }
    lookUp(fieldid, false, 1);
  });
  // The grid moves on to the next column as usual.
  return false;
}

void Ttype10::BT_DelClick() {
  // ctrl+D comes here too, even while the query panel has disabled the button.
  if (!headerComplete(QStringLiteral("主表录入数据不完整"))) return;
  if (!client_dttable->active() || !BT_Del->isVisible() || client_dttable->isEmpty()) return;
  guarded([&] {
    if (mayDeleteCurrent(engine(), *client_dttable)) client_dttable->deleteRecord();
  });
}

}  // namespace quorin
