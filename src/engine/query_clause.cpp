/*
 * Turns the rows of a condition grid into a WHERE tail: readConditions copies each row into a
 * QueryCondition, translateConditions checks each operator and value and appends one bracketed
 * "and" or "or" piece per condition, and queryclick reopens the header query on baseSql plus that
 * tail or shows the refusal. Text types are offered 匹配 (a prefix LIKE) and 为空 (a null test); other
 * types get the comparisons.
 */
#include "engine/query_clause.h"

#include "engine/sql_quote.h"
#include "engine/str_split.h"
#include "engine/user_port.h"
#include "platform/db/datasets/query.h"

namespace quorin {

namespace {
const QString kMatch = QStringLiteral("匹配");
const QString kEmpty = QStringLiteral("为空");
const QStringList kComparisons{QStringLiteral("="), QStringLiteral("<"), QStringLiteral(">"),
                               QStringLiteral(">="), QStringLiteral("<=")};

// Compared trimmed and case-insensitively; datetime counts as text, so it gets 匹配 and 为空 and its
// values are quoted.
bool isTextType(const QString& dataType) {
  static const QStringList textTypes{QStringLiteral("varchar"), QStringLiteral("char"),
                                     QStringLiteral("nvarchar"), QStringLiteral("datetime")};
  return textTypes.contains(dataType.trimmed(), Qt::CaseInsensitive);
}

// The value as a LIKE pattern matching texts that start with it: its own "%" and "_" (and
// the escape character) are escaped, so they match themselves. Without any of them the
// pattern needs no escape clause.
QString prefixPattern(const QString& value) {
  QString out;
  out.reserve(value.size() + 2);
  bool escaped = false;
  for (QChar ch : value) {
    // Example: "a_b" becomes "a\_b%" before quoting, and the escape clause is added.
    if (ch == u'%' || ch == u'_' || ch == u'\\') {
      out += u'\\';
      escaped = true;
    }
    out += ch;
  }
  const QString pattern = sqlText(out + u'%');
  return escaped ? pattern + QStringLiteral(" escape '\\'") : pattern;
}

QString conditionText(const QueryCondition& c) {
  return c.fieldname + c.conflag + c.fieldvalue;
}
}  // namespace

QueryClause translateConditions(const std::vector<QueryCondition>& conditions) {
  QueryClause out;
  QString& sql = out.text;
  // Every piece, the first included, begins with " and ( " or " or ( ", so baseSql has to end
  // where such a continuation fits.
  for (const QueryCondition& c : conditions) {
    const bool isMatch = c.conflag == kMatch;
    const bool isEmptyTest = c.conflag == kEmpty;
    if (!isMatch && !isEmptyTest && !kComparisons.contains(c.conflag)) {
      out.refusal = QStringLiteral("查询条件的运算符不正确：") + conditionText(c);
      return out;
    }
    // Any joinflag other than "与", empty included, joins with "or".
    sql += c.joinflag == QStringLiteral("与") ? QStringLiteral(" and ( ")
                                              : QStringLiteral(" or ( ");
    if (c.notflag) sql += QStringLiteral(" not ( ");
    if (isEmptyTest) {
      // The value is not read for a null test.
      sql += c.fieldid + QStringLiteral(" is null ");
    } else {
      // Each value StrSplit2 yields is its own bracketed alternative, joined by "or". Example:
      // "amount", ">" and a single numeric value "10" give " and (  ( amount>10 )  )".
      const QStringList values = StrSplit2(c.fieldvalue);
      const bool numeric = isNumericDataType(c.dataType);
      for (qsizetype k = 0; k < values.size(); ++k) {
        sql += k == 0 ? QStringLiteral(" ( ") : QStringLiteral(" or ( ");
        if (isMatch) {
          sql += c.fieldid + QStringLiteral(" like ") + prefixPattern(values[k]) + QStringLiteral(" )");
        } else if (!numeric) {
          // Non-numeric types, datetime among them, compare against the value quoted by sqlText.
          sql += c.fieldid + c.conflag + sqlText(values[k]) + QStringLiteral(" ) ");
        } else {
          // Numeric values are written bare, so any one that is not a number refuses the whole
          // clause.
          if (!isSqlNumber(values[k])) {
            out.refusal = QStringLiteral("查询条件的值必须是数字：") + conditionText(c);
            return out;
          }
          sql += c.fieldid + c.conflag + values[k] + QStringLiteral(" ) ");
        }
      }
    }
    if (c.notflag) sql += QStringLiteral(" )");
    sql += QStringLiteral(" )");
  }
  return out;
}

std::vector<QueryCondition> readConditions(RecordSet& conditions) {
  std::vector<QueryCondition> out;
  // An inactive grid gives no conditions; an edit in progress is posted first so the row being
  // typed counts.
  if (!conditions.active()) return out;
  if (conditions.isEditing()) conditions.post();
  const int join = conditions.fieldIndex(QStringLiteral("joinflag"));
  const int neg = conditions.fieldIndex(QStringLiteral("notflag"));
  const int field = conditions.fieldIndex(QStringLiteral("fieldid"));
  const int name = conditions.fieldIndex(QStringLiteral("fieldname"));
  const int op = conditions.fieldIndex(QStringLiteral("conflag"));
  const int value = conditions.fieldIndex(QStringLiteral("fieldvalue"));
  const int type = conditions.fieldIndex(QStringLiteral("data_type"));
  // A missing column reads as empty text, and a missing notflag as false.
  auto text = [&](int row, int col) { return col < 0 ? QString() : conditions.text(row, col); };
  for (int row = 0, n = conditions.recordCount(); row < n; ++row) {
    QueryCondition c;
    c.joinflag = text(row, join);
    c.notflag = neg >= 0 && cellToInt(conditions.cell(row, neg)) == 1;
    c.fieldid = text(row, field);
    c.fieldname = text(row, name);
    c.conflag = text(row, op);
    c.fieldvalue = text(row, value);
    c.dataType = text(row, type);
    out.push_back(std::move(c));
  }
  return out;
}

bool queryclick(Query& header, RecordSet& conditions, const QString& baseSql, UserPort& port) {
  const QueryClause clause = translateConditions(readConditions(conditions));
  if (!clause.ok()) {
    port.message(clause.refusal);
    return false;
  }
  // The header is closed, given the new text and reopened only after the conditions translate.
  header.close();
  header.setSql(baseSql + clause.text);
  header.open();
  return true;
}

QStringList operatorsForDataType(const QString& dataType) {
  // An empty data type offers no operator at all.
  if (dataType.isEmpty()) return {};
  if (isTextType(dataType)) return {kMatch, kEmpty};
  return kComparisons;
}

QString defaultOperatorForDataType(const QString& dataType) {
  // Everything that is not a text type, empty included, defaults to "=".
  return isTextType(dataType) ? kMatch : QStringLiteral("=");
}

bool isNumericDataType(const QString& dataType) {
  static const QStringList numericTypes{
      QStringLiteral("int"),      QStringLiteral("integer"),    QStringLiteral("smallint"),
      QStringLiteral("tinyint"),  QStringLiteral("bigint"),     QStringLiteral("bit"),
      QStringLiteral("money"),    QStringLiteral("smallmoney"), QStringLiteral("float"),
      QStringLiteral("real"),     QStringLiteral("double"),     QStringLiteral("decimal"),
      QStringLiteral("numeric"),  QStringLiteral("number"),     QStringLiteral("currency"),
      QStringLiteral("single"),   QStringLiteral("long"),       QStringLiteral("byte"),
      QStringLiteral("counter")};
  // "decimal(18,2)" is a decimal.
  const QString base = dataType.section(u'(', 0, 0).trimmed();
  // Case-insensitive, so "DECIMAL" and "Decimal(10)" both count.
  return numericTypes.contains(base, Qt::CaseInsensitive);
}

}  // namespace quorin
