#pragma once
// What the document routines need of a document form's gform row: its tables, the two status
// thresholds, the transaction group and the further form ids whose documents it shows.
#include <QString>

namespace quorin {

class Connection;

struct DocumentForm {
  int formid = 0;
  QString formname;
  QString hdtable;
  QString dttable;
  QString transgroupcode;
  QString dataformid;  // further form ids, ","-separated
  int predocstatus = 0;
  int postdocstatus = 0;
  // The document's shape: 5 header and lines, 8 lines with lines of their own, 16 header
  // only. load() infers it (a sub-detail form in _sysmasterdetail: 8; no detail table: 16);
  // a window sets its own type.
  int doctype = 5;
  int detailFormid = 0;       // _sysmasterdetail.detailFormid: the form of the sub-detail rows
  QString subdetailTable;     // that form's hdtable
  QString checkdocpost;       // the posting check of a header-only document
  QString dealAfterDocSave;   // the procedure run at the end of a save (types 8 and 16)

  // Reads the gform row; DbError when the form has none or names no header table.
  static DocumentForm load(Connection& conn, int formid);
  // "formid in (id[,dataformid])": the forms whose rows this form shows. The further ids are
  // configuration, but a text that is not a list of numbers is refused (DbError).
  QString formCondition() const;
  // The audit log table: "log_" + header table.
  QString logTable() const { return QStringLiteral("log_") + hdtable; }
};

// The status label of a document: "未确认", "已确认", "已处理" or "未送达", a later rule of
// that order overriding an earlier one; empty for a status between the two thresholds.
QString docStatusLabel(int docstatus, int predocstatus, int postdocstatus);

// The text of the message shown when a document changed under the user.
QString staleDocumentMessage();

}  // namespace quorin
