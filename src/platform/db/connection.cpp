#include "platform/db/connection.h"

#include "platform/db/db_error.h"
#include "platform/db/sql/legacy_functions.h"
#include "platform/db/procedure_catalog.h"
#include "platform/db/datasets/record_set.h"
#include "platform/db/stored_procedure.h"

#include <QFileInfo>
#include <strings.h>
#include <sqlite3.h>

namespace quorin {

namespace {
constexpr int kBusyTimeoutMs = 30000;   // other users may hold the file for a moment
constexpr int kTranslationCacheLimit = 4096;

void bindValue(sqlite3_stmt* st, int i, const QVariant& v) {
  if (!v.isValid() || v.isNull()) {
    sqlite3_bind_null(st, i);
    return;
  }
  switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
      sqlite3_bind_int64(st, i, v.toLongLong());
      return;
    case QMetaType::Double:
    case QMetaType::Float:
      sqlite3_bind_double(st, i, v.toDouble());
      return;
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
      QByteArray b = isoDateTime(v.toDateTime()).toUtf8();
      sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
      return;
    }
    case QMetaType::QByteArray: {
      QByteArray b = v.toByteArray();
      sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
      return;
    }
    default: {
      QByteArray b = v.toString().toUtf8();
      sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
  }
}

QString quoteIdentifier(const QString& name) {
  QString n = name;
  n.replace(u'"', QStringLiteral("\"\""));
  return u'"' + n + u'"';
}
}  // namespace

// ----- Statement -----

Statement& Statement::operator=(Statement&& o) noexcept {
  if (this != &o) {
    if (st_) sqlite3_finalize(st_);
    db_ = o.db_;
    st_ = o.st_;
    o.st_ = nullptr;
  }
  return *this;
}

Statement::~Statement() {
  if (st_) sqlite3_finalize(st_);
}

void Statement::bind(const Params& params) {
  int n = sqlite3_bind_parameter_count(st_);
  for (int i = 1; i <= n; ++i) {
    const char* raw = sqlite3_bind_parameter_name(st_, i);
    if (!raw) continue;
    QString name = QString::fromUtf8(raw + 1);  // without ":" / "@" / "$"
    auto it = params.constFind(name);
    if (it == params.constEnd()) {
      for (auto j = params.constBegin(); j != params.constEnd(); ++j)
        if (j.key().compare(name, Qt::CaseInsensitive) == 0) { it = j; break; }
    }
    if (it == params.constEnd()) throw DbError(QStringLiteral("参数 %1 没有值").arg(QString::fromUtf8(raw)));
    bindValue(st_, i, it.value());
  }
}

bool Statement::step() {
  int rc = sqlite3_step(st_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw DbError(QString::fromUtf8(sqlite3_errmsg(db_)));
}

int Statement::columnCount() const { return sqlite3_column_count(st_); }

// ----- Connection -----

Connection::Connection() : catalog_(std::make_unique<ProcedureCatalog>()) {}

Connection::~Connection() { close(); }

void Connection::open(const QString& path, OpenMode mode) {
  close();
  if (mode != OpenMode::Create && path != QLatin1String(":memory:")) {
    QFileInfo fi(path);
    if (!fi.exists()) throw DbError(QStringLiteral("数据库文件不存在: %1").arg(path));
    if (!fi.isReadable()) throw DbError(QStringLiteral("数据库文件不能读取: %1").arg(path));
  }
  int flags = mode == OpenMode::ReadOnly ? SQLITE_OPEN_READONLY
              : mode == OpenMode::Create ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                                         : SQLITE_OPEN_READWRITE;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("无法打开数据库");
    sqlite3_close(db);
    throw DbError(QStringLiteral("%1: %2").arg(text, path));
  }
  db_ = db;
  path_ = path;
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  sqlite3_extended_result_codes(db_, 0);
  registerLegacyFunctions(db_);
  // Reading the schema proves the file is a database (a text file opens "successfully").
  char* err = nullptr;
  rc = sqlite3_exec(db_, "select count(*) from sqlite_master", nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    QString text = QString::fromUtf8(err ? err : sqlite3_errmsg(db_));
    sqlite3_free(err);
    close();
    throw DbError(QStringLiteral("%1: %2").arg(text, path));
  }
  // Write-ahead logging: readers never wait for a writer, and a commit costs one sync of the
  // log instead of two of the database.
  if (mode != OpenMode::ReadOnly && path != QLatin1String(":memory:")) {
    executeScript(QStringLiteral("pragma journal_mode=wal; pragma synchronous=normal"));
  }
  reloadCatalog();
}

