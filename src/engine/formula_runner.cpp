#include "engine/formula_runner.h"

#include "engine/placeholders.h"
#include "platform/db/db_error.h"
#include "platform/db/procedure_catalog.h"


namespace quorin {

namespace {
constexpr int kCacheLimit = 512;

int myvalueColumn(const Statement& st) { return st.columnIndex(QStringLiteral("myvalue")); }

double numberOf(const Statement& st, int col) {
  switch (st.columnType(col)) {
    case ValueType::Null:
      return 0.0;
    case ValueType::Integer:
      return double(st.columnInt64(col));
    case ValueType::Float:
      return st.columnDouble(col);
    default: {
      const QString text = st.columnText(col).trimmed();
      if (text.isEmpty()) return 0.0;
      bool ok = false;
      const double d = text.toDouble(&ok);
      if (!ok) throw DbError(QStringLiteral("公式的结果不是数字：%1").arg(text));
      return d;
    }
  }
}

// A number as the database reads the same literal: whole numbers as integers, others as reals.
void bindNumber(Statement& st, int slot, const QString& number) {
  bool ok = false;
  const qint64 whole = number.toLongLong(&ok);
  if (ok) st.bindInt64(slot, whole);
  else st.bindDouble(slot, number.toDouble());
}

// Formula statements carry their values in the text, so each is new: translated and prepared
// once, without filling the connection's cache of translations with texts never seen again.
Statement prepareOneOff(Connection& conn, const QString& sql) {
  const QByteArray utf8 = sql.toUtf8();
  TranslatedStatement t = translateSql(std::string_view(utf8.constData(), size_t(utf8.size())),
                                       &conn.procedures());
  if (t.kind != TranslatedStatement::Kind::Plain) return conn.prepare(sql);
  return conn.prepareNative(t.sql);
}

class ResetOnExit {
 public:
  explicit ResetOnExit(Statement& st) : st_(st) {}
  ~ResetOnExit() {
    st_.reset();
    st_.clearBindings();
  }

 private:
  Statement& st_;
};
}  // namespace

FormulaRunner::~FormulaRunner() { qDeleteAll(cache_); }

FormulaRunner::Prepared& FormulaRunner::prepared(const QString& formula, int placeholders) {
  if (backend_ != conn_->backend()) {
    qDeleteAll(cache_);
    cache_.clear();
    backend_ = conn_->backend();
  }
  if (Prepared* p = cache_.value(formula)) return *p;
  if (cache_.size() >= kCacheLimit) {
    qDeleteAll(cache_);
    cache_.clear();
  }
  auto* p = new Prepared;
  cache_.insert(formula, p);
  const QString text = parameterizedText(formula);
  if (text.isEmpty()) return *p;
  // A server refuses some formulas with parameters (their types are unknown) and then fails
  // the whole transaction around the attempt: inside one, the attempt gets a savepoint of its
  // own, so that the formula can still run as its text in the caller's transaction.
  const bool guarded = conn_->inTransaction();
  if (guarded) conn_->beginTrans();
  try {
    Statement st = conn_->prepare(QStringLiteral("select ") + text + QStringLiteral(" as myvalue "));
    const int column = myvalueColumn(st);
    std::vector<int> paramSlots;
    for (int i = 1; i <= placeholders; ++i)
      paramSlots.push_back(st.parameterIndex(QStringLiteral(":qv%1").arg(i).toStdString()));
    if (guarded) conn_->commitTrans();
    for (int slot : paramSlots)
      if (slot <= 0) return *p;
    if (column < 0) return *p;
    p->statement = std::move(st);
    p->paramSlots = std::move(paramSlots);
    p->column = column;
  } catch (const DbError&) {
    if (guarded) conn_->rollbackTrans();
    // Runs as its text, which reports the database's own error when there is one.
  }
  return *p;
}

double FormulaRunner::evaluate(const QString& formula, const Expansion& expansion,
                               const QString& sql) {
  if (!expansion.quotedPlaceholders) {
    Prepared& p = prepared(formula, int(expansion.bareNumbers.size()));
    if (p.statement.valid() && p.paramSlots.size() == size_t(expansion.bareNumbers.size())) {
      Statement& st = p.statement;
      ResetOnExit reset(st);
      for (size_t i = 0; i < p.paramSlots.size(); ++i)
        bindNumber(st, p.paramSlots[i], expansion.bareNumbers[qsizetype(i)]);
      return st.step() ? numberOf(st, p.column) : 0.0;
    }
  }
  Statement st = prepareOneOff(*conn_, sql);
  const int column = myvalueColumn(st);
  if (column < 0) throw DbError(QStringLiteral("公式的结果中没有字段 myvalue"));
  return st.step() ? numberOf(st, column) : 0.0;
}

}  // namespace quorin
