#include "engine/document_confirm.h"

#include "engine/document_form.h"
#include "engine/engine_context.h"
#include "engine/step_statement.h"
#include "platform/db/db_error.h"
#include "platform/db/transaction_retry.h"
#include "platform/db/datasets/record_set.h"

namespace quorin {

namespace {
struct HeaderState {
  bool found = false;
  qint64 docstatus = 0;
  qint64 ct = 0;
  QString docdate;
};

HeaderState readHeader(Connection& conn, const DocumentForm& form, const QString& doccode) {
  RecordSet rs;
  conn.openInto(QStringLiteral("select docstatus, ct, docdate from ") + form.hdtable +
                    QStringLiteral(" where doccode=:c and ") + form.formCondition(),
                {{"c", doccode}}, rs);
  HeaderState h;
  if (rs.isEmpty()) return h;
  h.found = true;
  h.docstatus = rs.field(0).asInteger();
  h.ct = rs.field(1).asInteger();
  const QDateTime dt = rs.field(2).asDateTime();
  h.docdate = dt.isValid() ? dt.date().toString(QStringLiteral("yyyy-MM-dd")) : rs.field(2).asString();
  return h;
}

QString blockingText(const std::vector<CheckMessage>& messages) {
  QStringList lines;
  for (const CheckMessage& m : messages)
    if (m.errorflag) lines << m.infomessage;
  return lines.join(u'\n');
}
}  // namespace

void runTransactionGroup(EngineContext& ctx, const QString& transgroupcode, const QString& doccode) {
  if (transgroupcode.trimmed().isEmpty()) return;
  Connection& conn = ctx.connection();
  RecordSet steps;
  conn.openInto(QStringLiteral("select * from _systransgroupdetail where transgroupcode=:g order by sortid"),
                {{"g", transgroupcode}}, steps);
  for (steps.first(); !steps.eof(); steps.next()) {
    const QString table = steps.fieldByName(QStringLiteral("datatable")).asString().trimmed();
    const QString sqlTemplate = steps.fieldByName(QStringLiteral("updatesql")).asString();
    if (table.isEmpty() || sqlTemplate.trimmed().isEmpty()) continue;
    RecordSet rows;
    conn.openInto(QStringLiteral("select * from  ") + table + QStringLiteral(" where doccode=:c"),
                  {{"c", doccode}}, rows);
    if (rows.isEmpty()) continue;
    StepStatement statement(conn, sqlTemplate, rows);
    for (rows.first(); !rows.eof(); rows.next()) statement.execute();
  }
}

ConfirmResult confirmDocument(EngineContext& ctx, const DocumentForm& form, const QString& doccode,
                              qint64 ct, PostingReview& review) {
  Connection& conn = ctx.connection();
  UserPort& port = ctx.port();
  const HeaderState before = readHeader(conn, form, doccode);
  if (!before.found) {
    port.message(QStringLiteral("单据 %1 不存在").arg(doccode));
    return ConfirmResult::Stopped;
  }
  if (before.docstatus != form.predocstatus || before.ct != ct) {
    port.message(staleDocumentMessage());
    return ConfirmResult::Stopped;
  }
  try {
    const std::vector<CheckMessage> messages = evaluatePostingChecks(conn, form.formid, doccode);
    if (!messages.empty()) {
      const bool goOn = review.review(messages);
      if (!goOn || hasBlockingMessage(messages)) return ConfirmResult::Stopped;
    }
  } catch (const StepError& e) {
    port.message(e.text());
    return ConfirmResult::Stopped;
  }
  if (!port.question(QStringLiteral("是否确认单据"))) return ConfirmResult::Stopped;

  // The state checks run again with the steps when a conflict on the server makes the
  // whole confirmation run again.
  return retryOnConflict(conn, [&]() -> ConfirmResult {
    conn.beginTrans();
    try {
      const HeaderState now = readHeader(conn, form, doccode);
      if (!now.found || now.docstatus != form.predocstatus || now.ct != ct) {
        conn.rollbackTrans();
        port.message(staleDocumentMessage());
        return ConfirmResult::Stopped;
      }
      // What was checked before the question may have changed since: blocking checks again,
      // with the database held.
      const std::vector<CheckMessage> blocking = evaluatePostingChecks(conn, form.formid, doccode, true);
      if (hasBlockingMessage(blocking)) {
        conn.rollbackTrans();
        port.message(blockingText(blocking));
        return ConfirmResult::Stopped;
      }
      runTransactionGroup(ctx, form.transgroupcode, doccode);
      conn.execute(QStringLiteral("insert into ") + form.logTable() +
                       QStringLiteral(" (formid,formname,doccode,docdate,docstatus,usercode,username,event,eventtime)"
                                      " values(:f,:fn,:c,:d,:s,:uc,:un,'确认',:t)"),
                   {{"f", form.formid}, {"fn", form.formname}, {"c", doccode}, {"d", now.docdate},
                    {"s", now.docstatus}, {"uc", ctx.curusercode()}, {"un", ctx.curusername()},
                    {"t", ctx.nowText()}});
      const int changed = conn.execute(
          QStringLiteral("update ") + form.hdtable +
              QStringLiteral(" set docstatus=:post, postname=:un, postdate=:t, ct=ct+1 "
                             "where doccode=:c and docstatus=:pre and ct=:ct"),
          {{"post", form.postdocstatus}, {"un", ctx.curusername()}, {"t", ctx.nowText()},
           {"c", doccode}, {"pre", form.predocstatus}, {"ct", ct}});
      if (changed != 1) {
        conn.rollbackTrans();
        port.message(staleDocumentMessage());
        return ConfirmResult::Stopped;
      }
      conn.commitTrans();
    } catch (const StepError& e) {
      conn.rollbackTrans();
      port.message(e.text());
      return ConfirmResult::Stopped;
    } catch (...) {
      conn.rollbackTrans();
      throw;
    }
    return ConfirmResult::Confirmed;
  });
}

}  // namespace quorin
