/*
 * Carries out a template window's three print requests by building a Tprintformat manager from the
 * request. The manager is then shown as a dialog, told to select one layout and print it, or told
 * to do that once for each header record with its lines read again. Each entry point returns at
 * once without an engine. A DbError thrown while printing becomes an error message through the
 * engine's port and does not leave the entry point.
 */
#include "reports/report_print_port.h"

#include "engine/engine_context.h"
#include "engine/sql_quote.h"
#include "platform/db/db_error.h"
#include "platform/db/datasets/query.h"
#include "reports/report_store.h"
#include "reports/tprintformat.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <memory>

namespace quorin {
namespace {

std::unique_ptr<Tprintformat> managerFor(const PrintRequest& request) {
  auto manager = std::make_unique<Tprintformat>(*request.engine, request.parent);
  manager->formid = request.formid;
  manager->formtype = request.formtype;
  manager->formname = request.formname;
  manager->hdtable = request.header;
  manager->dttable = request.detail;
  manager->thirdtable = request.third;
  manager->headerRow = request.headerRow;
  // init is called only after every table, the header row and the form fields of the request are
  // set on the manager.
  manager->init();
  return manager;
}

// Prints one layout through a manager made for the request; false when it could not start.
bool printWith(const PrintRequest& request, const QString& reportname) {
  std::unique_ptr<Tprintformat> manager = managerFor(request);
  // An unknown layout name gives one warning and false, which batchPrint uses to end the whole
  // batch.
  if (!manager->selectLayout(reportname)) {
    request.engine->port().warning(report::missingLayoutMessage(reportname));
    return false;
  }
  manager->BT_printClick();
  return true;
}

}  // namespace

void ReportPrintPort::printDesign(const PrintRequest& request) {
  if (request.engine == nullptr) return;
  try {
    std::unique_ptr<Tprintformat> manager = managerFor(request);
    // Runs the manager as a modal dialog; it is destroyed when this block ends.
    manager->exec();
  } catch (const DbError& e) {
    request.engine->port().error(e.text());
  }
}

void ReportPrintPort::printLayout(const PrintRequest& request, const QString& reportname) {
  if (request.engine == nullptr) return;
  try {
    // The false result needs no handling here: printWith has already warned.
    printWith(request, reportname);
  } catch (const DbError& e) {
    request.engine->port().error(e.text());
  }
}

void ReportPrintPort::batchPrint(const PrintRequest& request, const QString& reportname, const QString& detailTable) {
  if (request.engine == nullptr || request.header == nullptr) return;
  RecordSet& list = *request.header;
  const int codeCol = list.fieldIndex(QStringLiteral("doccode"));
  // Without a doccode column no document can be read again, so nothing is printed.
  if (codeCol < 0) {
    request.engine->port().error(QStringLiteral("字段“doccode”不存在"));
    return;
  }
  const int count = list.recordCount();
  QProgressDialog progress(QStringLiteral("批量打印"), QStringLiteral("取消"), 0, count, request.parent);
  progress.setWindowModality(Qt::WindowModal);
  try {
    for (int r = 0; r < count; ++r) {
      // Cancel is checked before each document, so documents already printed stay printed and the
      // next one is not started.
      progress.setValue(r);
      if (progress.wasCanceled()) break;
      // The lines of this document, read again by its code.
      Query lines(request.engine->connection());
      // The document code goes through sqlText; the detail table name is placed into the statement
      // as given.
      lines.setSql(QStringLiteral("select * from ") + detailTable + QStringLiteral(" where doccode=") +
                   sqlText(list.text(r, codeCol)));
      lines.open();
      // A copy of the request that points at this document's lines and header row; the local Query
      // lives only for this pass, and printWith's manager is gone before it is.
      PrintRequest one = request;
      one.detail = &lines;
      one.headerRow = r;
      if (!printWith(one, reportname)) break;
      // Lets the progress dialog repaint and receive a click on 取消 between documents.
      QCoreApplication::processEvents();
    }
  } catch (const DbError& e) {
    request.engine->port().error(e.text());
  }
  // Reaching the maximum closes the dialog, also after a cancel, a missing layout or an error.
  progress.setValue(count);
}

}  // namespace quorin
