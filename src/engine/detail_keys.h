#pragma once
// Marking the columns that identify a detail row before the detail can be written back: the
// provider then locates each changed row by these columns only, and keeps them out of views.
#include <QString>
#include <QStringList>

namespace quorin {

class ClientDataset;
class Connection;

// The key columns of a table among the dataset's fields: the keyfields of its _systablekey
// row when the table has exactly one such row; otherwise its rowid column; otherwise every
// column (large objects excepted: they cannot be compared). Names keep the dataset's spelling.
QStringList detailKeyColumns(Connection& cn, const QString& table, const ClientDataset& detail);

// Marks those columns as written, in the where clause, key and hidden, and every other
// column as written only. The marks survive re-opening the dataset.
void markKeyColumns(Connection& cn, const QString& table, ClientDataset& detail);

}  // namespace quorin
