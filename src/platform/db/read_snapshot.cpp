#include "platform/db/read_snapshot.h"

#include "platform/db/connection.h"
#include "platform/db/connection_backend.h"

namespace quorin {

ReadSnapshot::ReadSnapshot(Connection& conn) : conn_(conn) {
  ConnectionBackend* backend = conn.backend();
  // Inside the caller's transaction that transaction is the one view of the data.
  if (backend->inTransaction()) return;
  owned_ = true;
  if (conn.isServer()) {
    backend->executeScript(QStringLiteral("begin isolation level repeatable read read only"));
  } else {
    // A deferred transaction takes its snapshot at the first read.
    backend->executeScript(QStringLiteral("begin"));
    try {
      backend->executeScript(QStringLiteral("select count(*) from sqlite_master"));
    } catch (...) {
      backend->executeScript(QStringLiteral("rollback"));
      throw;
    }
  }
}

ReadSnapshot::~ReadSnapshot() {
  try {
    if (owned_ && conn_.backend()->inTransaction()) conn_.backend()->executeScript(QStringLiteral("rollback"));
  } catch (...) {
    // Nothing was written; a connection that went away has ended the transaction itself.
  }
}

}  // namespace quorin