void Connection::close() {
  if (!db_) return;
  translations_.clear();
  sqlite3_close_v2(db_);
  db_ = nullptr;
  txDepth_ = 0;
  onCommit_.clear();
}

QString Connection::connectionString() const {
  return QStringLiteral("Provider=SQLite;Data Source=%1").arg(path_);
}

void Connection::check(int rc, const char* what) const {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    throw DbError(QString::fromUtf8(sqlite3_errmsg(db_)));
  }
}

QString Connection::lastErrorText() const {
  return db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString();
}

// Transactions nest through savepoints, so a routine that needs "all or nothing" can open one
// whether or not its caller already has.
void Connection::beginTrans() {
  if (!db_) throw DbError(QStringLiteral("数据库没有连接"));
  if (txDepth_ == 0) {
    executeScript(QStringLiteral("begin immediate"));
  } else {
    executeScript(QStringLiteral("savepoint q%1").arg(txDepth_));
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
    executeScript(QStringLiteral("commit"));
  } else {
    executeScript(QStringLiteral("release q%1").arg(txDepth_));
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
    // A commit that failed (a busy database) leaves SQLite's transaction open.
    if (db_ && !sqlite3_get_autocommit(db_)) executeScript(QStringLiteral("rollback"));
    return;
  }
  --txDepth_;
  if (!onCommit_.empty()) onCommit_.pop_back();
  if (txDepth_ == 0) {
    if (!sqlite3_get_autocommit(db_)) executeScript(QStringLiteral("rollback"));
  } else {
    executeScript(QStringLiteral("rollback to q%1").arg(txDepth_));
    executeScript(QStringLiteral("release q%1").arg(txDepth_));
  }
}

bool Connection::inTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

