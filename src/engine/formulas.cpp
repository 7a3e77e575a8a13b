/*
 * Recomputes computed fields after a field changes. calctotal picks the target dataset by level,
 * collects every gfield formula that mentions the changed field, and runs single-value formulas
 * through FormulaRunner and table formulas through the scratch query. The context's FormulaChain,
 * shared by nested calls, marks fields in progress, and ChainEntry scopes each mark so it is
 * removed on every exit, a thrown DbError included.
 */
#include "engine/formulas.h"

#include "engine/engine_context.h"
#include "engine/formula_runner.h"
#include "engine/gfield_rows.h"
#include "engine/placeholders.h"
#include "engine/str_split.h"
#include "platform/db/db_error.h"
#include "platform/db/datasets/record_set.h"

#include <vector>

namespace quorin {

namespace {
const QString kFormulaError = QStringLiteral("公式设置错误");

struct Formula {
  QString fieldid;
  QString text;
};

// The formulas that refer to "&fieldid&", except the field's own, in the dataset's order.
std::vector<Formula> dependentFormulas(RecordSet& gfield, const QString& fieldid) {
  std::vector<Formula> found;
  GfieldRows rows(gfield);
  const int calcCol = rows.column(QStringLiteral("calcuField"));
  const int formulaCol = rows.column(QStringLiteral("formula"));
  const int fieldCol = rows.column(QStringLiteral("fieldid"));
  if (calcCol < 0 || formulaCol < 0) return found;
  const QString placeholder = u'&' + fieldid + u'&';
  for (int row = 0, n = rows.count(); row < n; ++row) {
    if (!rows.flag(row, calcCol)) continue;
    QString text = rows.text(row, formulaCol);
    // The match ignores case, so a formula mentioning &Qty& also runs when qty changes.
    if (!text.contains(placeholder, Qt::CaseInsensitive)) continue;
    QString target = rows.text(row, fieldCol);
    if (target.compare(fieldid, Qt::CaseInsensitive) == 0) continue;
    found.push_back({std::move(target), std::move(text)});
  }
  return found;
}

// Puts a field on the formula chain for the lifetime of the guard.
class ChainEntry {
 public:
  ChainEntry(FormulaChain& chain, const RecordSet* rs, const QString& field)
      : chain_(chain), rs_(rs), field_(field), added_(chain.add(rs, field)) {}
  ~ChainEntry() {
    if (added_) chain_.remove(rs_, field_);
  }
  ChainEntry(const ChainEntry&) = delete;
  ChainEntry& operator=(const ChainEntry&) = delete;

 private:
  FormulaChain& chain_;
  const RecordSet* rs_;
  QString field_;
  bool added_;
};

bool reportExpansionFailure(EngineContext& ctx, const Expansion& e) {
  // Placeholder values that are not numbers get their own message; every other expansion failure
  // shows the generic setup error. Returning false stops the remaining formulas.
  ctx.port().message(e.status == Expansion::Status::NotANumber ? notANumberMessage(e)
                                                               : kFormulaError);
  return false;
}

void setTarget(RecordSet& target, const QString& field, const QVariant& value) {
  Field f = target.fieldByName(field);
  if (!target.isEditing()) target.edit();
  f.setValue(value);
}
}  // namespace

bool calctotal(EngineContext& ctx, const QString& fieldid, const QString& /*value*/,
               RecordSet* master, RecordSet* detail, RecordSet* third, RecordSet& gfield,
               int level) {
  // A level outside 0 to 2, or a null dataset for it, leaves nothing to write and counts as
  // success.
  RecordSet* target = level == 0 ? master : level == 1 ? detail : level == 2 ? third : nullptr;
  if (!target) return true;
  const std::vector<Formula> formulas = dependentFormulas(gfield, fieldid);
  if (formulas.empty()) return true;

  PlaceholderSources sources({master, detail, third});
  FormulaChain& chain = ctx.formulaChain();
  // The changed field goes on the chain first, so any chain of formulas that leads back to it
  // stops there.
  ChainEntry origin(chain, target, fieldid);
  for (const Formula& formula : formulas) {
    if (chain.contains(target, formula.fieldid)) continue;  // being computed up the chain

    const qsizetype bar = formula.text.indexOf(u'|');
    if (bar < 0) {
      const Expansion e = expandPlaceholders(formula.text, sources);
      if (!e.ok()) return reportExpansionFailure(ctx, e);
      const QString sql = QStringLiteral("select ") + e.text + QStringLiteral(" as myvalue ");
      ctx.scratch().close();
      ctx.scratch().setSql(sql);  // AQ_init keeps the text of the last formula run
      // formula.text keys the prepared statement, e supplies the values to bind, and sql is run as
      // text when no prepared form applies.
      const double result = ctx.formulaRunner().evaluate(formula.text, e, sql);
      // The target is on the chain only while it is set, so the change hook fired by setTarget
      // does not compute it again.
      ChainEntry computing(chain, target, formula.fieldid);
      setTarget(*target, formula.fieldid, result);
      continue;
    }

    const QString source = formula.text.left(bar);
    const QString targetList = formula.text.mid(bar + 1);
    // A formula that writes the changed field itself would undo the change: skipped.
    if (targetList.contains(fieldid, Qt::CaseInsensitive)) continue;
    const Expansion e = expandPlaceholders(source, sources);
    if (!e.ok()) return reportExpansionFailure(ctx, e);
    Query& q = ctx.scratch();
    q.close();
    q.clearSql();
    q.setSql(QStringLiteral("select * from ") + e.text);
    q.open();
    const QStringList targets = StrSplit(targetList);
    // Fewer result columns than targets raises DbError; extra columns are ignored.
    if (targets.size() > q.fieldCount())
      throw DbError(QStringLiteral("公式的结果只有 %1 列，少于要填的 %2 个字段")
                        .arg(q.fieldCount()).arg(targets.size()));
    // Read every value first: setting a field may run further formulas on the scratch query.
    QStringList values;
    for (int i = 0; i < targets.size(); ++i) {
      const bool isFloat = q.fieldDef(i).isFloat();
      QString text = q.isEmpty() ? QString() : q.text(0, i);
      // Float columns turn a missing row or a null into "0", other columns give empty text; an
      // empty result with a float first column sets the first target to "0".
      if (isFloat && (q.isEmpty() || q.cell(0, i).isNull())) text = QStringLiteral("0");
      values << text;
    }
    for (int i = 0; i < targets.size(); ++i) {
      // Each target is checked on its own, so one already on the chain does not stop the others.
      if (chain.contains(target, targets[i])) continue;
      ChainEntry computing(chain, target, targets[i]);
      setTarget(*target, targets[i], values[i]);
    }
  }
  return true;
}

}  // namespace quorin
