/*
 * Turns a user's per-field access rules into SQL text. accessRuleSql builds the reading statement;
 * accessConditions runs it and appends one like-condition per prefix, or a condition that matches
 * nothing when a rule has no prefixes.
 */
#include "engine/access_rules.h"

#include "engine/sql_quote.h"
#include "engine/str_split.h"
#include "platform/db/connection.h"
#include "platform/db/datasets/record_set.h"

namespace quorin {

// The user code goes through sqlText and the form id is a plain number. Because b.usercode is
// tested in the where clause, the left join only yields fields that have a rule row for this user.
QString accessRuleSql(int formid, const QString& usercode) {
  return QStringLiteral(
             "select a.formid,a.fieldid,b.modfvalues from gfield  a left join  vsysuseraccessdetail b  "
             "on a.fieldid=b.fieldid and a.formid=b.formid where a.blcheckauth=1 and b.usercode=") +
         sqlText(usercode) + QStringLiteral(" and a.formid=") + QString::number(formid);
}

QString accessConditions(Connection& connection, int formid, const QString& usercode) {
  RecordSet rules;
  connection.openInto(accessRuleSql(formid, usercode), {}, rules);
  const int fieldCol = rules.fieldIndex(QStringLiteral("fieldid"));
  const int valuesCol = rules.fieldIndex(QStringLiteral("modfvalues"));
  QString conditions;
  // A field described by a header and a detail row joins twice; its rule narrows once.
  QStringList seen;
  for (int row = 0; row < rules.recordCount(); ++row) {
    const QString fieldid = rules.text(row, fieldCol);
    const QString values = rules.text(row, valuesCol);
    // The field id is lower-cased, so one field written in two cases counts once. A different
    // value list for the same field is a new key and adds its own conditions.
    const QString key = fieldid.toLower() + QLatin1Char('\n') + values;
    if (seen.contains(key)) continue;
    seen << key;
    const QStringList prefixes = StrSplit(values);
    if (prefixes.isEmpty()) {
      conditions += QStringLiteral(" and 1=2 ");
      continue;
    }
    for (const QString& prefix : prefixes)
      conditions += QStringLiteral(" and ") + fieldid + QStringLiteral(" like '") + doubledQuotes(prefix) +
                    QStringLiteral("%'");
  }
  return conditions;
}

}  // namespace quorin
