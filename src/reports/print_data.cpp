/*
 * Builds the ReportData a form prints: the header and detail record sets under fixed names, then
 * one query per data-link row read from _sysreportdatalink for the form, at most kMaxDataLinks.
 * The first two links get the current document code appended as a condition, so the header must be
 * added before the links are opened. Each link query is opened here, and the data takes ownership
 * of it.
 */
#include "reports/print_data.h"

#include "engine/sql_quote.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/datasets/query.h"

namespace quorin::report {

QString dataLinkStatement(const QString& sqlstring, int k, const QString& doccode) {
  if (k > 2) return sqlstring;
  // The appended condition needs the statement to end in a where clause over a table aliased a;
  // links from the third on run unchanged.
  return sqlstring + QStringLiteral(" and a.doccode=") + sqlText(doccode);
}

ReportData openPrintData(Connection& conn, const PrintSources& sources) {
  ReportData data;
  data.add(QStringLiteral("hdtable"), sources.header, sources.headerRow);
  if (sources.detail != nullptr) data.add(QStringLiteral("DTtable"), sources.detail);

  RecordSet links;
  conn.openInto(QStringLiteral("select * from _sysreportdatalink where formid=") + QString::number(sources.formid) +
                    QStringLiteral(" and formtype= ") + QString::number(sources.formtype),
                {}, links);
  const int nameCol = links.fieldIndex(QStringLiteral("linkdataname"));
  const int sqlCol = links.fieldIndex(QStringLiteral("sqlstring"));
  // Links past the tenth are not opened; rows are taken in the order the select returns them.
  const int count = std::min(links.recordCount(), kMaxDataLinks);
  for (int r = 0; r < count; ++r) {
    const int k = r + 1;
    QString doccode;
    if (k <= 2) {
      // The document code of the header row being printed; a header without the column
      // cannot restrict the link.
      RecordSet* header = sources.header;
      if (header == nullptr) throw DbError(QStringLiteral("没有表头数据，无法取单据号"));
      const int col = header->fieldByName(QStringLiteral("doccode")).index();  // DbError when absent
      // Read back from data after the header was added, so a headerRow of -1 becomes the header's
      // current row. With no row the code is empty.
      const int row = data.currentRow(QStringLiteral("hdtable"));
      doccode = row >= 0 ? header->text(row, col) : QString();
    }
    auto rows = std::make_unique<Query>(conn);
    rows->setSql(dataLinkStatement(links.text(r, sqlCol), k, doccode));
    // Opened before it is added, so a failing statement leaves this function by DbError.
    rows->open();
    data.addOwned(links.text(r, nameCol), std::move(rows));
  }
  return data;
}

}  // namespace quorin::report
