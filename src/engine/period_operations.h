#pragma once
// The two period operations: opening a period (未启用 -> 打开) and the period end, which
// carries the period's non-zero stock and sub-ledger balances into the next period and
// closes it (打开 -> 已结账). Each runs in one transaction that begins by taking the
// database's write lock and reads the period's state inside it, so two users running the
// same operation at once act once: the second sees the new state and is refused. A failing
// statement rolls everything back and the period keeps its state.
//
// A refusal goes to the user as a warning under "注意"; database errors are thrown (DbError)
// after the rollback.
#include <QString>

namespace quorin {

class EngineContext;
class WorkProgress;

enum class PeriodOutcome { Done, Refused };

// sp_openperiod: opens the period; refused unless it is "未启用".
PeriodOutcome sp_openperiod(EngineContext& ctx, const QString& user, const QString& periodid);
// periodend: closes the period; refused unless it is "打开". The next period's state is not
// touched (it is opened by sp_openperiod).
PeriodOutcome periodend(EngineContext& ctx, const QString& user, const QString& periodid,
                        WorkProgress* progress = nullptr);

// The warning texts of a refusal.
QString notDisabledWarning();  // "该期间不处于未未启用状态！"
QString notOpenWarning();      // "该期间不处于打开状态，不能结账！！"
QString attentionCaption();    // "注意"

}  // namespace quorin
