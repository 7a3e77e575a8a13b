/*
 * Turns libpq results into the platform's errors, row counts and field definitions. pgError maps
 * the SQLSTATE to a reason and prefers the server's primary message. checkPgResult lets successful
 * statuses through and records written rows in the session. pgFieldDef maps a column's type OID to
 * a declared type. pgResolveOrigins then refines those definitions with the source table, the
 * source column and the catalog's declared type, caching them in the session's origins, so it must
 * run after pgFieldDef.
 */
#include "platform/db/postgres/pg_result.h"

#include "platform/db/postgres/pg_type_oids.h"

#include <cstdlib>
#include <set>
#include <string>

namespace quorin {

namespace {
using namespace pg_oid;

// Serialization failures and deadlocks get reasons of their own; states starting with "08" and the
// three listed 57P0 states count as a lost connection.
DbError::Reason reasonOf(const char* state) {
  if (!state) return DbError::Reason::Other;
  const std::string s(state);
  if (s == "40001") return DbError::Reason::SerializationFailure;
  if (s == "40P01") return DbError::Reason::Deadlock;
  if (s.rfind("08", 0) == 0 || s == "57P01" || s == "57P02" || s == "57P03") return DbError::Reason::ConnectionLost;
  return DbError::Reason::Other;
}
}  // namespace

DbError pgError(PgSession& s, PGresult* res) {
  const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
  const char* primary = res ? PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  // Without a result the connection's last message is used; trimmed drops surrounding whitespace
  // such as a trailing newline.
  QString text = QString::fromUtf8(primary ? primary : PQerrorMessage(s.conn)).trimmed();
  DbError::Reason reason = reasonOf(state);
  // A broken connection overrides the reason taken from the state, and the text is prefixed to say
  // the connection ended.
  if (PQstatus(s.conn) == CONNECTION_BAD) {
    reason = DbError::Reason::ConnectionLost;
    QString detail = text.isEmpty() ? QString::fromUtf8(PQerrorMessage(s.conn)).trimmed() : text;
    text = QStringLiteral("与数据库服务器的连接已断开: %1").arg(detail);
  }
  // The state is passed as an empty string when the result carried none.
  return DbError(text, reason, QString::fromLatin1(state ? state : ""));
}

void throwPgError(PgSession& s, PGresult* res) { throw pgError(s, res); }

void checkPgResult(PgSession& s, PGresult* res) {
  // A null result counts as fatal, so it reaches throwPgError, which reads the connection's
  // message.
  const ExecStatusType st = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
  if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_SINGLE_TUPLE || st == PGRES_EMPTY_QUERY) {
    // Only statements that write rows change the count (as on the embedded database, where
    // savepoints and reads leave it as it was); a select's count is of the rows it read.
    const char* n = PQcmdTuples(res);
    // PQcmdTuples is empty for commands without a row count. "UPDATE 3" sets changes to 3 and adds
    // 3 to totalChanges; "SELECT 5" leaves both as they were.
    if (n && *n && std::string(PQcmdStatus(res)).rfind("SELECT", 0) != 0) {
      s.changes = std::atoi(n);
      s.totalChanges += s.changes;
    }
    return;
  }
  throwPgError(s, res);
}

FieldDef pgFieldDef(const PGresult* res, int i) {
  FieldDef f;
  f.name = QString::fromUtf8(PQfname(res, i));
  const int mod = PQfmod(res, i);
  switch (PQftype(res, i)) {
    case kBool:
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
      f.declType = QStringLiteral("INTEGER");
      f.type = FieldType::Integer;
      break;
    case kFloat4:
    case kFloat8:
      f.declType = QStringLiteral("REAL");
      f.type = FieldType::Float;
      break;
    case kNumeric:
      f.declType = QStringLiteral("NUMERIC");
      f.type = FieldType::Float;
      break;
    // Date and time types, with or without a zone, all read as DATETIME.
    case kDate:
    case kTimestamp:
    case kTimestamptz:
    case kTime:
      f.declType = QStringLiteral("DATETIME");
      f.type = FieldType::DateTime;
      break;
    case kBytea:
      f.declType = QStringLiteral("BLOB");
      f.type = FieldType::Blob;
      break;
    case kVarchar:
    case kBpchar:
      // The type modifier of a sized text type includes a 4-byte header: varchar(20) reports 24,
      // giving size 20. An unsized column reports -1, giving 0.
      f.size = mod > 4 ? mod - 4 : 0;
      f.declType = f.size > 0 ? QStringLiteral("VARCHAR(%1)").arg(f.size) : QStringLiteral("VARCHAR");
      f.type = FieldType::Text;
      break;
    // Every other type, including unknown and user-defined ones, is text.
    default:
      f.declType = QStringLiteral("TEXT");
      f.type = FieldType::Text;
  }
  return f;
}

