#pragma once
// Pipeline mode on the server: runs of a statement sent one after another without waiting
// for each result, their results read together at the next sync. A long series is synced and
// read every kQueueChunk runs, so neither side's socket buffers fill while the other waits.
//
// Every other use of the connection first reads what is queued (pgSettle), so a statement run
// the ordinary way never meets the connection in pipeline mode, and a queued failure is
// reported by the next use at the latest. Outside a transaction each sync ends an implicit
// transaction of the runs before it.
#include "platform/db/postgres/pg_result.h"

#include <optional>
#include <string>

namespace quorin {

constexpr int kQueueChunk = 256;

// Sends one run in pipeline mode, entering it first when needed. preparedName: the statement
// prepared on the server; empty sends the text with its parameter types. DbError when it
// cannot be sent (the connection is gone); what was queued before is then dropped.
void pgQueueRun(PgSession& s, const std::string& preparedName, const std::string& sql, int n, const Oid* types,
                const char* const* values, const int* lengths, const int* formats);

// Sends a sync, reads the result of every queued run and leaves pipeline mode: the first
// failure, with the text and reason a run on its own would have thrown (the server skipped
// the runs after it). Rows written are counted as for runs on their own.
std::optional<DbError> pgReadQueued(PgSession& s);

// pgReadQueued, throwing the first failure; a failure left unreported is thrown first.
void pgFlushQueued(PgSession& s);

// Before any other use of the connection: nothing queued or unreported is left behind.
inline void pgSettle(PgSession& s) {
  if (s.queued > 0 || s.unreported) pgFlushQueued(s);
}

}  // namespace quorin
