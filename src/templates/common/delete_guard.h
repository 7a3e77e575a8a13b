#pragma once
// Master rows that other rows still use do not leave a window's copy: the list and tree
// templates ask here before their 删除, ctrl+D and the grid's ctrl+Delete take rows out, and
// the user is told where the rows are used (engine/rows_in_use.h).
#include <QList>

namespace quorin {

class ClientDataset;
class DataGrid;
class EngineContext;

// Whether these visible rows of the copy may be deleted. A pending edit is posted first; rows
// are checked as the database holds them, so a row added since the copy was read is always
// free. DbError when the check cannot read the database.
bool mayDelete(EngineContext& engine, ClientDataset& copy, const QList<int>& rows);
// The same for the current row; a row being added is only dropped.
bool mayDeleteCurrent(EngineContext& engine, ClientDataset& copy);
// The grid's own delete checks the current row the same way before it asks the user.
void guardDeletesInUse(EngineContext& engine, DataGrid& grid);

}  // namespace quorin
