/*
 * Builds the SQL text of a list window: a base select on the table, the restricting conditions
 * appended to it, and the key fields used for updates. listsql ends in a clause that is always
 * true, so each condition listConditions adds can start with " and ". updateKeyFields takes the
 * keys from a one-row key table when there is one; otherwise it falls back to a rowid column.
 */
#include "templates/type01/type01_statement.h"

#include "engine/link_conditions.h"
#include "engine/sql_quote.h"
#include "engine/str_split.h"
#include "platform/db/datasets/record_set.h"

namespace quorin {

QString listsql(const QString& hdtable) {
  return QStringLiteral("select * from ") + hdtable + QStringLiteral(" where 1=1 ");
}

QString listConditions(const ListRestriction& r) {
  QString out;
  for (qsizetype i = 0; i < r.premissfields.size(); ++i) {
    // A calling row without a value at this position restricts to the empty text rather
    // than widening the list.
    out += QStringLiteral(" and ") + r.premissfields[i] + QStringLiteral(" = ") +
           sqlText(r.premissvalues.value(i));
  }
  if (!r.typedtext.isEmpty()) {
    qsizetype e = -1;
    // The typed text filters on the fk column at the position where callerfield sits in seeklist,
    // compared without case. For example, seeklist ["code","name"], callerfield "NAME" and fklist
    // ["c","n"] give e = 1, which adds " and n like 'ab%'" for the typed text "ab".
    for (qsizetype i = 0; i < r.seeklist.size(); ++i) {
      if (r.seeklist[i].compare(r.callerfield, Qt::CaseInsensitive) == 0) {
        e = i;
        break;
      }
    }
    if (e >= 0 && e < r.fklist.size()) {
      out += QStringLiteral(" and ") + r.fklist[e] + QStringLiteral(" like '") +
             doubledQuotes(r.typedtext) + QStringLiteral("%'");
    }
  }
  if (!r.efiltertext.isEmpty()) out += QStringLiteral(" and ") + r.efiltertext;
  if (!r.linkFields.isEmpty()) out += linkConditions(r.linkFields, r.linkValues);
  return out;
}

QString updateKeyFields(RecordSet& tablekey, const QStringList& fields) {
  if (tablekey.active() && tablekey.recordCount() == 1) {
    const int col = tablekey.fieldIndex(QStringLiteral("keyfields"));
    QStringList keys;
    // A missing keyfields column yields an empty key list; blank entries are dropped and the rest
    // joined with ';'.
    for (const QString& name : StrSplit(col < 0 ? QString() : tablekey.text(0, col)))
      if (!name.trimmed().isEmpty()) keys << name.trimmed();
    return keys.join(u';');
  }
  for (const QString& f : fields)
    if (f.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0) return f;
  return {};
}

}  // namespace quorin
