/*
 * Saves a document's header, detail and optional sub-detail datasets inside one transaction that
 * retryOnConflict reruns on a server conflict. saveDocument first posts pending edits and checks
 * required fields outside the transaction. Inside it, it checks the open period and the stored
 * row's ct and status, assigns the code, writes the log row and stamps header fields, then applies
 * the header, sub-detail rows and lines in that order. A HeaderSnapshot taken before the
 * transaction restores the header's in-memory fields whenever it fails. The period helpers and
 * deleteDocument share the same staleness rules.
 */
#include "engine/document_save.h"

#include "engine/after_save_procedure.h"
#include "engine/counters.h"
#include "engine/document_form.h"
#include "engine/engine_context.h"
#include "engine/field_rules.h"
#include "engine/step_statement.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/db_error.h"
#include "platform/db/transaction_retry.h"

#include <QDateTime>
#include <utility>
#include <vector>

namespace quorin {

namespace {
// The header fields a save writes, kept so a failed save can put them back.
class HeaderSnapshot {
 public:
  explicit HeaderSnapshot(RecordSet& header) : header_(header) {
    // Only the fields a save changes are recorded, by index and raw value; columns the header
    // table lacks are skipped, so restore() touches only those present.
    for (const char* name : {"doccode", "docdate", "docstatus", "periodid", "formid", "entername",
                             "enterdate", "modifyname", "modifydate", "ct"}) {
      Field f = header.findField(QString::fromLatin1(name));
      if (f) values_.push_back({f.index(), f.rawValue()});
    }
  }
  // Used after a rollback so the header copy again shows what the database holds, for example the
  // code back to "新单" and ct back to the loaded value.
  void restore() {
    if (!header_.isEditing()) header_.edit();
    for (const auto& [index, value] : values_) header_.field(index).setValue(value);
    header_.post();
  }

