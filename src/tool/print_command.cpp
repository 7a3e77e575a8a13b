// quorin-tool print: renders a stored layout of a form to a PDF through the same renderer the
// preview and the printer use. The form's header table is "hdtable" (with --doc only that
// document's row) and, with --doc, its detail table's lines are "DTtable".
#include "engine/sql_quote.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/datasets/query.h"
#include "reports/print_data.h"
#include "reports/report_output.h"
#include "reports/report_renderer.h"
#include "reports/report_store.h"
#include "tool/commands.h"

#include <QDate>
#include <cstdio>

namespace quorin {
namespace {

// Every failure line goes to standard error in the local 8-bit encoding, one line per call.
void fail(const QString& text) { std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData()); }

}  // namespace

int runPrintCommand(const QStringList& args) {
  QStringList rest;
  QString doc, pdf;
  bool hasDoc = false;
  // --doc and --pdf consume the next argument; either flag given last has no value, so it lands in
  // the positional list and fails the count check below.
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--doc") && i + 1 < args.size()) {
      doc = args[++i];
      hasDoc = true;
    } else if (args[i] == QLatin1String("--pdf") && i + 1 < args.size()) {
      pdf = args[++i];
    } else {
      rest << args[i];
    }
  }
  bool idOk = false, typeOk = false;
  // QStringList::value gives an empty string for an absent index, so a missing FORMID or FORMTYPE
  // fails toInt and leads to the usage text rather than an out-of-range read.
  const int formid = rest.value(1).toInt(&idOk);
  const int formtype = rest.value(2).toInt(&typeOk);
  if (rest.size() != 4 || pdf.isEmpty() || !idOk || !typeOk) {
    std::fputs("usage: quorin-tool print FILE FORMID FORMTYPE REPORTNAME [--doc DOCCODE] --pdf OUT.pdf\n", stderr);
    return 2;
  }
  try {
    Connection conn;
    // Printing only reads the form, its layout and its rows, so the file is opened read-only.
    conn.open(rest[0], Connection::OpenMode::ReadOnly);
    RecordSet gform;
    conn.openInto(QStringLiteral("select hdtable, dttable from gform where formid=") + QString::number(formid), {},
                  gform);
    if (gform.isEmpty()) {
      fail(QStringLiteral("表单 %1 不存在").arg(formid));
      return 1;
    }
    // The table names are trimmed before being pasted into SQL, so stray padding stored in gform
    // does not reach the statements.
    const QString hdtable = gform.text(0, 0).trimmed();
    const QString dttable = gform.text(0, 1).trimmed();
    const report::ReportLayout layout = report::loadStoredLayout(conn, formid, formtype, rest[3]);

    Query header(conn);
    // Without --doc every header row is selected; with it, only rows whose doccode equals the
    // quoted DOCCODE.
    header.setSql(QStringLiteral("select * from ") + hdtable +
                  (hasDoc ? QStringLiteral(" where doccode=") + sqlText(doc) : QString()));
    header.open();
    // An empty header is a failure only for a named document; an empty header table without --doc
    // still renders.
    if (hasDoc && header.isEmpty()) {
      fail(QStringLiteral("单据“%1”不存在").arg(doc));
      return 1;
    }
    Query detail(conn);
    report::PrintSources sources;
    sources.formid = formid;
    sources.formtype = formtype;
    sources.header = &header;
    // Detail lines are attached only for one document of a form that names a detail table;
    // otherwise sources.detail is left unset.
    if (hasDoc && !dttable.isEmpty()) {
      detail.setSql(QStringLiteral("select * from ") + dttable + QStringLiteral(" where doccode=") + sqlText(doc));
      detail.open();
      sources.detail = &detail;
    }
    const report::ReportData data = report::openPrintData(conn, sources);
    // Today's date is handed to the renderer, so the same layout can print differently on another
    // day.
    const report::RenderedReport rendered = report::renderReport(layout, data, QDate::currentDate());
    // Script issues are reported one per line but do not stop the PDF from being written.
    for (const report::ScriptIssue& issue : rendered.issues) fail(issue.describe());
    QString error;
    if (!report::writePdf(rendered, pdf, &error)) {
      fail(error);
      return 1;
    }
    // The page count on standard output is the only thing a successful run prints.
    std::printf("%d\n", rendered.pageCount());
  } catch (const DbError& e) {
    fail(e.text());
    return 1;
  } catch (const report::LayoutError& e) {
    fail(e.text());
    return 1;
  } catch (const report::RenderStopped& e) {  // before anything was written
    fail(e.text());
    return 1;
  }
  return 0;
}

}  // namespace quorin
