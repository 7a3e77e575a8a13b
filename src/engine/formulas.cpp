#include "engine/formulas.h"

#include "engine/engine_context.h"
#include "engine/gfield_rows.h"
#include "engine/placeholders.h"
#include "engine/str_split.h"
#include "platform/db/db_error.h"
#include "platform/db/record_set.h"

#include <sqlite3.h>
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
    if (!text.contains(placeholder, Qt::CaseInsensitive)) continue;
    QString target = rows.text(row, fieldCol);
    if (target.compare(fieldid, Qt::CaseInsensitive) == 0) continue;
    found.push_back({std::move(target), std::move(text)});
  }
  return found;
}

QString chainKey(const RecordSet* target, const QString& fieldid) {
  return QString::number(reinterpret_cast<quintptr>(target), 16) + u':' + fieldid.toLower();
}

// Puts a field on the formula chain for the lifetime of the guard.
class ChainEntry {
 public:
  ChainEntry(QSet<QString>& chain, QString key) : chain_(chain), key_(std::move(key)) {
    added_ = !chain_.contains(key_);
    if (added_) chain_.insert(key_);
  }
  ~ChainEntry() {
    if (added_) chain_.remove(key_);
  }

 private:
  QSet<QString>& chain_;
  QString key_;
  bool added_;
};

bool reportExpansionFailure(EngineContext& ctx, const Expansion& e) {
  ctx.port().message(e.status == Expansion::Status::NotANumber ? notANumberMessage(e)
                                                               : kFormulaError);
  return false;
}

// Runs "select <expression> as myvalue " and returns myvalue as a number (null gives 0).
double evaluateSingle(EngineContext& ctx, const QString& sql) {
  ctx.scratch().close();
  ctx.scratch().setSql(sql);  // AQ_init keeps the text of the last formula run
  Statement st = ctx.connection().prepare(sql);
  sqlite3_stmt* h = st.handle();
  int col = -1;
  for (int i = 0, n = sqlite3_column_count(h); i < n; ++i) {
    if (qstricmp(sqlite3_column_name(h, i), "myvalue") == 0) {
      col = i;
      break;
    }
  }
  if (col < 0) throw DbError(QStringLiteral("公式的结果中没有字段 myvalue"));
  if (!st.step()) return 0.0;
  switch (sqlite3_column_type(h, col)) {
    case SQLITE_NULL:
      return 0.0;
    case SQLITE_INTEGER:
      return double(sqlite3_column_int64(h, col));
    case SQLITE_FLOAT:
      return sqlite3_column_double(h, col);
    default: {
      const QString text =
          QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(h, col)),
                            sqlite3_column_bytes(h, col)).trimmed();
      if (text.isEmpty()) return 0.0;
      bool ok = false;
      double d = text.toDouble(&ok);
      if (!ok) throw DbError(QStringLiteral("公式的结果不是数字：%1").arg(text));
      return d;
    }
  }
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
  RecordSet* target = level == 0 ? master : level == 1 ? detail : level == 2 ? third : nullptr;
  if (!target) return true;
  const std::vector<Formula> formulas = dependentFormulas(gfield, fieldid);
  if (formulas.empty()) return true;

  const std::vector<RecordSet*> sources{master, detail, third};
  ChainEntry origin(ctx.formulaChain(), chainKey(target, fieldid));
  for (const Formula& formula : formulas) {
    const QString key = chainKey(target, formula.fieldid);
    if (ctx.formulaChain().contains(key)) continue;  // already being computed up the chain

    const qsizetype bar = formula.text.indexOf(u'|');
    if (bar < 0) {
      const Expansion e = expandPlaceholders(formula.text, sources);
      if (!e.ok()) return reportExpansionFailure(ctx, e);
      const double result = evaluateSingle(ctx, QStringLiteral("select ") + e.text +
                                                    QStringLiteral(" as myvalue "));
      ChainEntry computing(ctx.formulaChain(), key);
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
    if (targets.size() > q.fieldCount())
      throw DbError(QStringLiteral("公式的结果只有 %1 列，少于要填的 %2 个字段")
                        .arg(q.fieldCount()).arg(targets.size()));
    // Read every value first: setting a field may run further formulas on the scratch query.
    QStringList values;
    for (int i = 0; i < targets.size(); ++i) {
      const bool isFloat = q.fieldDef(i).isFloat();
      QString text = q.isEmpty() ? QString() : q.text(0, i);
      if (isFloat && (q.isEmpty() || q.cell(0, i).isNull())) text = QStringLiteral("0");
      values << text;
    }
    for (int i = 0; i < targets.size(); ++i) {
      const QString key_i = chainKey(target, targets[i]);
      if (ctx.formulaChain().contains(key_i)) continue;
      ChainEntry computing(ctx.formulaChain(), key_i);
      setTarget(*target, targets[i], values[i]);
    }
  }
  return true;
}

}  // namespace quorin