 private:
  RecordSet& header_;
  std::vector<std::pair<int, QVariant>> values_;
};

void setIfPresent(RecordSet& rs, const char* name, const QVariant& value) {
  Field f = rs.findField(QString::fromLatin1(name));
  if (f) f.setValue(value);
}

// Only the first refusal's reason is reported; throwing inside the save's transaction sends
// control to its catch, which rolls everything back.
void applyOrThrow(ClientDataset& ds) {
  const ClientDataset::ApplyResult r = ds.applyUpdates();
  if (!r.refused.empty()) throw DbError(r.refused.front().reason);
}

void writeLogRow(EngineContext& ctx, const DocumentForm& form, const QString& doccode,
                 const QString& docdate, qint64 docstatus, const QString& event, bool withTime) {
  QString sql = QStringLiteral("insert into ") + form.logTable() +
                QStringLiteral(" (formid,formname,doccode,docdate,docstatus,usercode,username,event");
  // Without withTime the eventtime column is left out of the insert.
  sql += withTime ? QStringLiteral(",eventtime) values(:f,:fn,:c,:d,:s,:uc,:un,:e,:t)")
                  : QStringLiteral(") values(:f,:fn,:c,:d,:s,:uc,:un,:e)");
  Params p{{"f", form.formid}, {"fn", form.formname}, {"c", doccode}, {"d", docdate},
           {"s", docstatus}, {"uc", ctx.curusercode()}, {"un", ctx.curusername()}, {"e", event}};
  if (withTime) p.insert(QStringLiteral("t"), ctx.nowText());
  ctx.connection().execute(sql, p);
}
}  // namespace

QString newDocumentCode() { return QStringLiteral("新单"); }

// A missing or null field gives empty text, which makes every period lookup return empty; a value
// that is not a date keeps its first ten characters, so a "yyyy-MM-dd hh:mm:ss" text yields its
// date part.
QString isoDateOf(RecordSet& rs, const QString& field) {
  Field f = rs.findField(field);
  if (!f || f.isNull()) return QString();
  const QDateTime dt = f.asDateTime();
  if (dt.isValid()) return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
  return f.asString().left(10);
}

QString openCompanyPeriodOf(EngineContext& ctx, const QString& companyid, const QString& isoDate) {
  if (isoDate.isEmpty()) return QString();
  // The dates are compared through date(), so a stored time of day does not push a date out of its
  // period; no row gives an invalid QVariant and so empty text.
  const QVariant v = ctx.connection().scalar(
      QStringLiteral("select periodid from gperiod b where companyid=:co and date(:d) >= date(begindate) and "
                     "date(:d) <= date(enddate) and state='打开' order by begindate"),
      {{"co", companyid}, {"d", isoDate}});
  return v.isValid() ? v.toString() : QString();
}

QString openFormPeriodOf(EngineContext& ctx, int formid, const QString& isoDate) {
  if (isoDate.isEmpty()) return QString();
  const QVariant v = ctx.connection().scalar(
      QStringLiteral("select b.periodid from gdoctype a inner join gperiod b on a.periodtype=b.periodtype "
                     "where a.formid=:f and date(:d) >= date(b.begindate) and date(:d) <= date(b.enddate) "
                     "and b.state='打开' order by b.begindate"),
      {{"f", formid}, {"d", isoDate}});
  return v.isValid() ? v.toString() : QString();
}

QString openPeriodOf(EngineContext& ctx, const QString& isoDate) {
  if (isoDate.isEmpty()) return QString();
  const QVariant v = ctx.connection().scalar(
      QStringLiteral("select periodid from gperiod where date(:d) >= date(begindate) and "
                     "date(:d) <= date(enddate) and state='打开' order by begindate"),
      {{"d", isoDate}});
  return v.isValid() ? v.toString() : QString();
}

bool requiredFieldsFilled(EngineContext& ctx, RecordSet& header, RecordSet* detail, RecordSet& gfield) {
  // keyinputcheck returns true when a required value is missing; level 0 checks header fields, 1
  // detail fields.
  if (keyinputcheck(header, gfield, 0, ctx.port())) return false;
  if (detail && detail->active() && !detail->isEmpty()) {
    const int bm = detail->bookmark();
    // On a missing value the detail stays on the offending row; only a complete pass returns to
    // the saved bookmark.
    for (detail->first(); !detail->eof(); detail->next()) {
      if (keyinputcheck(*detail, gfield, 1, ctx.port())) return false;
    }
    detail->gotoBookmark(bm);
  }
  return true;
}

namespace {
// Runs work over every row of a record set that may be filtered, then shows the filter's rows
// again on the row it was on.
template <typename Work>
bool overAllRows(RecordSet& rs, Work work) {
  // The filter is switched off so work sees every row, including those hidden from the user; the
  // loop stops at the first false.
  const bool wasFiltered = rs.filtered();
  const int bm = rs.isEmpty() ? -1 : rs.bookmark();
  rs.setFiltered(false);
  bool ok = true;
  for (rs.first(); ok && !rs.eof(); rs.next()) ok = work();
  rs.setFiltered(wasFiltered);
  // The bookmark is checked before use because work may have changed the rows; an empty set keeps
  // -1 and is not repositioned.
  if (bm >= 0 && rs.bookmarkValid(bm)) rs.gotoBookmark(bm);
  return ok;
}

}  // namespace

QString openPeriodOfDocument(EngineContext& ctx, const DocumentForm& form, RecordSet& header, const QString& docdate) {
  if (form.doctype == 8) {
    Field co = header.findField(QStringLiteral("companyid"));
    // A header without a companyid column looks up periods for an empty companyid.
    return openCompanyPeriodOf(ctx, co ? co.asString() : QString(), docdate);
  }
  if (form.doctype == 16) return openFormPeriodOf(ctx, form.formid, docdate);
  return openPeriodOf(ctx, docdate);
}

QString closedPeriodMessage() { return QStringLiteral("当前期间未打开"); }

bool saveDocument(EngineContext& ctx, const DocumentForm& form, ClientDataset& header,
                  ClientDataset* detail, RecordSet& gfield, SubDetail sub, SaveFor reason) {
  // Pending edits are posted first so the checks and the snapshot see the values the user typed.
  if (header.isEditing()) header.post();
  if (detail && detail->isEditing()) detail->post();
  if (sub.rows && sub.rows->isEditing()) sub.rows->post();
  // An empty header returns false without any message.
  if (header.isEmpty()) return false;
  if (!requiredFieldsFilled(ctx, header, detail, gfield)) return false;
  // The sub-detail rows are checked across all lines, not only the filtered line, against the
  // detail form's field rows at level 0.
  if (sub.rows && sub.gfield && sub.rows->active() &&
      !overAllRows(*sub.rows, [&] { return !keyinputcheck(*sub.rows, *sub.gfield, 0, ctx.port()); }))
    return false;

  const bool laterShape = form.doctype == 8 || form.doctype == 16;
  Connection& conn = ctx.connection();
  // Taken outside the retried lambda, so every attempt restores to the same values the user saved.
  HeaderSnapshot snapshot(header);
  const QString oldCode = header.fieldByName(QStringLiteral("doccode")).asString();
  // Both an empty code and the placeholder from newDocumentCode() count as a new document.
  const bool isNew = oldCode.isEmpty() || oldCode == newDocumentCode();
  Field ctField = header.findField(QStringLiteral("ct"));
  // Without a ct column the loaded version is 0 and no ct condition is used anywhere below.
  const qint64 loadedCt = ctField ? ctField.asInteger() : 0;
  const Field statusField = header.findField(QStringLiteral("docstatus"));
  const qint64 loadedStatus = statusField ? statusField.asInteger() : 0;
  // The date is read once before the transaction; the period lookup and every log row use this
  // value.
  const QString docdate = isoDateOf(header, QStringLiteral("docdate"));

  // A conflict on the server rolls everything back, the header's in-memory values included
  // (the snapshot), and the whole save runs again.
  return retryOnConflict(conn, [&]() -> bool {
    conn.beginTrans();
    try {
      const QString periodid = openPeriodOfDocument(ctx, form, header, docdate);
      if (periodid.isEmpty()) {
        conn.rollbackTrans();
        ctx.port().message(closedPeriodMessage());
        return false;
      }
      if (!isNew) {
        // The row as loaded: the same version, and not confirmed by someone else meanwhile.
        const QVariant stored =
            conn.scalar(QStringLiteral("select ") +
                            (statusField ? QStringLiteral("coalesce(docstatus,0)") : QStringLiteral("1")) +
                            QStringLiteral(" from ") + form.hdtable + QStringLiteral(" where doccode=:c") +
                            (ctField ? QStringLiteral(" and ct=:ct") : QString()),
                        ctField ? Params{{"c", oldCode}, {"ct", loadedCt}} : Params{{"c", oldCode}});
        // An invalid result means the row is gone or its ct has moved on; a different status means
        // it was confirmed or changed meanwhile.
        if (!stored.isValid() || (statusField && stored.toLongLong() != loadedStatus)) {
          conn.rollbackTrans();
          ctx.port().message(staleDocumentMessage());
          return false;
        }
      }
      header.edit();
      setIfPresent(header, "periodid", periodid);
      QString code = oldCode;
      qint64 ct = loadedCt;
      Field status = header.findField(QStringLiteral("docstatus"));
      if (isNew) {
        // The code is drawn inside the transaction, so a rollback also takes the drawn number
        // back.
        code = newdoccode(ctx, form.formid);
        // The status is read before it is overwritten: type 5 logs the status the row had before
        // predocstatus was set, types 8 and 16 log the status kept or given.
        const qint64 logStatus = status ? status.asInteger() : 0;
        if (status && (!laterShape || status.isNull())) status.setValue(form.predocstatus);
        writeLogRow(ctx, form, code, docdate, laterShape && status ? status.asInteger() : logStatus,
                    QStringLiteral("创建"), laterShape);
        setIfPresent(header, "entername", ctx.curusername());
        setIfPresent(header, "enterdate", laterShape ? ctx.todayText() : ctx.nowText());
        // With this, a new document is stored with ct 2; a saved one loaded with ct 5 is stored
        // with 6.
        ct = 1;
      } else if (reason == SaveFor::Save) {
        writeLogRow(ctx, form, code, docdate, status ? status.asInteger() : 0, QStringLiteral("修改"), true);
      }
      header.fieldByName(QStringLiteral("doccode")).setValue(code);
      setIfPresent(header, "modifyname", ctx.curusername());
      setIfPresent(header, "modifydate", laterShape ? ctx.todayText() : ctx.nowText());
      if (ctField) ctField.setValue(ct + 1);
      Field formid = header.findField(QStringLiteral("formid"));
      // A formid already set, for example one of the dataformid forms, is kept.
      if (formid && formid.asInteger() == 0) formid.setValue(form.formid);
      header.post();
      // The header is applied before the sub-detail rows and lines.
      applyOrThrow(header);
      // Rows of a new document still carry the old code until this rewrites it; rows already
      // holding the code are not put into edit. It returns true so overAllRows visits every row.
      auto stampCode = [&](ClientDataset& rows) {
        Field dc = rows.fieldByName(QStringLiteral("doccode"));
        if (dc.asString() != code) {
          rows.edit();
          dc.setValue(code);
          rows.post();
        }
        return true;
      };
      if (sub.rows && sub.rows->active()) {
        overAllRows(*sub.rows, [&] { return stampCode(*sub.rows); });
        const bool wasFiltered = sub.rows->filtered();
        // The filter stays off during the apply so the sub-detail rows of every line are written,
        // and it is restored on both the success and the failure path.
        sub.rows->setFiltered(false);
        try {
          applyOrThrow(*sub.rows);
        } catch (...) {
          sub.rows->setFiltered(wasFiltered);
          throw;
        }
        sub.rows->setFiltered(wasFiltered);
      }
      if (detail && detail->active()) {
        const int bm = detail->isEmpty() ? -1 : detail->bookmark();
        for (detail->first(); !detail->eof(); detail->next()) stampCode(*detail);
        if (bm >= 0 && detail->bookmarkValid(bm)) detail->gotoBookmark(bm);
        applyOrThrow(*detail);
      }
      // Types 8 and 16 run the after-save procedure inside the same transaction, so a failure
      // there also undoes the save.
      if (laterShape) runAfterSaveProcedure(conn, form.dealAfterDocSave, header);
      conn.commitTrans();
    } catch (const StepError& e) {
      conn.rollbackTrans();
      // Cancelling first discards a half-made edit before restore() writes back the snapshot.
      if (header.isEditing()) header.cancel();
      snapshot.restore();
      ctx.port().message(e.text());
      return false;
    } catch (...) {
      conn.rollbackTrans();
      if (header.isEditing()) header.cancel();
      snapshot.restore();
      throw;
    }
    return true;
  });
}

// The header is read inside the transaction; a table without docstatus or ct skips that part of
// the check, and a missing row counts as stale.
bool deleteDocument(EngineContext& ctx, const DocumentForm& form, const QString& doccode, qint64 ct) {
  Connection& conn = ctx.connection();
  conn.beginTrans();
  try {
    RecordSet head;
    conn.openInto(QStringLiteral("select * from ") + form.hdtable + QStringLiteral(" where doccode=:c"),
                  {{"c", doccode}}, head);
    const Field status = head.findField(QStringLiteral("docstatus"));
    const Field ctField = head.findField(QStringLiteral("ct"));
    const bool same = !head.isEmpty() && (!status || status.asInteger() == form.predocstatus) &&
                      (!ctField || ctField.asInteger() == ct);
    if (!same) {
      conn.rollbackTrans();
      ctx.port().message(staleDocumentMessage());
      return false;
    }
    // Child rows are deleted before the header: the sub-detail rows first, then the lines.
    if (!form.subdetailTable.isEmpty())
      conn.execute(QStringLiteral("delete from ") + form.subdetailTable + QStringLiteral(" where doccode=:c"),
                   {{"c", doccode}});
    if (!form.dttable.isEmpty())
      conn.execute(QStringLiteral("delete from ") + form.dttable + QStringLiteral(" where doccode=:c"), {{"c", doccode}});
    conn.execute(QStringLiteral("delete from ") + form.hdtable + QStringLiteral(" where doccode=:c"), {{"c", doccode}});
    conn.commitTrans();
  } catch (...) {
    conn.rollbackTrans();
    throw;
  }
  return true;
}

}  // namespace quorin
