/*
 * Runs one numbered statement on the server through libpq. Each bind call goes through slot, which
 * stores the parameter's text, type OID, null flag and format. run and queue build libpq's
 * argument arrays from these slots. run keeps the whole result; step and the column readers read
 * row_ of it in place, and loadInto copies a result into a RecordSet in one pass. Each path that
 * uses the connection first settles any pipelined runs of the shared PgSession. The session also
 * holds the counter for prepared names, the row counts and the origin cache.
 */
#include "platform/db/postgres/pg_statement.h"

#include "platform/db/datasets/record_set_loader.h"
#include "platform/db/postgres/pg_pipeline.h"
#include "platform/db/postgres/pg_type_oids.h"

#include <charconv>
#include <limits>
#include <cmath>
#include <strings.h>
#include <cstring>
#include <exception>

namespace quorin {

namespace {
using namespace pg_oid;

// Groups the type OIDs by how their text is parsed; any OID not listed reads as text.
ValueType valueTypeOf(Oid type) {
  switch (type) {
    case 16: case 20: case 21: case 23: case 26: return ValueType::Integer;
    case 700: case 701: case 1700: return ValueType::Float;
    case 17: return ValueType::Blob;
    default: return ValueType::Text;
  }
}

int64_t parseInteger(const char* p, size_t len, Oid type) {
  // The server writes booleans as 't' or 'f', so 't' gives 1 and anything else gives 0.
  if (type == kBool) return len > 0 && p[0] == 't' ? 1 : 0;
  int64_t v = 0;
  // On a parse failure v stays 0.
  std::from_chars(p, p + len, v);
  return v;
}

double parseReal(const char* p, size_t len) {
  double v = 0;
  // When parsing fails, a leading "I" or "-I" reads as an infinity and a leading "N" as NaN; any
  // other failure leaves 0.
  if (std::from_chars(p, p + len, v).ec != std::errc()) {
    if (len && (p[0] == 'I' || (p[0] == '-' && len > 1 && p[1] == 'I')))
      v = p[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    else if (len && p[0] == 'N')
      v = std::nan("");
  }
  return v;
}
}  // namespace

// Every parameter starts null, untyped (0) and in text format; the count comes from the names
// numberParameters recorded.
PgStatement::PgStatement(std::shared_ptr<PgSession> session, NumberedStatement text)
    : session_(std::move(session)), s_(*session_), text_(std::move(text)) {
  const size_t n = text_.names.size();
  values_.resize(n);
  types_.assign(n, 0);
  nulls_.assign(n, 1);
  formats_.assign(n, 0);
}

PgStatement::~PgStatement() {
  // Reads all runs the session has queued, not just this statement's, so the connection leaves
  // pipeline mode before the deallocate.
  if (queued_ > 0 && s_.queued > 0 && s_.conn) {
    // Dropped with runs queued: their results are read, so the connection leaves pipeline
    // mode; a failure nobody is already handling is reported by the connection's next use.
    std::optional<DbError> failure = pgReadQueued(s_);
    // A failure is kept only when no exception is unwinding and none is already waiting, so an
    // earlier unreported failure wins.
    if (failure && std::uncaught_exceptions() == 0 && !s_.unreported) s_.unreported = std::move(failure);
  }
  // Deallocation is skipped on a failed transaction, which the server would reject; its result is
  // discarded.
  if (!name_.empty() && s_.conn && s_.queued == 0 && PQstatus(s_.conn) == CONNECTION_OK &&
      PQtransactionStatus(s_.conn) != PQTRANS_INERROR) {
    PgResult r(PQexec(s_.conn, ("deallocate " + name_).c_str()));
  }
}

void PgStatement::slot(int i, std::string value, Oid type, bool null, bool binary) {
  // Parameter numbers are 1-based, matching the $n markers.
  if (i < 1 || size_t(i) > values_.size()) throw DbError(QStringLiteral("参数序号 %1 超出范围").arg(i));
  values_[size_t(i - 1)] = std::move(value);
  types_[size_t(i - 1)] = type;
  nulls_[size_t(i - 1)] = null ? 1 : 0;
  formats_[size_t(i - 1)] = binary ? 1 : 0;
}

void PgStatement::bindNull(int i) { slot(i, {}, 0, true); }
// Whole numbers go typed as the server types the same number written as a literal: integer
// when it fits, else bigint. Integer widens to whatever a function or column wants, and next
// to a text-or-number overload ("+" is qplus) it is a number, not a text. Reals go typed, or
// "2.5" would be read as the integer the other operand of "*" suggests.
void PgStatement::bindInt64(int i, int64_t v) {
  // 2147483647 goes as int4; 2147483648 does not fit and goes as int8.
  const bool fits = v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
  slot(i, std::to_string(v), fits ? kInt4 : kInt8, false);
}
void PgStatement::bindDouble(int i, double v) {
  char buf[32];
  // to_chars writes the shortest text that reads back as the same double, which fits in 32 bytes.
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  slot(i, std::string(buf, r.ptr), kFloat8, false);
}
// Texts go untyped: the server reads them as whatever the place needs (a date, a number).
void PgStatement::bindText(int i, std::string_view utf8) { slot(i, std::string(utf8), 0, false); }
void PgStatement::bindBlob(int i, const QByteArray& bytes) {
  // Blobs go in binary format as bytea, so their bytes are sent unescaped with an explicit length.
  slot(i, std::string(bytes.constData(), size_t(bytes.size())), kBytea, false, true);
}

void PgStatement::reset() {
  // Pending queued runs are read first, so their failure is thrown here. Bindings are kept.
  if (queued_ > 0) flushQueued();
  result_ = PgResult();
  ran_ = false;
  row_ = -1;
}

void PgStatement::clearBindings() {
  for (size_t i = 0; i < values_.size(); ++i) {
    values_[i].clear();
    types_[i] = 0;
    nulls_[i] = 1;
    formats_[i] = 0;
  }
}

// Pointers into values_, so they hold only while the bindings are unchanged; null parameters get
// nullptr.
PgStatement::Arguments PgStatement::arguments() const {
  const size_t n = values_.size();
  Arguments a;
  a.values.resize(n);
  a.lengths.resize(n);
  for (size_t i = 0; i < n; ++i) {
    a.values[i] = nulls_[i] ? nullptr : values_[i].c_str();
    a.lengths[i] = int(values_[i].size());
  }
  return a;
}

void PgStatement::prepareOnServer() {
  // Names come from the session counter ("q1", "q2", …), so they are unique on the connection. The
  // parameter types are fixed at this point, so preparedTypes_ records them.
  std::string name = "q" + std::to_string(++s_.nextStatement);
  PgResult prep(PQprepare(s_.conn, name.c_str(), text_.sql.c_str(), int(types_.size()), types_.data()));
  checkPgResult(s_, prep.r);
  name_ = std::move(name);
  preparedTypes_ = types_;
}

void PgStatement::run() {
  if (!s_.conn) throw DbError(QStringLiteral("数据库没有连接"));
  // Cleared because pgSettle reads every queued run, this statement's included.
  queued_ = 0;
  pgSettle(s_);
  const int n = int(values_.size());
  const Arguments a = arguments();
  ++runs_;
  // The second run prepares it: a statement run once costs one round trip, one run often
  // is planned once.
  if (name_.empty() && runs_ == 2) prepareOnServer();
  PGresult* res;
  // If a binding's type changed since preparing (int4 then int8), the text is sent with the new
  // types instead.
  if (!name_.empty() && preparedTypes_ == types_) {
    res = PQexecPrepared(s_.conn, name_.c_str(), n, a.values.data(), a.lengths.data(), formats_.data(), 0);
  } else {
    res = PQexecParams(s_.conn, text_.sql.c_str(), n, types_.data(), a.values.data(), a.lengths.data(),
                       formats_.data(), 0);
  }
  // The result is kept before the check, so a failed one is still freed; on a throw ran_ stays
  // false, and the next step runs again.
  result_ = PgResult(res);
  checkPgResult(s_, res);
  ran_ = true;
  row_ = -1;
}

void PgStatement::queue() {
  if (!s_.conn) throw DbError(QStringLiteral("数据库没有连接"));
  // A failure left by a dropped statement is thrown before anything more is queued.
  if (s_.unreported) pgFlushQueued(s_);
  // Prepared before the pipeline starts, so every queued run sends only its values. A run
  // whose values are typed otherwise than the prepared ones sends its text.
  if (name_.empty() && s_.queued == 0) prepareOnServer();
  const Arguments a = arguments();
  ++runs_;
  pgQueueRun(s_, !name_.empty() && preparedTypes_ == types_ ? name_ : std::string(), text_.sql,
             int(values_.size()), types_.data(), a.values.data(), a.lengths.data(), formats_.data());
  ++queued_;
  // The count is session-wide: the 256th queued run from any statement syncs, reads every queued
  // result and throws the first failure.
  if (s_.queued >= kQueueChunk) flushQueued();
}

void PgStatement::flushQueued() {
  queued_ = 0;
  pgFlushQueued(s_);
}

// The first step runs the statement; a command without rows returns false at once.
bool PgStatement::step() {
  if (!ran_) run();
  if (PQresultStatus(result_.r) != PGRES_TUPLES_OK) return false;
  // row_ is pinned at the row count, so further steps keep returning false.
  if (row_ + 1 >= PQntuples(result_.r)) {
    row_ = PQntuples(result_.r);
    return false;
  }
  ++row_;
  return true;
}

int PgStatement::columnCount() const {
  if (result_.r) return PQnfields(result_.r);
  // Before a run, the columns come from preparing and describing the unnamed statement, and the
  // description is cached; once run, the result's columns are used.
  if (!described_.r) {
    if (!s_.conn) throw DbError(QStringLiteral("数据库没有连接"));
    pgSettle(s_);
    // Not run yet: the server describes it without running it.
    PgResult prep(PQprepare(s_.conn, "", text_.sql.c_str(), int(types_.size()), types_.data()));
    checkPgResult(s_, prep.r);
    described_ = PgResult(PQdescribePrepared(s_.conn, ""));
    checkPgResult(s_, described_.r);
  }
  return PQnfields(described_.r);
}

QString PgStatement::columnName(int i) const {
  const PGresult* r = result_.r ? result_.r : described_.r;
  return r ? QString::fromUtf8(PQfname(r, i)) : QString();
}

ValueType PgStatement::columnType(int i) const {
  // Reads as Null when there is no result or step has not yet moved onto a row.
  if (!result_.r || row_ < 0 || PQgetisnull(result_.r, row_, i)) return ValueType::Null;
  return valueTypeOf(PQftype(result_.r, i));
}

int64_t PgStatement::columnInt64(int i) const {
  if (columnType(i) == ValueType::Null) return 0;
  const char* p = PQgetvalue(result_.r, row_, i);
  const size_t len = size_t(PQgetlength(result_.r, row_, i));
  // A real read as an integer is truncated toward zero: "2.7" gives 2.
  if (valueTypeOf(PQftype(result_.r, i)) == ValueType::Float) return int64_t(parseReal(p, len));
  return parseInteger(p, len, PQftype(result_.r, i));
}

double PgStatement::columnDouble(int i) const {
  if (columnType(i) == ValueType::Null) return 0;
  const char* p = PQgetvalue(result_.r, row_, i);
  const size_t len = size_t(PQgetlength(result_.r, row_, i));
  if (valueTypeOf(PQftype(result_.r, i)) == ValueType::Integer) return double(parseInteger(p, len, PQftype(result_.r, i)));
  return parseReal(p, len);
}

std::string_view PgStatement::columnText(int i) const {
  if (columnType(i) == ValueType::Null) return {};
  // The view points into result_ and holds only until reset or the next run.
  return std::string_view(PQgetvalue(result_.r, row_, i), size_t(PQgetlength(result_.r, row_, i)));
}

bool PgStatement::readOnly() const {
  const char* s = text_.sql.c_str();
  while (*s == ' ' || *s == '\n' || *s == '\t' || *s == '\r' || *s == '(') ++s;
  return strncasecmp(s, "select", 6) == 0 || strncasecmp(s, "with", 4) == 0 || strncasecmp(s, "values", 6) == 0;
}

void PgStatement::loadInto(RecordSet& target) {
  // reset drops any earlier result and reads queued runs, so the load starts with a fresh run.
  reset();
  run();
  const PGresult* res = result_.r;
  const int n = PQnfields(res);
  std::vector<FieldDef> defs;
  defs.reserve(size_t(n));
  // Each column's OID and kind are worked out once, outside the row loop.
  std::vector<ValueType> kinds(static_cast<size_t>(n));
  std::vector<Oid> oids(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    defs.push_back(pgFieldDef(res, i));
    oids[size_t(i)] = PQftype(res, i);
    kinds[size_t(i)] = valueTypeOf(oids[size_t(i)]);
  }
  // Origins are resolved before begin, because begin takes ownership of defs.
  pgResolveOrigins(s_, res, defs);
  RecordSetLoader load(target);
  load.begin(std::move(defs));
  const int rows = PQntuples(res);
  load.reserve(size_t(rows));
  for (int r = 0; r < rows; ++r) {
    Cell* row = load.newRow();
    for (int i = 0; i < n; ++i) {
      // Null cells are skipped, leaving what newRow put there.
      if (PQgetisnull(res, r, i)) continue;
      const char* p = PQgetvalue(res, r, i);
      const size_t len = size_t(PQgetlength(res, r, i));
      switch (kinds[size_t(i)]) {
        case ValueType::Integer: row[i] = Cell::integer(parseInteger(p, len, oids[size_t(i)])); break;
        case ValueType::Float: row[i] = Cell::real(parseReal(p, len)); break;
        case ValueType::Blob: {
          size_t out = 0;
          // bytea arrives escaped in text format; the decoded copy is libpq memory, freed once
          // load.text has copied it.
          unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(p), &out);
          row[i] = load.text(reinterpret_cast<const char*>(bytes), out);
          PQfreemem(bytes);
          break;
        }
        default: row[i] = load.text(p, len);
      }
    }
  }
  // The result is dropped once copied, so the statement holds no rows after loading.
  reset();
  load.finish();
}

}  // namespace quorin
