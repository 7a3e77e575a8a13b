/*
 * Before rows of a client dataset are deleted, checks whether their rows in the update table are
 * still used elsewhere, and warns instead of deleting. mayDelete gathers the named rows' values,
 * asks asStored for their database form and rowsInUse for their uses. guardDeletesInUse puts the
 * same check on the current row into the grid's delete confirmation.
 */
#include "templates/common/delete_guard.h"

#include "engine/engine_context.h"
#include "engine/rows_in_use.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/db_error.h"
#include "platform/ui/data_grid.h"

namespace quorin {

bool mayDelete(EngineContext& engine, ClientDataset& copy, const QList<int>& rows) {
  if (copy.isEditing()) copy.post();
  QList<RowValues> shown;
  for (int row : rows) {
    RowValues values;
    for (int c = 0; c < copy.fieldCount(); ++c) values.insert(copy.fieldDef(c).name.toLower(), copy.value(row, c));
    shown << values;
  }
  Connection& conn = engine.connection();
  const QList<RowValues> stored = asStored(conn, copy.updateTable(), copy.keyFields(), shown);
  // No stored counterpart, e.g. rows only added in the copy, means nothing can use them yet.
  if (stored.isEmpty()) return true;
  const std::vector<RowUse> uses = rowsInUse(conn, copy.updateTable(), stored);
  if (uses.empty()) return true;
  engine.port().warning(rowsInUseWarning(uses));
  return false;
}

bool mayDeleteCurrent(EngineContext& engine, ClientDataset& copy) {
  if (copy.state() == RecordSet::State::Insert || copy.isEmpty()) return true;
  if (copy.isEditing()) copy.post();
  return mayDelete(engine, copy, {copy.currentRow()});
}

void guardDeletesInUse(EngineContext& engine, DataGrid& grid) {
  grid.setDeleteConfirmation([&engine, &grid](const QString& question) {
    try {
      auto* copy = qobject_cast<ClientDataset*>(grid.dataSet());
      if (copy && !mayDeleteCurrent(engine, *copy)) return false;
    } catch (const DbError& e) {
      engine.port().error(e.text());
      return false;
    }
    return engine.port().question(question);
  });
}

}  // namespace quorin
