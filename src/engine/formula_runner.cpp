#include "engine/formula_runner.h"

#include "engine/placeholders.h"
#include "platform/db/db_error.h"
#include "platform/db/procedure_catalog.h"

#include <sqlite3.h>

namespace quorin {

namespace {
constexpr int kCacheLimit = 512;

int myvalueColumn(sqlite3_stmt* st) {
  for (int i = 0, n = sqlite3_column_count(st); i < n; ++i)
    if (qstricmp(sqlite3_column_name(st, i), "myvalue") == 0) return i;
  return -1;
}

double numberOf(sqlite3_stmt* st, int col) {
  switch (sqlite3_column_type(st, col)) {
    case SQLITE_NULL:
      return 0.0;
    case SQLITE_INTEGER:
      return double(sqlite3_column_int64(st, col));
    case SQLITE_FLOAT:
      return sqlite3_column_double(st, col);
    default: {
      const QString text =
          QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col)),
                            sqlite3_column_bytes(st, col))
              .trimmed();
      if (text.isEmpty()) return 0.0;
      bool ok = false;
      const double d = text.toDouble(&ok);
      if (!ok) throw DbError(QStringLiteral("公式的结果不是数字：%1").arg(text));
      return d;
    }
  }
}

// A number as the database reads the same literal: whole numbers as integers, others as reals.
void bindNumber(sqlite3_stmt* st, int slot, const QString& number) {
  bool ok = false;
  const qint64 whole = number.toLongLong(&ok);
  if (ok) sqlite3_bind_int64(st, slot, whole);
  else sqlite3_bind_double(st, slot, number.toDouble());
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
  explicit ResetOnExit(sqlite3_stmt* st) : st_(st) {}
  ~ResetOnExit() {
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
  }

 private:
  sqlite3_stmt* st_;
};
}  // namespace

FormulaRunner::~FormulaRunner() { qDeleteAll(cache_); }

FormulaRunner::Prepared& FormulaRunner::prepared(const QString& formula, int placeholders) {
  if (db_ != conn_->handle()) {
    qDeleteAll(cache_);
    cache_.clear();
    db_ = conn_->handle();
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
  try {
    Statement st = conn_->prepare(QStringLiteral("select ") + text + QStringLiteral(" as myvalue "));
    const int column = myvalueColumn(st.handle());
    std::vector<int> paramSlots;
    for (int i = 1; i <= placeholders; ++i)
      paramSlots.push_back(sqlite3_bind_parameter_index(st.handle(), QStringLiteral(":qv%1").arg(i).toUtf8().constData()));
    for (int slot : paramSlots)
      if (slot <= 0) return *p;
    if (column < 0) return *p;
    p->statement = std::move(st);
    p->paramSlots = std::move(paramSlots);
    p->column = column;
  } catch (const DbError&) {
    // Runs as its text, which reports the database's own error when there is one.
  }
  return *p;
}

double FormulaRunner::evaluate(const QString& formula, const Expansion& expansion,
                               const QString& sql) {
  if (!expansion.quotedPlaceholders) {
    Prepared& p = prepared(formula, int(expansion.bareNumbers.size()));
    if (p.statement.valid() && p.paramSlots.size() == size_t(expansion.bareNumbers.size())) {
      sqlite3_stmt* st = p.statement.handle();
      ResetOnExit reset(st);
      for (size_t i = 0; i < p.paramSlots.size(); ++i)
        bindNumber(st, p.paramSlots[i], expansion.bareNumbers[qsizetype(i)]);
      return p.statement.step() ? numberOf(st, p.column) : 0.0;
    }
  }
  Statement st = prepareOneOff(*conn_, sql);
  const int column = myvalueColumn(st.handle());
  if (column < 0) throw DbError(QStringLiteral("公式的结果中没有字段 myvalue"));
  return st.step() ? numberOf(st.handle(), column) : 0.0;
}

}  // namespace quorin
