#pragma once
// The list statement of the list templates (single table, tree): every row of the table,
// restricted in a look-up window to the rows that fit the calling row (premise values, the
// typed prefix, the expanded extra condition) and in a link target to the link's values.
// Values from users are written through the quoting routine; names come from the configuration.
#include <QString>
#include <QStringList>

namespace quorin {

class RecordSet;

// "select * from " + hdtable + " where 1=1 ": the base every condition is appended to.
QString listsql(const QString& hdtable);

struct ListRestriction {
  QStringList premissfields;  // look-up columns that must equal the premise values
  QStringList premissvalues;  // position by position; a missing value is the empty text
  QString typedtext;          // prefix typed into the calling field
  QString callerfield;        // the calling field: its position in seeklist picks the fK field
  QStringList fklist;
  QStringList seeklist;
  QString efiltertext;        // extra condition, already expanded
  QStringList linkFields;     // a link target: field k equals value k
  QStringList linkValues;
};

// The conditions, each starting with " and ", in this order: premise values, typed prefix,
// extra condition, link values.
QString listConditions(const ListRestriction& r);

// The write-back key of the list: the _systablekey row's keyfields when the table has exactly
// one such row, else its rowid column, else every column. tablekey: the rows of
// "select * from _systablekey where tablename=..."; fields: the list's field names. Returns
// the key names joined with ";" (empty for every column).
QString updateKeyFields(RecordSet& tablekey, const QStringList& fields);

}  // namespace quorin
