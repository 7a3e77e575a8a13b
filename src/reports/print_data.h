#pragma once
// The data a form's layouts print: "hdtable" (the window's header rows), "DTtable" (its
// detail rows, when it has any) and the form's data links from _sysreportdatalink, in the
// order read: the first ten are opened under their linkdataname, the rest ignored. The first
// two links print the current document only: " and a.doccode='<code>'" is appended, the code
// written through the quoting routine. The statements themselves are configuration and run
// as written.
#include "reports/report_data.h"

#include <QString>

namespace quorin {
class Connection;
class RecordSet;
}

namespace quorin::report {

inline constexpr int kMaxDataLinks = 10;

struct PrintSources {
  int formid = 0;
  int formtype = 0;
  RecordSet* header = nullptr;
  RecordSet* detail = nullptr;
  int headerRow = -1;  // the header row layouts show; -1: the header's current row
};

// Offers the sources and opens the data links. Raises DbError when a link statement fails,
// or when a link needs the document code and the header has no doccode column.
ReportData openPrintData(Connection& conn, const PrintSources& sources);

// The statement of data link k (1-based): restricted to the document for k = 1 and 2.
QString dataLinkStatement(const QString& sqlstring, int k, const QString& doccode);

}  // namespace quorin::report
