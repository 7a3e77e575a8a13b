#include "engine/document_confirm.h"

#include "engine/document_form.h"
#include "engine/document_save.h"
#include "engine/engine_context.h"
#include "engine/posting_lock.h"
#include "engine/set_based_step.h"
#include "engine/step_statement.h"
#include "platform/db/db_error.h"
#include "platform/db/transaction_retry.h"
#include "platform/db/datasets/record_set.h"

namespace quorin {

namespace {
struct HeaderState {
  bool found = false;
  bool hasCt = false;
  qint64 docstatus = 0;
  qint64 ct = 0;
  QString docdate;
  bool periodOpen = false;  // the date lies in an open period of the form
  // The state the caller loaded: same status threshold and, where kept, the same ct.
  bool matches(const DocumentForm& form, qint64 loadedCt) const {
    return found && docstatus == form.predocstatus && (!hasCt || ct == loadedCt);
  }
};

HeaderState readHeader(EngineContext& ctx, const DocumentForm& form, const QString& doccode) {
  RecordSet rs;
  ctx.connection().openInto(
      QStringLiteral("select * from ") + form.hdtable + QStringLiteral(" where doccode=:c and ") + form.formCondition(),
      {{"c", doccode}}, rs);
  HeaderState h;
  if (rs.isEmpty()) return h;
  h.found = true;
  h.docstatus = rs.fieldByName(QStringLiteral("docstatus")).asInteger();
  if (const Field ct = rs.findField(QStringLiteral("ct"))) {
    h.hasCt = true;
    h.ct = ct.asInteger();
  }
  const Field date = rs.fieldByName(QStringLiteral("docdate"));
  const QDateTime dt = date.asDateTime();
  h.docdate = dt.isValid() ? dt.date().toString(QStringLiteral("yyyy-MM-dd")) : date.asString();
  h.periodOpen = !openPeriodOfDocument(ctx, form, rs, h.docdate).isEmpty();
  return h;
}

std::vector<CheckMessage> checksOf(Connection& conn, const DocumentForm& form, const QString& doccode,
                                   bool onlyBlocking) {
  if (form.doctype != 16) return evaluatePostingChecks(conn, form.formid, doccode, onlyBlocking);
  std::vector<CheckMessage> all = evaluateDocPostCheck(conn, form.hdtable, form.checkdocpost, doccode);
  if (!onlyBlocking) return all;
  std::vector<CheckMessage> blocking;
  for (const CheckMessage& m : all)
    if (m.errorflag) blocking.push_back(m);
  return blocking;
}

QString blockingText(const std::vector<CheckMessage>& messages) {
  QStringList lines;
  for (const CheckMessage& m : messages)
    if (m.errorflag) lines << m.infomessage;
  return lines.join(u'\n');
}
}  // namespace

void runTransactionGroup(EngineContext& ctx, const QString& transgroupcode, const QString& doccode, int doctype) {
  if (transgroupcode.trimmed().isEmpty()) return;
  Connection& conn = ctx.connection();
  RecordSet steps;
  conn.openInto(QStringLiteral("select * from _systransgroupdetail where transgroupcode=:g order by sortid"),
                {{"g", transgroupcode}}, steps);
  for (steps.first(); !steps.eof(); steps.next()) {
    const QString table = steps.fieldByName(QStringLiteral("datatable")).asString().trimmed();
    const QString sqlTemplate = steps.fieldByName(QStringLiteral("updatesql")).asString();
    if (table.isEmpty() || sqlTemplate.trimmed().isEmpty()) continue;
    QString rowsSql = QStringLiteral("select * from  ") + table + QStringLiteral(" where doccode=:c");
    if (doctype == 8) {
      const QString filter = steps.fieldByName(QStringLiteral("filterstring")).asString().trimmed();
      if (!filter.isEmpty()) rowsSql += QStringLiteral(" and ") + filter;
    }
    RecordSet rows;
    conn.openInto(rowsSql, {{"c", doccode}}, rows);
    if (rows.isEmpty()) continue;
    StepOptions options;
    options.generalNumbers = doctype == 8;
    StepStatement statement(conn, sqlTemplate, rows, options);
    // One statement over all the rows where the template's shape allows it (the rows read
    // here are the rows it reads: the three-level document's filter takes that form out).
    if (doctype != 8 && runSetBased(conn, statement, rows, table, doccode)) continue;
    // On a server the rows' runs go out together; a failing row stops the step here, before
    // the next step runs, as it would row by row.
    for (rows.first(); !rows.eof(); rows.next()) statement.queue();
    statement.flushQueued();
  }
}

ConfirmResult confirmDocument(EngineContext& ctx, const DocumentForm& form, const QString& doccode,
                              qint64 ct, PostingReview& review, ConfirmVersion version) {
  Connection& conn = ctx.connection();
  UserPort& port = ctx.port();
  const HeaderState before = readHeader(ctx, form, doccode);
  if (!before.found) {
    port.message(QStringLiteral("单据 %1 不存在").arg(doccode));
    return ConfirmResult::Stopped;
  }
  if (!before.matches(form, ct)) {
    port.message(staleDocumentMessage());
    return ConfirmResult::Stopped;
  }
  if (!before.periodOpen) {
    port.message(closedPeriodMessage());
    return ConfirmResult::Stopped;
  }
  try {
    const std::vector<CheckMessage> messages = checksOf(conn, form, doccode, false);
    if (!messages.empty()) {
      const bool goOn = review.review(messages);
      if (!goOn || hasBlockingMessage(messages)) return ConfirmResult::Stopped;
    }
  } catch (const StepError& e) {
    port.message(e.text());
    return ConfirmResult::Stopped;
  }
  if (!port.question(QStringLiteral("是否确认单据"), QStringLiteral("确认提示"))) return ConfirmResult::Stopped;

  // The state checks run again with the steps when a conflict on the server makes the
  // whole confirmation run again.
  return retryOnConflict(conn, [&]() -> ConfirmResult {
    conn.beginTrans();
    try {
      holdPostingLock(conn);
      const HeaderState now = readHeader(ctx, form, doccode);
      if (!now.matches(form, ct)) {
        conn.rollbackTrans();
        port.message(staleDocumentMessage());
        return ConfirmResult::Stopped;
      }
      // A period end may have closed the document's period since it was saved or checked;
      // it takes the posting lock too, so the state read here holds until the commit.
      if (!now.periodOpen) {
        conn.rollbackTrans();
        port.message(closedPeriodMessage());
        return ConfirmResult::Stopped;
      }
      // What was checked before the question may have changed since: blocking checks again,
      // with the database held.
      const std::vector<CheckMessage> blocking = checksOf(conn, form, doccode, true);
      if (hasBlockingMessage(blocking)) {
        conn.rollbackTrans();
        port.message(blockingText(blocking));
        return ConfirmResult::Stopped;
      }
      runTransactionGroup(ctx, form.transgroupcode, doccode, form.doctype);
      conn.execute(QStringLiteral("insert into ") + form.logTable() +
                       QStringLiteral(" (formid,formname,doccode,docdate,docstatus,usercode,username,event,eventtime)"
                                      " values(:f,:fn,:c,:d,:s,:uc,:un,'确认',:t)"),
                   {{"f", form.formid}, {"fn", form.formname}, {"c", doccode}, {"d", now.docdate},
                    {"s", now.docstatus}, {"uc", ctx.curusercode()}, {"un", ctx.curusername()},
                    {"t", ctx.nowText()}});
      const bool dateOnly = form.doctype == 8 || form.doctype == 16;
      const int changed = conn.execute(
          QStringLiteral("update ") + form.hdtable +
              QStringLiteral(" set docstatus=:post, postname=:un, postdate=:t") +
              (now.hasCt ? (version == ConfirmVersion::Raise ? QStringLiteral(", ct=ct+1") : QString()) +
                               QStringLiteral(" where doccode=:c and docstatus=:pre and ct=:ct")
                         : QStringLiteral(" where doccode=:c and docstatus=:pre")),
          now.hasCt ? Params{{"post", form.postdocstatus}, {"un", ctx.curusername()},
                             {"t", dateOnly ? ctx.todayText() : ctx.nowText()}, {"c", doccode},
                             {"pre", form.predocstatus}, {"ct", ct}}
                    : Params{{"post", form.postdocstatus}, {"un", ctx.curusername()},
                             {"t", dateOnly ? ctx.todayText() : ctx.nowText()}, {"c", doccode},
                             {"pre", form.predocstatus}});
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
