#pragma once
// The query panel's condition rows turned into a WHERE clause appended to a list's base
// statement ("select * from T where 1=1 "). Each row joins with " and ( " ("与") or
// " or ( " (anything else), may be negated, and tests one field:
//   "为空"  field is null
//   "匹配"  a prefix match per value: field like 'value%'
//   = < > >= <=  field, operator, value per value: bare for numeric fields, quoted for the
//                rest (texts, dates), so a code such as 0101001 keeps its leading zero
// The value is split into several values at blanks, commas and semicolons; they are alternatives.
//
// Values are typed by users: a quoted value has its quotes doubled, and a "%" or "_" in a
// matched value matches itself (escaped in the pattern); a value written bare must be a
// number, and an operator must be one of the list, otherwise the whole query is refused with
// a message and nothing runs.
#include <QString>
#include <QStringList>
#include <optional>

namespace quorin {

class Query;
class RecordSet;
class UserPort;

// One condition row of the panel (columns of _sysquerydetail).
struct QueryCondition {
  QString joinflag;
  bool notflag = false;
  QString fieldid;
  QString fieldname;
  QString conflag;
  QString fieldvalue;
  QString dataType;  // data_type, as gfield gives it: "varchar", "int", "datetime", ...
};

// The clause for the conditions, or the message that refuses them.
struct QueryClause {
  QString text;
  QString refusal;  // empty when the conditions are sound
  bool ok() const { return refusal.isEmpty(); }
};
QueryClause translateConditions(const std::vector<QueryCondition>& conditions);

// The rows of a conditions dataset (posting a pending edit first), first to last.
std::vector<QueryCondition> readConditions(RecordSet& conditions);

// Replaces the header dataset's statement with base + the translated conditions and opens it
// again. False (after telling the user, the dataset untouched) when the conditions are refused.
bool queryclick(Query& header, RecordSet& conditions, const QString& baseSql, UserPort& port);

// The operators offered for a field's data type: "匹配", "为空" for texts and dates, the
// comparisons for anything else, none when the type is empty.
QStringList operatorsForDataType(const QString& dataType);
// The operator a newly chosen field starts with: "匹配" for texts and dates, else "=".
QString defaultOperatorForDataType(const QString& dataType);
// True for the numeric data types (int, money, float, decimal, ...), whose values are
// compared as numbers; values of every other type are compared as quoted texts.
bool isNumericDataType(const QString& dataType);

}  // namespace quorin
