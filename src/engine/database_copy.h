#pragma once
// Moving an office from the embedded file to the server: every table, row and counter of an
// embedded database copied into an empty server database, in one transaction on the server.
#include <QString>
#include <vector>

namespace quorin {

class Connection;

struct CopiedTable {
  QString name;
  qint64 sourceRows = 0;
  qint64 targetRows = 0;  // counted on the server after the copy, inside its transaction
};

// Recreates the source's tables, indexes, views and triggers on the target from their own
// definitions, copies every row, sets each server counter (sequence) to the value the file's
// counter had reached, and counts the rows of every table on both sides and compares a checksum
// of their values. All or nothing: DbError (nothing written) when the target already holds a
// table, a definition or row is refused, a text the server would change (a NUL in it, bytes
// that are no UTF-8; named by table, key and column) is found outside a binary column, or a
// count or checksum differs. The source is read inside one read transaction, so it is a consistent copy.
std::vector<CopiedTable> copyDatabase(Connection& source, Connection& target);

}  // namespace quorin
