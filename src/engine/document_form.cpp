/*
 * Reads a document form's gform row into a DocumentForm and builds the SQL fragments and texts the
 * document routines share. load() fills the text fields trimmed, reads the two status thresholds
 * and refuses a form without a header table. formCondition() turns the form id plus dataformid
 * into an id list. docStatusLabel() and staleDocumentMessage() give the texts shown to the user.
 */
#include "engine/document_form.h"

#include "engine/sql_quote.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/datasets/record_set.h"

namespace quorin {

DocumentForm DocumentForm::load(Connection& conn, int formid) {
  RecordSet rs;
  conn.openInto(QStringLiteral("select * from gform where formid=:f"), {{"f", formid}}, rs);
  if (rs.isEmpty()) throw DbError(QStringLiteral("gform 中没有窗体 %1").arg(formid));
  DocumentForm f;
  f.formid = formid;
  // A column missing from the gform row gives empty text instead of an error.
  auto text = [&](const char* name) {
    Field fd = rs.findField(QString::fromLatin1(name));
    return fd ? fd.asString().trimmed() : QString();
  };
  f.formname = text("formname");
  f.hdtable = text("hdtable");
  f.dttable = text("dttable");
  f.transgroupcode = text("transgroupcode");
  f.dataformid = text("dataformid");
  f.predocstatus = int(rs.fieldByName(QStringLiteral("predocstatus")).asInteger());
  f.postdocstatus = int(rs.fieldByName(QStringLiteral("postdocstatus")).asInteger());
  if (f.hdtable.isEmpty()) throw DbError(QStringLiteral("窗体 %1 没有设置单据表").arg(formid));
  return f;
}

QString DocumentForm::formCondition() const {
  QString list = QString::number(formid);
  // Empty and blank entries are skipped, so formid 12 with dataformid "13,,14 " gives "formid in
  // (12,13,14)"; each entry must pass isSqlNumber because it is pasted into the SQL text.
  const QStringList more = dataformid.split(u',', Qt::SkipEmptyParts);
  for (const QString& id : more) {
    const QString t = id.trimmed();
    if (t.isEmpty()) continue;
    if (!isSqlNumber(t)) throw DbError(QStringLiteral("窗体 %1 的 dataformid 不是窗体号: %2").arg(formid).arg(dataformid));
    list += u',' + t;
  }
  return QStringLiteral("formid in (") + list + u')';
}

// The checks run in this order, so a later match replaces an earlier one: with pre 1 and post 2,
// status 2 is "已确认", 3 is "已处理" and 0 is "未送达".
QString docStatusLabel(int docstatus, int predocstatus, int postdocstatus) {
  QString label;
  if (docstatus == predocstatus) label = QStringLiteral("未确认");
  if (docstatus == postdocstatus) label = QStringLiteral("已确认");
  if (docstatus > postdocstatus) label = QStringLiteral("已处理");
  if (docstatus < predocstatus) label = QStringLiteral("未送达");
  return label;
}

QString staleDocumentMessage() { return QStringLiteral("当前单据已经被其他用户修改，请刷新后重新录入"); }

}  // namespace quorin
