#include "engine/period_operations.h"

#include "engine/engine_context.h"
#include "engine/periods.h"
#include "engine/posting_lock.h"
#include "engine/sql_quote.h"
#include "engine/work_progress.h"
#include "platform/db/connection.h"
#include "platform/db/transaction_retry.h"
#include "platform/db/work_notice.h"

#include <QVariant>

namespace quorin {

QString notDisabledWarning() { return QStringLiteral("该期间不处于未未启用状态！"); }
QString notOpenWarning() { return QStringLiteral("该期间不处于打开状态，不能结账！！"); }
QString attentionCaption() { return QStringLiteral("注意"); }

namespace {

// Runs work inside one transaction: committed when it returns Done, rolled back when it
// refuses or throws; run again from the start when the server reports a conflict.
template <typename Work>
PeriodOutcome inPeriodTransaction(Connection& cn, Work work) {
  return retryOnConflict(cn, [&] {
    cn.beginTrans();
    PeriodOutcome outcome = PeriodOutcome::Refused;
    try {
      holdPostingLock(cn);
      outcome = work();
    } catch (...) {
      cn.rollbackTrans();
      throw;
    }
    if (outcome == PeriodOutcome::Done) cn.commitTrans();
    else cn.rollbackTrans();
    return outcome;
  });
}

// True when the period is in the state; its row is then held until the transaction ends, so a
// second client running the same operation waits here and then finds the new state.
bool claimPeriodIn(Connection& cn, const QString& periodid, const QString& state) {
  return cn.execute(QStringLiteral(" update gperiod set state=state where periodid=") + sqlText(periodid) +
                    QStringLiteral(" and state=") + sqlText(state)) == 1;
}

// The server plans from its statistics, which know nothing yet of the rows the period end has
// just added to the next period: without fresh ones it takes them for a handful and joins them
// row by row, once per row.
void refreshStatistics(Connection& cn, const QString& tables) {
  if (cn.isServer()) cn.execute(QStringLiteral("analyze ") + tables);
}

void writeLog(Connection& cn, const QString& user, const QString& doctype, const QString& periodid) {
  cn.execute(QStringLiteral(" insert into log_gperiod (username,doctype,periodid) values (") +
             sqlText(user) + u',' + sqlText(doctype) + u',' + sqlText(periodid) + u')');
}

}  // namespace

PeriodOutcome sp_openperiod(EngineContext& ctx, const QString& user, const QString& periodid) {
  Connection& cn = ctx.connection();
  const PeriodOutcome outcome = inPeriodTransaction(cn, [&] {
    if (!claimPeriodIn(cn, periodid, QStringLiteral("未启用"))) return PeriodOutcome::Refused;
    cn.execute(QStringLiteral(" update gperiod set state='打开' where periodid=") + sqlText(periodid));
    writeLog(cn, user, QStringLiteral("打开"), periodid);
    return PeriodOutcome::Done;
  });
  // The warning waits until the write lock is given back: other users need not wait on a box.
  if (outcome == PeriodOutcome::Refused) ctx.port().warning(notDisabledWarning(), attentionCaption());
  return outcome;
}

PeriodOutcome periodend(EngineContext& ctx, const QString& user, const QString& periodid,
                        WorkProgress* progress) {
  Connection& cn = ctx.connection();
  const QString P = sqlText(periodid);
  const QString N = sqlText(nextperiod(periodid));
  ProgressHook hook(cn, progress);
  // Other users' writes wait for the whole period end: they are told who is closing what.
  const WorkNotice notice(cn, user, QStringLiteral("期末结账 ") + periodid);
  const PeriodOutcome outcome = inPeriodTransaction(cn, [&] {
    hook.step(QStringLiteral("检查期间状态"));
    if (!claimPeriodIn(cn, periodid, QStringLiteral("打开"))) return PeriodOutcome::Refused;

    // Stock: the keys the next period still lacks, then the carried-forward closing stock,
    // then opening and closing of every stock row of the next period.
    hook.step(QStringLiteral("生成下期库存记录"));
    // Missing is looked up column by column through the key's index: joined into one text,
    // ('S1','M1X') and ('S1M','1X') would look alike, and the whole table would be read.
    cn.execute(QStringLiteral("insert into imatstbalance (periodid,stcode,matcode,cv1,cv2,cv3,cv4,cv5)  select ") +
               N + QStringLiteral(", a.stcode,a.matcode,a.cv1,a.cv2,a.cv3,a.cv4,a.cv5  from imatstbalance a where a.periodid=") +
               P + QStringLiteral(" and a.STOCK<>0  and not exists (select 1 from imatstbalance b where b.periodid=") + N +
               QStringLiteral(" and b.stcode=a.stcode and b.matcode=a.matcode and b.cv1=a.cv1 and b.cv2=a.cv2"
                              " and b.cv3=a.cv3 and b.cv4=a.cv4 and b.cv5=a.cv5) "));
    hook.step(QStringLiteral("结转期末库存"));
    cn.execute(QStringLiteral("delete from tempimatstbalance "));
    cn.execute(QStringLiteral("insert into tempimatstbalance (periodid,stcode,matcode,cv1,cv2,cv3,cv4,cv5,stock)  select ") +
               N + QStringLiteral(", stcode,matcode,cv1,cv2,cv3,cv4,cv5,stock  from imatstbalance where periodid=") + P +
               QStringLiteral(" and STOCK<>0 "));
    hook.step(QStringLiteral("计算下期期初库存"));
    refreshStatistics(cn, QStringLiteral("imatstbalance, tempimatstbalance"));
    cn.execute(QStringLiteral("update vendimatstbalance set prestock=tempstock,stock=tempstock+indigit-outdigit "
                              "where periodid = ") + N);

    // Sub-ledger: the same three steps.
    hook.step(QStringLiteral("生成下期科目余额记录"));
    cn.execute(QStringLiteral("insert into fsubbalance (periodid,acctcode,cv,cvvalue)  select ") + N +
               QStringLiteral(", a.acctcode,a.cv,a.cvvalue  from fsubbalance a where a.periodid=") + P +
               QStringLiteral(" and a.balance<>0  and not exists (select 1 from fsubbalance b where b.periodid=") + N +
               QStringLiteral(" and b.acctcode=a.acctcode and b.cv=a.cv and b.cvvalue=a.cvvalue) "));
    hook.step(QStringLiteral("结转期末余额"));
    cn.execute(QStringLiteral("delete from tempfsubbalance "));
    cn.execute(QStringLiteral("insert into tempfsubbalance (periodid,acctcode,cv,cvvalue,balance)  select ") + N +
               QStringLiteral(", acctcode,cv,cvvalue,balance  from fsubbalance where periodid=") + P +
               QStringLiteral(" and balance<>0 "));
    hook.step(QStringLiteral("计算下期期初余额"));
    cn.execute(QStringLiteral("update vendfsubbalance set prebalance=tempbalance,balance=tempbalance+debit-credit "
                              "where periodid = ") + N);

    hook.step(QStringLiteral("关闭期间"));
    cn.execute(QStringLiteral(" update gperiod set state='已结账' where periodid=") + P);
    writeLog(cn, user, QStringLiteral("结账"), periodid);
    return PeriodOutcome::Done;
  });
  if (outcome == PeriodOutcome::Refused) ctx.port().warning(notOpenWarning(), attentionCaption());
  return outcome;
}

}  // namespace quorin
