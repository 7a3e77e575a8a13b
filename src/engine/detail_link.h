#pragma once
// The detail statement of the header-and-detail forms: every row of the detail table whose
// columns named like the header's link fields hold the header's values. Header values are
// user values: they enter the text through the quoting routine, or bare only when the
// detail field is an "int" field and the value is a whole number.
#include <QString>
#include <QStringList>

namespace quorin {

class RecordSet;

// "select * from " + dttable + " where 1=1 ": the base every condition is appended to.
QString detailsql(const QString& dttable);

enum class LinkQuoting {
  ByDataType,  // an "int" detail field compared bare, any other quoted (opening, reloads)
  Always,      // every value quoted (the query panel's run)
};

// " and f=value" for each field f of datalinkfields, in order, with the header record's
// value of f. gfield: the form's rows; the detail row (headflag 1) of the same fieldid gives
// Data_Type. An "int" value that is no whole number is quoted: it then matches nothing,
// rather than changing the statement.
QString detailLinkConditions(RecordSet& header, RecordSet& gfield, const QStringList& datalinkfields,
                             LinkQuoting quoting = LinkQuoting::ByDataType);

// A look-up window's typed prefix: " and " + (fklist item p) + " like 'typedtext%'" where p
// is callerfield's position in seeklist (ignoring case); empty when the text is empty or the
// field is not listed. The text goes between the quotes with its quotes doubled.
QString typedPrefixCondition(const QString& typedtext, const QString& callerfield,
                             const QStringList& seeklist, const QStringList& fklist);

}  // namespace quorin
