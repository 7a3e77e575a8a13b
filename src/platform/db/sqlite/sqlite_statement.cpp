/*
 * Wraps one prepared SQLite statement: binding, stepping, reading columns, and loading a whole
 * result into a RecordSet. Each step goes through stepOnce, which brackets sqlite3_step with the
 * lock wait's starting and finished when one is attached. Each failure becomes a DbError through
 * sqliteError, where a busy result carries the lock wait's own wording. The handle is finalized on
 * destruction.
 */
#include "platform/db/sqlite/sqlite_statement.h"

#include "platform/db/datasets/record_set_loader.h"
#include "platform/db/db_error.h"
#include "platform/db/sqlite/sqlite_lock_wait.h"

#include <sqlite3.h>

namespace quorin {

DbError sqliteError(sqlite3* db, const SqliteLockWait* wait) {
  const int code = sqlite3_errcode(db) & 0xff;
  // Without a lock wait, a busy result is reported as a timeout.
  if (code == SQLITE_BUSY) return wait ? wait->busyError() : DbError(lockWaitTimedOutText(), DbError::Reason::Busy);
  return DbError(QString::fromUtf8(sqlite3_errmsg(db)),
                 code == SQLITE_LOCKED ? DbError::Reason::Busy : DbError::Reason::Other);
}

void throwSqliteError(sqlite3* db, const SqliteLockWait* wait) { throw sqliteError(db, wait); }

SqliteStatement::~SqliteStatement() {
  if (st_) sqlite3_finalize(st_);
}

void SqliteStatement::fail() const { throwSqliteError(db_, wait_.get()); }

int SqliteStatement::stepOnce() {
  if (!wait_) return sqlite3_step(st_);
  wait_->starting();
  const int rc = sqlite3_step(st_);
  // Must follow every step, so a wait the observer was told of is ended.
  wait_->finished();
  return rc;
}

int SqliteStatement::parameterCount() const { return sqlite3_bind_parameter_count(st_); }

QString SqliteStatement::parameterName(int i) const {
  const char* raw = sqlite3_bind_parameter_name(st_, i);
  // "?NNN" is positional: it has no name to bind by.
  if (!raw || raw[0] == '?') return QString();
  return QString::fromUtf8(raw);
}

void SqliteStatement::bindNull(int i) { sqlite3_bind_null(st_, i); }
void SqliteStatement::bindInt64(int i, int64_t v) { sqlite3_bind_int64(st_, i, v); }
void SqliteStatement::bindDouble(int i, double v) { sqlite3_bind_double(st_, i, v); }
void SqliteStatement::bindText(int i, std::string_view utf8) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's buffer may go right after.
  sqlite3_bind_text(st_, i, utf8.data(), int(utf8.size()), SQLITE_TRANSIENT);
}
void SqliteStatement::bindBlob(int i, const QByteArray& bytes) {
  sqlite3_bind_blob(st_, i, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}
void SqliteStatement::reset() { sqlite3_reset(st_); }
void SqliteStatement::clearBindings() { sqlite3_clear_bindings(st_); }

bool SqliteStatement::step() {
  const int rc = stepOnce();
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // fail always throws, so this path returns no value.
  fail();
}

int SqliteStatement::columnCount() const { return sqlite3_column_count(st_); }
QString SqliteStatement::columnName(int i) const { return QString::fromUtf8(sqlite3_column_name(st_, i)); }

ValueType SqliteStatement::columnType(int i) const {
  switch (sqlite3_column_type(st_, i)) {
    case SQLITE_INTEGER: return ValueType::Integer;
    case SQLITE_FLOAT: return ValueType::Float;
    case SQLITE_BLOB: return ValueType::Blob;
    case SQLITE_TEXT: return ValueType::Text;
    default: return ValueType::Null;
  }
}

int64_t SqliteStatement::columnInt64(int i) const { return sqlite3_column_int64(st_, i); }
double SqliteStatement::columnDouble(int i) const { return sqlite3_column_double(st_, i); }
std::string_view SqliteStatement::columnText(int i) const {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
  // The view points into SQLite's buffer and holds only until the next step, reset or finalize.
  return p ? std::string_view(p, size_t(sqlite3_column_bytes(st_, i))) : std::string_view();
}
bool SqliteStatement::readOnly() const { return sqlite3_stmt_readonly(st_) != 0; }

namespace {
// Reads the digits right after the first "(": "VARCHAR(40)" gives 40, "DECIMAL(10,2)" gives 10,
// and "TEXT" or "CHAR( 5)" gives 0.
int declaredSize(std::string_view decl) {
  auto open = decl.find('(');
  if (open == std::string_view::npos) return 0;
  int n = 0;
  for (size_t i = open + 1; i < decl.size() && decl[i] >= '0' && decl[i] <= '9'; ++i) n = n * 10 + (decl[i] - '0');
  return n;
}

FieldType typeOfValue(int sqliteType) {
  switch (sqliteType) {
    case SQLITE_INTEGER: return FieldType::Integer;
    case SQLITE_FLOAT: return FieldType::Float;
    case SQLITE_BLOB: return FieldType::Blob;
    case SQLITE_TEXT: return FieldType::Text;
    default: return FieldType::Unknown;
  }
}
}  // namespace

// The hot path of opening every dataset: columns straight into cells, texts straight into
// the set's store.
void SqliteStatement::loadInto(RecordSet& target) {
  sqlite3_stmt* st = st_;
  const int n = sqlite3_column_count(st);
  std::vector<FieldDef> defs(static_cast<size_t>(n));
  int undetermined = 0;
  for (int i = 0; i < n; ++i) {
    FieldDef& f = defs[size_t(i)];
    f.name = QString::fromUtf8(sqlite3_column_name(st, i));
    const char* decl = sqlite3_column_decltype(st, i);
    if (decl) {
      f.declType = QString::fromUtf8(decl);
      f.type = fieldTypeFromDecl(decl);
      f.size = declaredSize(decl);
    }
    // Debian's SQLite is built with column metadata: where a column comes from decides
    // whether a client dataset may write it back.
    if (const char* t = sqlite3_column_table_name(st, i)) f.originTable = QString::fromUtf8(t);
    if (const char* c = sqlite3_column_origin_name(st, i)) f.originColumn = QString::fromUtf8(c);
    // Counts the columns still Unknown, so the row loop stops checking once all are settled.
    if (f.type == FieldType::Unknown) ++undetermined;
  }
  RecordSetLoader load(target);
  load.begin(std::move(defs));

  int rc;
  while ((rc = stepOnce()) == SQLITE_ROW) {
    Cell* row = load.newRow();
    for (int i = 0; i < n; ++i) {
      int t = sqlite3_column_type(st, i);
      switch (t) {
        case SQLITE_INTEGER: row[i] = Cell::integer(sqlite3_column_int64(st, i)); break;
        case SQLITE_FLOAT: row[i] = Cell::real(sqlite3_column_double(st, i)); break;
        // A null leaves the cell as newRow gave it.
        case SQLITE_NULL: break;
        default: {
          const char* p = t == SQLITE_TEXT ? reinterpret_cast<const char*>(sqlite3_column_text(st, i))
                                           : static_cast<const char*>(sqlite3_column_blob(st, i));
          int len = sqlite3_column_bytes(st, i);
          // load.text copies text and blob bytes alike into the set's store. The length is read
          // after the pointer, so it measures the form just fetched.
          row[i] = load.text(p, size_t(len));
        }
      }
      // The first non-null value settles an Unknown column; for example, an expression yielding
      // integers becomes Integer at its first row.
      if (undetermined > 0 && t != SQLITE_NULL && load.field(i).type == FieldType::Unknown) {
        load.field(i).type = typeOfValue(t);
        --undetermined;
      }
    }
  }
  if (rc != SQLITE_DONE) {
    // The error is captured before the reset below can alter the handle's error state.
    DbError error = sqliteError(db_, wait_.get());
    sqlite3_reset(st);
    load.fail(error);
  }
  // The reset ends the statement, so it holds no read open and can run again.
  sqlite3_reset(st);
  load.finish();
}

}  // namespace quorin