namespace {
// The size of a declared text type such as "varchar(20)"; 0 for anything else.
int declaredTextSize(const QString& declType) {
  // There must be a name before "(": for "varchar(20)" open is 7, and mid(8, 2) gives "20".
  const qsizetype open = declType.indexOf(u'(');
  if (open <= 0 || !declType.endsWith(u')')) return 0;
  bool ok = false;
  const int size = declType.mid(open + 1, declType.size() - open - 2).toInt(&ok);
  // A non-number such as "10,2" in "numeric(10,2)" fails toInt and gives 0.
  return ok && size > 0 ? size : 0;
}
}  // namespace

void pgResolveOrigins(PgSession& s, const PGresult* res, std::vector<FieldDef>& fields) {
  std::set<Oid> unknown;
  for (int i = 0; i < int(fields.size()); ++i) {
    const Oid table = PQftable(res, i);
    const int col = PQftablecol(res, i);
    // Only columns that come straight from a table (a valid table OID and a positive column
    // number) and are not cached yet are looked up; the set asks for each table once.
    if (table != InvalidOid && col > 0 && !s.origins.count({table, col})) unknown.insert(table);
  }
  if (!unknown.empty()) {
    // Builds an array literal such as "{101,205}" that the query casts to oid[].
    std::string list = "{";
    for (Oid t : unknown) {
      if (list.size() > 1) list += ',';
      list += std::to_string(t);
    }
    list += '}';
    const char* values[1] = {list.c_str()};
    // One query reads every live column of all these tables, so later results from the same tables
    // need no query.
    PgResult names(PQexecParams(s.conn,
                                "select a.attrelid, a.attnum, c.relname, a.attname, "
                                "format_type(a.atttypid, a.atttypmod), col_description(a.attrelid, a.attnum) "
                                "from pg_attribute a "
                                "join pg_class c on c.oid = a.attrelid "
                                "where a.attrelid = any($1::oid[]) and a.attnum > 0 and not a.attisdropped",
                                1, nullptr, values, nullptr, nullptr, 0));
    if (PQresultStatus(names.r) != PGRES_TUPLES_OK) throwPgError(s, names.r);
    for (int r = 0, n = PQntuples(names.r); r < n; ++r) {
      const Oid table = Oid(std::strtoul(PQgetvalue(names.r, r, 0), nullptr, 10));
      const int col = std::atoi(PQgetvalue(names.r, r, 1));
      QString declType = QString::fromUtf8(PQgetvalue(names.r, r, 4));
      // A citext column keeps the text type it was declared with as its comment.
      const QString comment = QString::fromUtf8(PQgetvalue(names.r, r, 5));
      // The comment replaces citext only when it parses as a sized text type; any other comment
      // leaves citext.
      if (declType == QLatin1String("citext") && declaredTextSize(comment) > 0) declType = comment;
      s.origins[{table, col}] = {QString::fromUtf8(PQgetvalue(names.r, r, 2)),
                                 QString::fromUtf8(PQgetvalue(names.r, r, 3)), declType};
    }
  }
  // Columns without a cached origin, such as computed ones, keep the definition pgFieldDef gave
  // them.
  for (int i = 0; i < int(fields.size()); ++i) {
    auto it = s.origins.find({PQftable(res, i), PQftablecol(res, i)});
    if (it == s.origins.end()) continue;
    FieldDef& f = fields[size_t(i)];
    f.originTable = it->second.table;
    f.originColumn = it->second.column;
    // Texts of a declared date type (a domain over a text type) read as dates, as the
    // embedded database's declared "datetime" columns do.
    const QByteArray decl = it->second.declType.toUtf8();
    // A text column whose declared type names a date type reads as DateTime.
    if (f.type == FieldType::Text && fieldTypeFromDecl(std::string_view(decl.constData(), size_t(decl.size()))) ==
                                         FieldType::DateTime)
      f.type = FieldType::DateTime;
    // The catalog's declared type, such as "character varying(20)", replaces the one derived from
    // the OID.
    if (!it->second.declType.isEmpty()) f.declType = it->second.declType;
    // Fills the size when the modifier gave none, so a citext column commented "varchar(40)" gets
    // size 40.
    if (f.type == FieldType::Text && f.size == 0) f.size = declaredTextSize(f.declType);
  }
}

}  // namespace quorin
