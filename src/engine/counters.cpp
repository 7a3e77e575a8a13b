#include "engine/counters.h"

#include "engine/byte_width.h"
#include "engine/engine_context.h"
#include "engine/statement_cache.h"
#include "platform/db/db_error.h"
#include "platform/db/stored_procedure.h"


namespace quorin {

namespace {
// The connection already waits for a busy file; a counter is worth waiting for a while longer
// when many clients draw at once, rather than failing the user's save.
constexpr int kDrawAttempts = 6;

template <typename Draw>
QString drawWithRetry(EngineContext& ctx, Draw draw) {
  for (int attempt = 1;; ++attempt) {
    try {
      return draw();
    } catch (const DbError& e) {
      if (attempt >= kDrawAttempts || e.reason() != DbError::Reason::Busy) throw;
    }
  }
}

}  // namespace

namespace {
// Increment and read back in one statement: atomic against every other client, of the file
// (the write lock) or of the server (the row lock, held to the end of the transaction).
QString drawCounterOnce(EngineContext& ctx, const QString& nodename) {
  StatementUse st(ctx.statements().get(
      "update _sysParameters set nodeid=coalesce(nodeid,0)+1 where nodename=?1 returning nodeid"));
  st->bindText(1, nodename);
  if (!st->step()) throw DbError(QStringLiteral("_sysParameters 中没有计数器 %1").arg(nodename));
  QString value = st->columnText(0);
  while (st->step()) {}
  return value;
}

QString newdoccodeOnce(EngineContext& ctx, int formid) {
  StatementUse st(ctx.statements().get(
      "update gdoctype set curcode=coalesce(curcode,0)+1 where formid=?1 "
      "returning codeflag, curcode"));
  st->bindInt64(1, formid);
  if (!st->step())
    throw DbError(QStringLiteral("gdoctype 中没有窗体 %1 的单据编号设置").arg(formid));
  const QString codeflag = st->columnText(0);
  const qint64 curcode = st->columnInt64(1);
  while (st->step()) {}
  return composeDocCode(codeflag, curcode);
}
}  // namespace

QString drawCounter(EngineContext& ctx, const QString& nodename) {
  return drawWithRetry(ctx, [&] { return drawCounterOnce(ctx, nodename); });
}

QString getrowid(EngineContext& ctx) { return drawCounter(ctx, QStringLiteral("rowid")); }
QString gettreeid(EngineContext& ctx) { return drawCounter(ctx, QStringLiteral("treeid")); }
QString gettable(EngineContext& ctx) { return drawCounter(ctx, QStringLiteral("temp")); }

QString composeDocCode(const QString& codeflag, qint64 number) {
  const QString digits = QString::number(number);
  const int zeros = 10 - byteWidth(codeflag) - int(digits.size());
  return codeflag + (zeros > 0 ? QString(zeros, u'0') : QString()) + digits;
}

QString newdoccode(EngineContext& ctx, int formid) {
  return drawWithRetry(ctx, [&] { return newdoccodeOnce(ctx, formid); });
}

QString rowidproc(EngineContext& ctx) {
  StoredProcedure proc(ctx.connection());
  proc.setProcedureName(QStringLiteral("GetXXXX;1"));
  proc.setParam(QStringLiteral("@XXXX"), QVariant());
  proc.execProc();
  return proc.param(QStringLiteral("@XXXX")).toString();
}

}  // namespace quorin
