#include "platform/db/postgres/pg_connection.h"

#include "platform/db/database_address.h"
#include "platform/db/postgres/pg_parameters.h"
#include "platform/db/postgres/pg_pipeline.h"
#include "platform/db/postgres/pg_result.h"
#include "platform/db/postgres/pg_statement.h"
#include "platform/db/sql/schema_script.h"


namespace quorin {

namespace {
void ignoreNotice(void*, const char*) {}

class PgConnection : public ConnectionBackend {
 public:
  PgConnection(PGconn* conn, QString uri) : uri_(std::move(uri)) { s_.conn = conn; }
  // Statements still held elsewhere (a cache) outlive it and then say the database is closed.
  ~PgConnection() override {
    PQfinish(s_.conn);
    s_.conn = nullptr;
  }

  DatabaseKind kind() const override { return DatabaseKind::PostgreSQL; }
  QString connectionString() const override { return QStringLiteral("Provider=PostgreSQL;Data Source=%1").arg(uri_); }

  void executeScript(const QString& script) override {
    pgSettle(s_);
    PgResult r(PQexec(s_.conn, script.toUtf8().constData()));
    checkPgResult(s_, r.r);
  }

  std::unique_ptr<StatementBackend> prepare(const std::string& sql,
                                            const std::vector<std::string>* paramNames) override {
    if (PQstatus(s_.conn) != CONNECTION_OK) throwPgError(s_, nullptr);
    std::vector<std::string> parts = splitAtSemicolonsLenient(sql);
    if (parts.size() > 1) throw DbError(QStringLiteral("一次只能执行一条语句"));
    if (parts.empty()) throw DbError(QStringLiteral("语句是空的"));
    // Text whose parameters the dialect layer did not number is numbered here.
    if (!paramNames || paramNames->empty()) return std::make_unique<PgStatement>(session_, numberParameters(sql));
    NumberedStatement numbered{sql, {}};
    for (const std::string& name : *paramNames)
      numbered.names.push_back(name.empty() ? QString() : u':' + QString::fromStdString(name));
    return std::make_unique<PgStatement>(session_, std::move(numbered));
  }

  // A trigger's BEGIN … END stays one statement.
  std::vector<std::string> splitStatements(const std::string& body) override { return splitSqlScript(body); }

  void beginTransaction() override { executeScript(QStringLiteral("begin")); }
  bool inTransaction() const override {
    const PGTransactionStatusType t = PQtransactionStatus(s_.conn);
    return t == PQTRANS_INTRANS || t == PQTRANS_INERROR || t == PQTRANS_ACTIVE;
  }
  // The server has no row ids: tables number their rows through the counters.
  int64_t lastInsertRowId() const override { return 0; }
  int changes() const override { return s_.changes; }
  int64_t totalChanges() const override { return s_.totalChanges; }
  QString lastErrorText() const override { return QString::fromUtf8(PQerrorMessage(s_.conn)).trimmed(); }

  bool tableExists(const QString& name) override { return !relkindOf(name).isEmpty(); }
  bool isView(const QString& name) override {
    const QString k = relkindOf(name);
    return k == QLatin1String("v") || k == QLatin1String("m");
  }

  // libpq waits for the server in one call; there is nothing to call back from meanwhile.
  void setProgressHandler(std::function<void()>) override {}

  QString newColumnType(const FieldDef& f) const override {
    // Texts and dates stay case-insensitive, as every text column of the server schema is.
    switch (f.type) {
      case FieldType::Integer: return QStringLiteral("bigint");
      case FieldType::Float: return QStringLiteral("double precision");
      case FieldType::Blob: return QStringLiteral("bytea");
      default: return QStringLiteral("citext");
    }
  }

 private:
  // Statements of a text, tolerating text the tokenizer does not know (one statement then).
  static std::vector<std::string> splitAtSemicolonsLenient(const std::string& sql) {
    try {
      return splitAtSemicolons(sql);
    } catch (const DbError&) {
      return {sql};
    }
  }

  QString relkindOf(const QString& name) {
    QString bare = name.trimmed();
    if ((bare.startsWith(u'[') && bare.endsWith(u']')) || (bare.startsWith(u'"') && bare.endsWith(u'"')))
      bare = bare.mid(1, bare.size() - 2);
    const QByteArray n = bare.toUtf8();
    const char* values[1] = {n.constData()};
    pgSettle(s_);
    PgResult r(PQexecParams(s_.conn,
                            "select c.relkind from pg_class c join pg_namespace s on s.oid = c.relnamespace "
                            "where s.nspname = any(current_schemas(false)) and lower(c.relname) = lower($1) "
                            "and c.relkind in ('r','p','v','m','f') limit 1",
                            1, nullptr, values, nullptr, nullptr, 0));
    checkPgResult(s_, r.r);
    return PQntuples(r.r) > 0 ? QString::fromLatin1(PQgetvalue(r.r, 0, 0)) : QString();
  }

  std::shared_ptr<PgSession> session_ = std::make_shared<PgSession>();
  PgSession& s_ = *session_;
  QString uri_;
};
}  // namespace

std::unique_ptr<ConnectionBackend> openPostgres(const QString& address, bool readOnly) {
  const QString uri = normalizedServerUri(address);
  const QByteArray u = uri.toUtf8();
  char* err = nullptr;
  PQconninfoOption* opts = PQconninfoParse(u.constData(), &err);
  if (!opts) {
    // libpq quotes the address it could not read; a password in it is never shown.
    QString text = QString::fromUtf8(err ? err : "").trimmed();
    PQfreemem(err);
    throw DbError(QStringLiteral("数据库地址无效: %1").arg(addressCarriesPassword(uri) ? maskedAddress(uri) : text));
  }
  bool hasPassword = false;
  for (PQconninfoOption* o = opts; o->keyword; ++o)
    if (std::string(o->keyword) == "password" && o->val && *o->val) hasPassword = true;
  PQconninfoFree(opts);
  if (hasPassword) throw DbError(passwordInAddressMessage());

  PGconn* conn = PQconnectdb(u.constData());
  if (!conn) throw DbError(QStringLiteral("无法连接数据库服务器"));
  if (PQstatus(conn) != CONNECTION_OK) {
    QString text = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    PQfinish(conn);
    throw DbError(QStringLiteral("无法连接数据库服务器: %1").arg(text), DbError::Reason::ConnectionLost);
  }
  PQsetNoticeProcessor(conn, ignoreNotice, nullptr);
  auto backend = std::make_unique<PgConnection>(conn, uri);
  // Texts in UTF-8 and dates as ISO text, whatever the server's defaults: the program reads
  // and compares dates as "yyyy-mm-dd hh:mm:ss".
  backend->executeScript(QStringLiteral("set client_encoding to 'UTF8'; set datestyle to 'ISO, YMD'; "
                                        "set intervalstyle to 'sql_standard'"));
  if (readOnly) backend->executeScript(QStringLiteral("set default_transaction_read_only to on"));
  return backend;
}

}  // namespace quorin
