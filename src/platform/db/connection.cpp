#include "platform/db/connection.h"

#include "platform/db/connection_backend.h"
#include "platform/db/database_address.h"
#include "platform/db/datasets/record_set.h"
#include "platform/db/db_error.h"
#include "platform/db/postgres/pg_connection.h"
#include "platform/db/procedure_catalog.h"
#include "platform/db/sql/schema_script.h"
#include "platform/db/sqlite/sqlite_connection.h"
#include "platform/db/stored_procedure.h"

#include <strings.h>

namespace quorin {

namespace {
constexpr int kTranslationCacheLimit = 4096;

QString quoteIdentifier(const QString& name) {
  QString n = name;
  n.replace(u'"', QStringLiteral("\"\""));
  return u'"' + n + u'"';
}
}  // namespace

bool isServerLocation(const QString& location) {
  return location.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
         location.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

Connection::Connection() : catalog_(std::make_unique<ProcedureCatalog>()) {}

Connection::~Connection() { close(); }

ConnectionBackend& Connection::live() const {
  if (!backend_) throw DbError(QStringLiteral("数据库没有连接"));
  return *backend_;
}

void Connection::open(const QString& location, OpenMode mode) {
  close();
  // Before anything reads it: no password in any form, and none in what an error would show.
  if (addressCarriesPassword(location)) throw DbError(passwordInAddressMessage());
  if (isServerLocation(location)) {
    backend_ = openPostgres(location, mode == OpenMode::ReadOnly);
  } else {
    backend_ = openSqlite(location, mode);
  }
  path_ = location;
  reloadCatalog();
}

void Connection::close() {
  if (!backend_) return;
  translations_.clear();
  backend_.reset();
  txDepth_ = 0;
  onCommit_.clear();
}

DatabaseKind Connection::kind() const { return backend_ ? backend_->kind() : DatabaseKind::SQLite; }
bool Connection::isServer() const { return kind() == DatabaseKind::PostgreSQL; }

QString Connection::connectionString() const { return backend_ ? backend_->connectionString() : QString(); }

QString Connection::lastErrorText() const { return backend_ ? backend_->lastErrorText() : QString(); }

// Transactions nest through savepoints, so a routine that needs "all or nothing" can open one
// whether or not its caller already has.
void Connection::beginTrans() {
  ConnectionBackend& b = live();
  if (txDepth_ == 0) {
    b.beginTransaction();
  } else {
    b.executeScript(QStringLiteral("savepoint q%1").arg(txDepth_));
  }
  ++txDepth_;
  onCommit_.emplace_back();
}

void Connection::commitTrans() {
  if (txDepth_ == 0) throw DbError(QStringLiteral("没有打开的事务"));
  --txDepth_;
  // Taken before the statement: when the commit fails, the work is dropped, not run.
  std::vector<std::function<void()>> done = std::move(onCommit_.back());
  onCommit_.pop_back();
  if (txDepth_ == 0) {
    live().executeScript(QStringLiteral("commit"));
  } else {
    live().executeScript(QStringLiteral("release q%1").arg(txDepth_));
  }
  if (onCommit_.empty()) {
    for (auto& work : done) work();
  } else {
    // A released savepoint still depends on its parent: the work waits for that.
    auto& parent = onCommit_.back();
    for (auto& work : done) parent.push_back(std::move(work));
  }
}

void Connection::whenCommitted(std::function<void()> work) {
  if (onCommit_.empty()) {
    work();
  } else {
    onCommit_.back().push_back(std::move(work));
  }
}

void Connection::rollbackTrans() {
  if (txDepth_ == 0) {
    // A commit that failed (a busy database) leaves the database's transaction open.
    if (backend_ && backend_->inTransaction()) backend_->executeScript(QStringLiteral("rollback"));
    return;
  }
  --txDepth_;
  if (!onCommit_.empty()) onCommit_.pop_back();
  if (txDepth_ == 0) {
    if (live().inTransaction()) live().executeScript(QStringLiteral("rollback"));
  } else {
    live().executeScript(QStringLiteral("rollback to savepoint q%1").arg(txDepth_));
    live().executeScript(QStringLiteral("release savepoint q%1").arg(txDepth_));
  }
}

void Connection::holdLockUntilCommit(const QString& lockName) {
  if (txDepth_ == 0) throw DbError(QStringLiteral("没有打开的事务"));
  if (!isServer()) return;
  Statement st(live().prepare("select pg_advisory_xact_lock(hashtext(?))"));
  st.bindText(1, lockName);
  while (st.step()) {}
}

bool Connection::inTransaction() const { return backend_ && backend_->inTransaction(); }

// Scripts are written in the embedded database's style (schema.sql, the demo, fixtures): the
// file takes them as they stand, the server gets each statement rewritten by the dialect layer.
// Text in the server's own dialect goes to backend()->executeScript.
void Connection::executeScript(const QString& script) {
  ConnectionBackend& b = live();
  if (!isServer()) {
    b.executeScript(script);
    return;
  }
  for (const std::string& statement : schemaStatements(script, SqlDialect::PostgreSQL))
    b.executeScript(QString::fromStdString(statement));
  translations_.clear();
}

const TranslatedStatement& Connection::translate(const QString& legacySql) {
  auto it = translations_.constFind(legacySql);
  if (it != translations_.constEnd()) return *it.value();
  if (translations_.size() >= kTranslationCacheLimit) translations_.clear();
  QByteArray utf8 = legacySql.toUtf8();
  auto t = std::make_shared<TranslatedStatement>(
      translateSql(std::string_view(utf8.constData(), size_t(utf8.size())), catalog_.get(), dialect()));
  translations_.insert(legacySql, t);
  return *t;
}

ProcedureCatalog& Connection::procedures() { return *catalog_; }

void Connection::reloadCatalog() {
  translations_.clear();
  if (backend_) catalog_->load(*this);
}

SqlDialect Connection::dialect() const { return isServer() ? SqlDialect::PostgreSQL : SqlDialect::SQLite; }

// The program's own fixed statements (counters, write-back, the catalogue) are written as the
// embedded database reads them; the server gets them through the dialect layer, and text
// that layer does not take (the server's own syntax) as it stands.
Statement Connection::prepareNative(const std::string& sql) {
  ConnectionBackend& b = live();
  if (b.kind() != DatabaseKind::PostgreSQL) return Statement(b.prepare(sql));
  TranslatedStatement t;
  try {
    t = translateSql(sql, catalog_.get(), SqlDialect::PostgreSQL, SqlSource::Native);
  } catch (const DbError&) {
    return Statement(b.prepare(sql));
  }
  if (t.kind != TranslatedStatement::Kind::Plain) return Statement(b.prepare(sql));
  return Statement(b.prepare(t.sql, &t.paramNames));
}

Statement Connection::prepareTranslated(const TranslatedStatement& t) {
  ConnectionBackend& b = live();
  return Statement(b.prepare(t.sql, b.kind() == DatabaseKind::PostgreSQL ? &t.paramNames : nullptr));
}

Statement Connection::prepare(const QString& legacySql) {
  const TranslatedStatement& t = translate(legacySql);
  if (t.kind != TranslatedStatement::Kind::Plain)
    throw DbError(QStringLiteral("这条语句不能预先编译: %1").arg(legacySql));
  return prepareTranslated(t);
}

namespace {
// Evaluates the argument expressions of an exec with the statement's parameters bound.
QVariantList evaluateArgs(Connection& c, const std::vector<std::string>& exprs, const Params& params) {
  QVariantList out;
  if (exprs.empty()) return out;
  std::string sql = "select ";
  for (size_t i = 0; i < exprs.size(); ++i) {
    if (i) sql += ", ";
    sql += exprs[i];
  }
  Statement st = c.prepareNative(sql);
  st.bind(params);
  RecordSet rs;
  st.loadInto(rs);
  for (int i = 0; i < rs.fieldCount(); ++i) {
    const Cell& cell = rs.cell(0, i);
    out << (cell.isNull() ? QVariant() : cellToVariant(cell));
  }
  return out;
}

QVariantMap execArguments(Connection& c, const TranslatedStatement& t, const ProcedureDef& proc,
                          const Params& params) {
  QVariantMap args;
  QVariantList positional = evaluateArgs(c, t.args, params);
  int k = 0;
  for (const ProcedureParam& p : proc.params) {
    if (p.name.compare(QLatin1String("@RETURN_VALUE"), Qt::CaseInsensitive) == 0) continue;
    if (k >= positional.size()) break;
    args.insert(p.name.toLower(), positional[k++]);
  }
  if (k < positional.size()) throw DbError(QStringLiteral("过程 %1 的参数太多").arg(proc.name));
  for (const auto& [name, expr] : t.namedArgs) {
    QVariantList v = evaluateArgs(c, {expr}, params);
    QString key = name.startsWith(u'@') ? name.toLower() : u'@' + name.toLower();
    args.insert(key, v.value(0));
  }
  return args;
}

bool changesSchema(const std::string& sql) {
  const char* s = sql.c_str();
  while (*s == ' ' || *s == '\n' || *s == '\t' || *s == '\r') ++s;
  return strncasecmp(s, "create", 6) == 0 || strncasecmp(s, "drop", 4) == 0 || strncasecmp(s, "alter", 5) == 0;
}
}  // namespace

int Connection::execute(const QString& legacySql, const Params& params) {
  const TranslatedStatement& t = translate(legacySql);
  switch (t.kind) {
    case TranslatedStatement::Kind::Exec: {
      const ProcedureDef* proc = catalog_->findProcedure(t.procedure);
      if (!proc) throw DbError(QStringLiteral("找不到存储过程: %1").arg(t.procedure));
      runProcedure(*this, *proc, execArguments(*this, t, *proc, params), nullptr);
      return 0;
    }
    case TranslatedStatement::Kind::SelectInto:
      runSelectInto(t, params);
      return live().changes();
    case TranslatedStatement::Kind::Plain:
      break;
  }
  // Copied: a schema change below clears the cache that holds t.
  const std::string sql = t.sql;
  const std::vector<std::string> after = t.after;
  Statement st = prepareTranslated(t);
  st.bind(params);
  while (st.step()) {
  }
  int changed = live().changes();
  for (const std::string& more : after) live().executeScript(QString::fromStdString(more));
  // A schema change may add or drop catalogue rows' tables; keep translations honest.
  if (!st.readOnly() && sql.size() > 6 && changesSchema(sql)) translations_.clear();
  return changed;
}

void Connection::openInto(const QString& legacySql, const Params& params, RecordSet& target) {
  const TranslatedStatement& t = translate(legacySql);
  switch (t.kind) {
    case TranslatedStatement::Kind::Exec: {
      const ProcedureDef* proc = catalog_->findProcedure(t.procedure);
      if (!proc) throw DbError(QStringLiteral("找不到存储过程: %1").arg(t.procedure));
      runProcedure(*this, *proc, execArguments(*this, t, *proc, params), &target);
      return;
    }
    case TranslatedStatement::Kind::SelectInto: {
      runSelectInto(t, params);
      Statement none = prepareNative("select 0 as rows_affected where 1=0");
      none.loadInto(target);
      return;
    }
    case TranslatedStatement::Kind::Plain:
      break;
  }
  Statement st = prepareTranslated(t);
  st.bind(params);
  st.loadInto(target);
}

QVariant Connection::scalar(const QString& legacySql, const Params& params) {
  RecordSet rs;
  openInto(legacySql, params, rs);
  if (rs.isEmpty() || rs.fieldCount() == 0) return QVariant();
  const Cell& c = rs.cell(0, 0);
  return c.isNull() ? QVariant() : cellToVariant(c, rs.fieldDef(0).type);
}

// `select … into T`: the new table keeps the declared types of plain columns and takes the
// type of the values for computed ones, so numbers written there read back as numbers.
void Connection::runSelectInto(const TranslatedStatement& t, const Params& params) {
  if (isServer()) {
    // The server makes the table from the select itself, types and all.
    TranslatedStatement create = t;
    create.sql = createTableAs(t);
    Statement st = prepareTranslated(create);
    st.bind(params);
    while (st.step()) {
    }
    translations_.clear();
    return;
  }
  Statement st = prepareTranslated(t);
  st.bind(params);
  RecordSet rows;
  st.loadInto(rows);
  QStringList cols;
  for (int i = 0; i < rows.fieldCount(); ++i) {
    const FieldDef& f = rows.fieldDef(i);
    cols << quoteIdentifier(f.name) + u' ' + live().newColumnType(f);
  }
  const QString table = QString::fromStdString(t.target);
  const QString qtable = table.startsWith(u'[') || table.startsWith(u'"') ? table : quoteIdentifier(table);
  beginTrans();
  try {
    executeScript(QStringLiteral("create table %1 (%2)").arg(qtable, cols.join(QStringLiteral(", "))));
    QStringList marks;
    for (int i = 0; i < rows.fieldCount(); ++i) marks << QStringLiteral("?%1").arg(i + 1);
    Statement ins = prepareNative(
        QStringLiteral("insert into %1 values (%2)").arg(qtable, marks.join(u',')).toStdString());
    for (int r = 0; r < rows.recordCount(); ++r) {
      ins.reset();
      for (int i = 0; i < rows.fieldCount(); ++i) {
        const Cell& c = rows.cell(r, i);
        switch (c.kind) {
          case Cell::Null: ins.bindNull(i + 1); break;
          case Cell::Int: ins.bindInt64(i + 1, c.i); break;
          case Cell::Real: ins.bindDouble(i + 1, c.d); break;
          case Cell::Text: ins.bindText(i + 1, std::string_view(c.s, c.len)); break;
        }
      }
      while (ins.step()) {
      }
    }
    commitTrans();
  } catch (...) {
    rollbackTrans();
    throw;
  }
  translations_.clear();
}

int64_t Connection::lastInsertRowId() const { return backend_ ? backend_->lastInsertRowId() : 0; }
int Connection::changes() const { return backend_ ? backend_->changes() : 0; }
int64_t Connection::totalChanges() const { return backend_ ? backend_->totalChanges() : 0; }
bool Connection::tableExists(const QString& name) { return live().tableExists(name); }
bool Connection::isView(const QString& name) { return live().isView(name); }
void Connection::setProgressHandler(std::function<void()> keepAlive) {
  if (backend_) backend_->setProgressHandler(std::move(keepAlive));
}

}  // namespace quorin
