#pragma once
// Layouts as _sysreport keeps them: one row per form, form type and name, the layout text in
// `template`.
#include "reports/report_layout.h"

#include <QString>

namespace quorin {
class Connection;
class RecordSet;
}

namespace quorin::report {

// The message for a stored layout that cannot be read, naming it.
QString unreadableLayoutMessage(const QString& reportname, const QString& why);
// The message for a layout name without a row.
QString missingLayoutMessage(const QString& reportname);

// Reads the layout text of a row of rows (a copy of _sysreport): LayoutError with
// unreadableLayoutMessage when it cannot be read. An empty value is a blank layout.
ReportLayout layoutOfRow(RecordSet& rows, int row);
// The row of rows whose reportname is the name (ignoring case); -1 when none.
int layoutRow(RecordSet& rows, const QString& reportname);

// Reads one stored layout from the database; LayoutError when it is missing or unreadable.
ReportLayout loadStoredLayout(Connection& conn, int formid, int formtype, const QString& reportname);

}  // namespace quorin::report
