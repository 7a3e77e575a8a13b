#pragma once
// Rows that other rows still use, and so must not be deleted: a category with materials under
// it, a material with documents or stock. Deleting them would let the stock lists drop the
// lines that name them without a word. Where a table's rows can be used is read from the
// metadata each time:
//   * every look-up field (control kind 3) whose look-up form hands back rows of the table:
//     the field's column holds the looked-up column (fK), its premise columns the premise
//     values (spremissfield -> dpremissfield); forms that only show rows (queryform 1) hold
//     nothing;
//   * the line tables of the documents (forms with numbering in gdoctype) and the stock and
//     sub-ledger balance tables: a column of the same name as a looked-up column.
// Each place is probed once for all the rows: the first using row only, the values bound,
// never written into the statement.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <vector>

namespace quorin {

class Connection;

// A row about to be deleted: its values as the database holds them, by lower-case field name.
using RowValues = QVariantMap;

// One place that still uses a value of the rows.
struct RowUse {
  QString place;   // who: the names of the forms, or of the balance
  QString column;  // where: "table.column" of the using rows
  QString value;   // which value (several columns joined by "/")
};

// The rows as the database holds them, found by the values of their key fields in rows (the
// values a window shows): a row changed since it was read counts with what is stored, a row
// the table does not have (added since) drops out. Rows are kept as shown when the key cannot
// be written into a statement. DbError when the database fails.
QList<RowValues> asStored(Connection& conn, const QString& table, const QStringList& keyFields,
                          const QList<RowValues>& rows);

// Where the rows of table are still used; empty when nowhere. A row of the same table counts
// only when it is not one of the rows being deleted (a top category names itself as its
// root). DbError when the database fails.
std::vector<RowUse> rowsInUse(Connection& conn, const QString& table, const QList<RowValues>& rows);

// The warning that refuses the delete: a first line, then one line per use.
QString rowsInUseWarning(const std::vector<RowUse>& uses);

}  // namespace quorin
