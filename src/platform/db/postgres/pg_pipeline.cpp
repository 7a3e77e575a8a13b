#include "platform/db/postgres/pg_pipeline.h"

namespace quorin {

void pgQueueRun(PgSession& s, const std::string& preparedName, const std::string& sql, int n, const Oid* types,
                const char* const* values, const int* lengths, const int* formats) {
  if (PQpipelineStatus(s.conn) == PQ_PIPELINE_OFF && !PQenterPipelineMode(s.conn)) throwPgError(s, nullptr);
  const int sent = preparedName.empty()
                       ? PQsendQueryParams(s.conn, sql.c_str(), n, types, values, lengths, formats, 0)
                       : PQsendQueryPrepared(s.conn, preparedName.c_str(), n, values, lengths, formats, 0);
  if (!sent) {
    DbError failure = pgError(s, nullptr);
    pgReadQueued(s);
    throw failure;
  }
  ++s.queued;
}

std::optional<DbError> pgReadQueued(PgSession& s) {
  std::optional<DbError> first;
  if (!s.conn || PQpipelineStatus(s.conn) == PQ_PIPELINE_OFF) {
    s.queued = 0;
    return first;
  }
  // The first failed result, made into the error once everything is read: by then a server
  // that went away is known to be gone, and the error says so as a run alone would.
  PgResult failed;
  if (s.queued > 0) {
    if (!PQpipelineSync(s.conn)) {
      first = pgError(s, nullptr);
    } else {
      int nulls = 0;
      for (;;) {
        PgResult res(PQgetResult(s.conn));
        if (!res.r) {
          // Each run's results end with a null; two in a row: nothing more is coming (the
          // connection broke before the sync's answer).
          if (PQstatus(s.conn) == CONNECTION_BAD || ++nulls > 1) break;
          continue;
        }
        nulls = 0;
        const ExecStatusType st = PQresultStatus(res.r);
        if (st == PGRES_PIPELINE_SYNC) break;
        if (st == PGRES_PIPELINE_ABORTED || failed.r) continue;  // skipped after the failure
        if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_EMPTY_QUERY) checkPgResult(s, res.r);
        else failed = std::move(res);
      }
    }
  }
  if (failed.r && !first) first = pgError(s, failed.r);
  s.queued = 0;
  PQexitPipelineMode(s.conn);
  if (!first && PQstatus(s.conn) == CONNECTION_BAD) first = pgError(s, nullptr);
  return first;
}

void pgFlushQueued(PgSession& s) {
  std::optional<DbError> failure = pgReadQueued(s);
  if (s.unreported) failure = std::move(s.unreported);
  s.unreported.reset();
  if (failure) throw *failure;
}

}  // namespace quorin