void Connection::executeScript(const QString& script) {
  if (!db_) throw DbError(QStringLiteral("数据库没有连接"));
  char* err = nullptr;
  int rc = sqlite3_exec(db_, script.toUtf8().constData(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    QString text = QString::fromUtf8(err ? err : sqlite3_errmsg(db_));
    sqlite3_free(err);
    throw DbError(text);
  }
}

const TranslatedStatement& Connection::translate(const QString& legacySql) {
  auto it = translations_.constFind(legacySql);
  if (it != translations_.constEnd()) return *it.value();
  if (translations_.size() >= kTranslationCacheLimit) translations_.clear();
  QByteArray utf8 = legacySql.toUtf8();
  auto t = std::make_shared<TranslatedStatement>(
      translateSql(std::string_view(utf8.constData(), size_t(utf8.size())), catalog_.get()));
  translations_.insert(legacySql, t);
  return *t;
}

ProcedureCatalog& Connection::procedures() { return *catalog_; }

void Connection::reloadCatalog() {
  translations_.clear();
  if (db_) catalog_->load(db_);
}

Statement Connection::prepareNative(const std::string& sql) {
  if (!db_) throw DbError(QStringLiteral("数据库没有连接"));
  sqlite3_stmt* st = nullptr;
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v2(db_, sql.c_str(), int(sql.size()), &st, &tail);
  if (rc != SQLITE_OK) throw DbError(QString::fromUtf8(sqlite3_errmsg(db_)));
  Statement out(db_, st);
  // One statement per call: a second one after the first is refused, never run.
  for (const char* p = tail; p && *p; ++p) {
    if (*p == ';' || *p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') continue;
    throw DbError(QStringLiteral("一次只能执行一条语句"));
  }
  if (!st) throw DbError(QStringLiteral("语句是空的"));
  return out;
}

Statement Connection::prepare(const QString& legacySql) {
  const TranslatedStatement& t = translate(legacySql);
  if (t.kind != TranslatedStatement::Kind::Plain)
    throw DbError(QStringLiteral("这条语句不能预先编译: %1").arg(legacySql));
  return prepareNative(t.sql);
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
  rs.loadFromStatement(st.handle());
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
      return sqlite3_changes(db_);
    case TranslatedStatement::Kind::Plain:
      break;
  }
  Statement st = prepareNative(t.sql);
  st.bind(params);
  while (st.step()) {
  }
  int changed = sqlite3_changes(db_);
  // A schema change may add or drop catalogue rows' tables; keep translations honest.
  if (sqlite3_stmt_readonly(st.handle()) == 0 && t.sql.size() > 6) {
    const char* s = t.sql.c_str();
    while (*s == ' ' || *s == '\n' || *s == '\t' || *s == '\r') ++s;
    if (strncasecmp(s, "create", 6) == 0 || strncasecmp(s, "drop", 4) == 0 || strncasecmp(s, "alter", 5) == 0)
      translations_.clear();
  }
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
    case TranslatedStatement::Kind::SelectInto:
      runSelectInto(t, params);
      target.loadFromStatement(prepareNative("select 0 as rows_affected where 0").handle());
      return;
    case TranslatedStatement::Kind::Plain:
      break;
  }
  Statement st = prepareNative(t.sql);
  st.bind(params);
  target.loadFromStatement(st.handle());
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
  Statement st = prepareNative(t.sql);
  st.bind(params);
  RecordSet rows;
  rows.loadFromStatement(st.handle());
  QStringList cols;
  for (int i = 0; i < rows.fieldCount(); ++i) {
    const FieldDef& f = rows.fieldDef(i);
    QString decl = f.declType;
    if (decl.isEmpty()) {
      switch (f.type) {
        case FieldType::Integer: decl = QStringLiteral("INTEGER"); break;
        case FieldType::Float: decl = QStringLiteral("REAL"); break;
        case FieldType::Blob: decl = QStringLiteral("BLOB"); break;
        default: decl = QStringLiteral("TEXT"); break;
      }
    }
    if (f.type == FieldType::Text || f.type == FieldType::DateTime) decl += QStringLiteral(" COLLATE NOCASE");
    cols << quoteIdentifier(f.name) + u' ' + decl;
  }
  QString table = QString::fromStdString(t.target);
  QString qtable = table.startsWith(u'[') || table.startsWith(u'"') ? table : quoteIdentifier(table);
  beginTrans();
  try {
    executeScript(QStringLiteral("create table %1 (%2)").arg(qtable, cols.join(QStringLiteral(", "))));
    QStringList marks;
    for (int i = 0; i < rows.fieldCount(); ++i) marks << QStringLiteral("?");
    Statement ins = prepareNative(
        QStringLiteral("insert into %1 values (%2)").arg(qtable, marks.join(u',')).toStdString());
    for (int r = 0; r < rows.recordCount(); ++r) {
      sqlite3_reset(ins.handle());
      for (int i = 0; i < rows.fieldCount(); ++i) {
        const Cell& c = rows.cell(r, i);
        switch (c.kind) {
          case Cell::Null: sqlite3_bind_null(ins.handle(), i + 1); break;
          case Cell::Int: sqlite3_bind_int64(ins.handle(), i + 1, c.i); break;
          case Cell::Real: sqlite3_bind_double(ins.handle(), i + 1, c.d); break;
          case Cell::Text: sqlite3_bind_text(ins.handle(), i + 1, c.s, int(c.len), SQLITE_STATIC); break;
        }
      }
      ins.step();
    }
    commitTrans();
  } catch (...) {
    rollbackTrans();
    throw;
  }
  translations_.clear();
}

int64_t Connection::lastInsertRowId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }
int Connection::changes() const { return db_ ? sqlite3_changes(db_) : 0; }

}  // namespace quorin
