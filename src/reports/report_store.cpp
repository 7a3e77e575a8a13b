/*
 * Finds and reads the layouts kept in _sysreport. loadStoredLayout queries the rows for one form,
 * form type and name and hands the first row to layoutOfRow. layoutOfRow parses the template text
 * and rethrows a parse failure with the layout's name. layoutRow searches an already loaded copy
 * of the table by name.
 */
#include "reports/report_store.h"

#include "engine/sql_quote.h"
#include "platform/db/connection.h"
#include "platform/db/datasets/record_set.h"

namespace quorin::report {

QString unreadableLayoutMessage(const QString& reportname, const QString& why) {
  return QStringLiteral("报表格式“%1”无法读取：%2").arg(reportname, why);
}

QString missingLayoutMessage(const QString& reportname) {
  return QStringLiteral("找不到报表格式“%1”").arg(reportname);
}

// A record set without a reportname column gives -1 without scanning; when names repeat in
// different case, the first matching row wins.
int layoutRow(RecordSet& rows, const QString& reportname) {
  const int col = rows.fieldIndex(QStringLiteral("reportname"));
  for (int r = 0; col >= 0 && r < rows.recordCount(); ++r)
    if (rows.text(r, col).compare(reportname, Qt::CaseInsensitive) == 0) return r;
  return -1;
}

ReportLayout layoutOfRow(RecordSet& rows, int row) {
  // Read before parsing so that the rethrown LayoutError can name the layout.
  const QString name = rows.text(row, rows.fieldIndex(QStringLiteral("reportname")));
  try {
    return parseLayout(rows.text(row, rows.fieldIndex(QStringLiteral("template"))));
  } catch (const LayoutError& e) {
    throw LayoutError(unreadableLayoutMessage(name, e.text()));
  }
}

ReportLayout loadStoredLayout(Connection& conn, int formid, int formtype, const QString& reportname) {
  RecordSet rows;
  // Only the name goes through sqlText; the two numbers are formatted by QString::number.
  conn.openInto(QStringLiteral("select reportname, template from _sysreport where formid=") + QString::number(formid) +
                    QStringLiteral(" and formtype=") + QString::number(formtype) +
                    QStringLiteral(" and reportname=") + sqlText(reportname),
                {}, rows);
  if (rows.isEmpty()) throw LayoutError(missingLayoutMessage(reportname));
  // Only the first row is used when the query returns more than one.
  return layoutOfRow(rows, 0);
}

}  // namespace quorin::report
