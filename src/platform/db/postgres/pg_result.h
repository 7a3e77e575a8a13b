#pragma once
// What the server's connection and statements share: the connection's state (prepared
// statement names, the origin of result columns, rows written) and turning a failed result
// into DbError with the server's own text.
#include "platform/db/datasets/field_def.h"
#include "platform/db/db_error.h"

#include <libpq-fe.h>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>

namespace quorin {

struct PgSession {
  PGconn* conn = nullptr;
  uint64_t nextStatement = 0;  // names of server-side prepared statements
  int changes = 0;
  int64_t totalChanges = 0;
  // (table oid, column number) → where a result column comes from: client datasets write
  // back through it, and its declared type names what the value is (a date kept as text).
  struct Origin {
    QString table, column, declType;
  };
  std::map<std::pair<Oid, int>, Origin> origins;
  // Runs sent in pipeline mode whose results are not read yet (pg_pipeline.h).
  int queued = 0;
  // The failure of queued runs nobody waited for (their statement was dropped): the next use
  // of the connection reports it.
  std::optional<DbError> unreported;
};

// Frees a result by RAII.
struct PgResult {
  PGresult* r = nullptr;
  PgResult() = default;
  explicit PgResult(PGresult* res) : r(res) {}
  PgResult(PgResult&& o) noexcept : r(o.r) { o.r = nullptr; }
  PgResult& operator=(PgResult&& o) noexcept {
    if (this != &o) {
      if (r) PQclear(r);
      r = o.r;
      o.r = nullptr;
    }
    return *this;
  }
  ~PgResult() {
    if (r) PQclear(r);
  }
  PgResult(const PgResult&) = delete;
  PgResult& operator=(const PgResult&) = delete;
};

// Throws DbError unless the result succeeded; records the rows it wrote.
void checkPgResult(PgSession& s, PGresult* res);
// The DbError of a failed result (null: of the connection), with the server's text and a
// reason that tells conflicts and a lost connection apart.
DbError pgError(PgSession& s, PGresult* res);
[[noreturn]] void throwPgError(PgSession& s, PGresult* res);

// The field definition of a result column from its type OID (and modifier).
FieldDef pgFieldDef(const PGresult* res, int column);
// Fills originTable/originColumn of the fields from the columns' source tables.
void pgResolveOrigins(PgSession& s, const PGresult* res, std::vector<FieldDef>& fields);

}  // namespace quorin
