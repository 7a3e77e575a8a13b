/*
 * Builds the text of detail statements: a base select, one equality per link field against the
 * header's value, and a like condition for a look-up's typed prefix. Values are quoted unless a
 * field's Data_Type is int and the trimmed value is a whole number.
 */
#include "engine/detail_link.h"

#include "engine/gfield_rows.h"
#include "engine/header_record.h"
#include "engine/sql_quote.h"

namespace quorin {

namespace {

// Accepts an optional sign followed by at least one digit; e.g. "-12" passes, "-" and "1.5" fail.
bool isWholeNumber(const QString& text) {
  if (text.isEmpty()) return false;
  qsizetype i = (text[0] == u'-' || text[0] == u'+') ? 1 : 0;
  if (i == text.size()) return false;
  for (; i < text.size(); ++i)
    if (text[i] < u'0' || text[i] > u'9') return false;
  return true;
}

}  // namespace

QString detailsql(const QString& dttable) {
  return QStringLiteral("select * from ") + dttable + QStringLiteral(" where 1=1 ");
}

QString detailLinkConditions(RecordSet& header, RecordSet& gfield, const QStringList& datalinkfields,
                             LinkQuoting quoting) {
  QString out;
  GfieldRows rows(gfield);
  const int typeCol = rows.column(QStringLiteral("Data_Type"));
  for (const QString& f : datalinkfields) {
    const QString value = headerValue(header, f);
    bool bare = false;
    if (quoting == LinkQuoting::ByDataType) {
      const int row = rows.find(f, 1);
      bare = row >= 0 && rows.text(row, typeCol).trimmed().compare(QLatin1String("int"), Qt::CaseInsensitive) == 0 &&
             isWholeNumber(value.trimmed());
    }
    // A bare value is the trimmed one; a quoted value keeps its spaces.
    out += QStringLiteral(" and ") + f + u'=' + (bare ? bareNumber(value.trimmed()) : sqlText(value));
  }
  return out;
}

QString typedPrefixCondition(const QString& typedtext, const QString& callerfield,
                             const QStringList& seeklist, const QStringList& fklist) {
  if (typedtext.isEmpty()) return {};
  for (qsizetype p = 0; p < seeklist.size(); ++p) {
    if (seeklist[p].compare(callerfield, Qt::CaseInsensitive) != 0) continue;
    // A caller field whose position lies past the end of fklist gives no condition.
    if (p >= fklist.size()) return {};
    return QStringLiteral(" and ") + fklist[p] + QStringLiteral(" like '") + doubledQuotes(typedtext) +
           QStringLiteral("%'");
  }
  return {};
}

}  // namespace quorin
