/*
 * Chooses a detail dataset's key columns and marks them on the dataset. The choice is
 * _systablekey's keyfields when the table has exactly one row there, else the rowid field, else
 * every non-blob field. markKeyColumns stores the list as the dataset's key fields and flags each
 * key column for update, where, key and hidden.
 */
#include "engine/detail_keys.h"

#include "engine/sql_quote.h"
#include "engine/str_split.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/connection.h"
#include "platform/db/datasets/query.h"

namespace quorin {

QStringList detailKeyColumns(Connection& cn, const QString& table, const ClientDataset& detail) {
  Query tablekey(cn);
  tablekey.setSql(QStringLiteral("select * from _systablekey where tablename=") + sqlText(table));
  tablekey.open();
  QStringList keys;
  if (tablekey.recordCount() == 1) {
    const int col = tablekey.fieldIndex(QStringLiteral("keyfields"));
    // A keyfields name not among the dataset's fields, or a missing keyfields column, is skipped;
    // if none remain the fallbacks apply.
    for (const QString& name : StrSplit(col < 0 ? QString() : tablekey.text(0, col))) {
      const int i = detail.fieldIndex(name.trimmed());
      if (i >= 0) keys << detail.fieldDef(i).name;
    }
    if (!keys.isEmpty()) return keys;
  }
  const int rowid = detail.fieldIndex(QStringLiteral("rowid"));
  if (rowid >= 0) return {detail.fieldDef(rowid).name};
  for (int i = 0; i < detail.fieldCount(); ++i)
    if (detail.fieldDef(i).type != FieldType::Blob) keys << detail.fieldDef(i).name;
  return keys;
}

void markKeyColumns(Connection& cn, const QString& table, ClientDataset& detail) {
  const QStringList keys = detailKeyColumns(cn, table, detail);
  detail.setKeyFields(keys.join(u';'));
  ProviderFlags key;
  key.inUpdate = key.inWhere = key.inKey = key.hidden = true;
  for (const QString& k : keys) detail.setProviderFlags(k, key);
}

}  // namespace quorin
