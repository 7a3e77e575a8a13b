#pragma once
// Conflicts between clients of the server: under its isolation, a transaction that collides
// with another (a serialization failure, SQLSTATE 40001, or a deadlock, 40P01) is rolled back
// by the server and must be run again from its start. These routines do that a bounded number
// of times, then report the server's error as any other.
//
// Only the outermost transaction can run again: inside a caller's transaction the conflict
// has already undone the caller's work too, so it is thrown on for the caller to handle.
// The embedded database has no such conflicts (writers queue for the file), so there the
// work simply runs once.
#include "platform/db/connection.h"
#include "platform/db/db_error.h"

#include <chrono>
#include <random>
#include <thread>
#include <type_traits>
#include <utility>

namespace quorin {

constexpr int kTransactionAttempts = 10;

// True when err is a conflict worth running the whole transaction again for.
inline bool isTransactionConflict(const DbError& err) {
  return err.reason() == DbError::Reason::SerializationFailure || err.reason() == DbError::Reason::Deadlock;
}

// A different pause in each client: processes started together must not retry in step.
inline int retryJitter() {
  thread_local std::minstd_rand engine{std::random_device{}()};
  return int(engine() & 0x7fffffff);
}

// Runs work, which opens and ends its own transaction (rolling back when it throws), again
// when it fails with a conflict and no transaction is open around it: kTransactionAttempts
// runs at most, each after a short, growing pause; then the last error is thrown. Whatever
// work changes outside the database before failing it must undo itself before rethrowing.
template <typename Work>
auto retryOnConflict(Connection& conn, Work&& work) -> decltype(work()) {
  for (int attempt = 1;; ++attempt) {
    try {
      return work();
    } catch (const DbError& e) {
      if (!isTransactionConflict(e) || conn.transactionDepth() > 0 || attempt >= kTransactionAttempts) throw;
    }
    // The other transaction usually needs a moment to finish; spread the retries apart, and
    // apart from the other clients' retries too, or they collide again in step.
    std::this_thread::sleep_for(std::chrono::milliseconds(10 * attempt * attempt + retryJitter() % (20 * attempt)));
  }
}

// Runs work inside one transaction: committed when it returns, rolled back when it throws;
// run again on a conflict as retryOnConflict says.
template <typename Work>
auto runInTransaction(Connection& conn, Work&& work) -> decltype(work()) {
  return retryOnConflict(conn, [&]() -> decltype(work()) {
    conn.beginTrans();
    try {
      if constexpr (std::is_void_v<decltype(work())>) {
        work();
        conn.commitTrans();
      } else {
        auto result = work();
        conn.commitTrans();
        return result;
      }
    } catch (...) {
      conn.rollbackTrans();
      throw;
    }
  });
}

}  // namespace quorin
