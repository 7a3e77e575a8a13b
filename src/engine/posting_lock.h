#pragma once
// Posting (confirming a document, opening or closing a period) adds to balance rows that many
// documents share, in whatever order the posting statements and lines come. On the server two
// such transactions would lock those rows in opposite orders and deadlock, or both insert a
// missing balance row; taking this lock first makes them run one after the other, as writers
// do on the embedded file. Saves, which write only their own document, do not take it.
#include "platform/db/connection.h"

namespace quorin {

inline void holdPostingLock(Connection& conn) { conn.holdLockUntilCommit(QStringLiteral("quorin.posting")); }

}  // namespace quorin
