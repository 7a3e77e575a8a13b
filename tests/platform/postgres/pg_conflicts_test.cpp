// Many clients of one server: counters drawn at once never repeat, and transactions the
// server aborts as conflicts run again, a bounded number of times.
#include "engine/counters.h"
#include "engine/engine_context.h"
#include "platform/db/connection.h"
#include "platform/db/connection_backend.h"
#include "platform/db/db_error.h"
#include "platform/db/transaction_retry.h"
#include "pg_test_database.h"
#include "support/recording_user_port.h"

#include <gtest/gtest.h>
#include <latch>
#include <set>
#include <thread>

namespace quorin::test {
namespace {

// Six clients each make 40 draws, and each draw takes a row id and a document code for form 1101.
// Half the draws run inside an explicit transaction. Every value must be unique, and the counters
// must move exactly once per draw: nodeid ends at 100 + 240 and curcode at 240.
TEST(PgConflicts, CountersDrawnAtOnceByManyClientsNeverRepeat) {
  PgTestDatabase db;
  {
    Connection setup;
    setup.open(db.uri());
    setup.executeScript(QStringLiteral(
        "create table _sysParameters (nodename varchar(20) primary key, nodeid integer);"
        "insert into _sysParameters values ('rowid', 100);"
        "create table gdoctype (formid integer primary key, codeflag varchar(8), curcode integer);"
        "insert into gdoctype values (1101, 'CG', 0)"));
  }
  constexpr int kClients = 6, kDraws = 40;
  std::vector<QStringList> drawn(kClients);
  std::vector<std::string> failures(kClients);
  // Each client opens its connection before arriving, so the draws of all six overlap.
  std::latch start(kClients);
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    // Each thread has its own Connection and EngineContext and writes only its own slot of drawn
    // and failures, so these vectors need no lock.
    clients.emplace_back([&, c] {
      try {
        Connection conn;
        conn.open(db.uri());
        RecordingUserPort port;
        EngineContext ctx(conn, port);
        start.arrive_and_wait();
        for (int i = 0; i < kDraws; ++i) {
          // Half of them inside a transaction that holds the row until it commits.
          if (i % 2) {
            conn.beginTrans();
            drawn[size_t(c)] << getrowid(ctx) << newdoccode(ctx, 1101);
            conn.commitTrans();
          } else {
            drawn[size_t(c)] << getrowid(ctx) << newdoccode(ctx, 1101);
          }
        }
      } catch (const DbError& e) {
        failures[size_t(c)] = e.text().toStdString();
      }
    });
  }
  for (auto& t : clients) t.join();
  std::set<QString> all;
  for (int c = 0; c < kClients; ++c) {
    EXPECT_EQ(failures[size_t(c)], "") << c;
    for (const QString& v : drawn[size_t(c)]) EXPECT_TRUE(all.insert(v).second) << "drawn twice: " << v.toStdString();
  }
  // Two values per draw, 6 clients and 40 draws give 480 distinct values.
  EXPECT_EQ(all.size(), size_t(2 * kClients * kDraws));
  Connection check;
  check.open(db.uri());
  EXPECT_EQ(check.scalar(QStringLiteral("select nodeid from _sysParameters")).toInt(), 100 + kClients * kDraws);
  EXPECT_EQ(check.scalar(QStringLiteral("select curcode from gdoctype")).toInt(), kClients * kDraws);
  // The first code is the flag "CG" followed by counter 1, zero-padded.
  EXPECT_TRUE(all.count(QStringLiteral("CG00000001")));
}

// The two clients update rows 1 and 2 in opposite orders. On the first attempt each holds one row
// and waits for the other, so the server aborts one of them. runInTransaction runs that one again,
// which gives 3 attempts, and each row ends at 2.
TEST(PgConflicts, ADeadlockedTransactionRunsAgainAndBothComplete) {
  PgTestDatabase db;
  {
    Connection setup;
    setup.open(db.uri());
    setup.executeScript(QStringLiteral("create table acc (id integer primary key, n integer);"
                                       "insert into acc values (1, 0), (2, 0)"));
  }
  // Atomic because both threads count their attempts into it.
  std::atomic<int> attempts{0};
  std::latch bothHoldOne(2);
  std::string failures[2];
  auto client = [&](int k, int first, int second) {
    try {
      Connection conn;
      conn.open(db.uri());
      // Only the first attempt meets at the latch. A latch cannot be reused, so the rerun goes
      // straight on.
      bool firstAttempt = true;
      runInTransaction(conn, [&] {
        ++attempts;
        conn.execute(QStringLiteral("update acc set n = n + 1 where id = :id"), {{"id", first}});
        if (firstAttempt) {
          firstAttempt = false;
          bothHoldOne.arrive_and_wait();  // each now waits for the row the other holds
        }
        conn.execute(QStringLiteral("update acc set n = n + 1 where id = :id"), {{"id", second}});
      });
    } catch (const DbError& e) {
      failures[k] = e.text().toStdString();
    }
  };
  std::thread a(client, 0, 1, 2), b(client, 1, 2, 1);
  a.join();
  b.join();
  EXPECT_EQ(failures[0], "");
  EXPECT_EQ(failures[1], "");
  EXPECT_EQ(attempts.load(), 3);  // the server chose one victim, which ran again
  Connection check;
  check.open(db.uri());
  EXPECT_EQ(check.scalar(QStringLiteral("select n from acc where id = 1")).toInt(), 2);
  EXPECT_EQ(check.scalar(QStringLiteral("select n from acc where id = 2")).toInt(), 2);
}

// The DO block raises SQLSTATE 40001 on every attempt. runInTransaction makes kTransactionAttempts
// attempts and then throws the last error. No transaction is left open, and each attempt's insert
// is rolled back, so the count stays 0.
TEST(PgConflicts, ConflictsThatKeepComingAreReportedAfterBoundedAttempts) {
  PgTestDatabase db;
  Connection conn;
  conn.open(db.uri());
  conn.executeScript(QStringLiteral("create table t (id integer)"));
  const QString conflict = QStringLiteral(
      "do $$ begin raise exception 'forced conflict' using errcode = 'serialization_failure'; end $$");
  int attempts = 0;
  try {
    runInTransaction(conn, [&] {
      ++attempts;
      conn.execute(QStringLiteral("insert into t values (1)"));
      conn.backend()->executeScript(conflict);
    });
    ADD_FAILURE() << "no error";
  } catch (const DbError& e) {
    EXPECT_EQ(e.text(), QStringLiteral("forced conflict"));
    EXPECT_EQ(e.reason(), DbError::Reason::SerializationFailure);
    EXPECT_EQ(e.sqlState(), QStringLiteral("40001"));
  }
  EXPECT_EQ(attempts, kTransactionAttempts);
  EXPECT_FALSE(conn.inTransaction());
  EXPECT_EQ(conn.scalar(QStringLiteral("select count(*) from t")).toInt(), 0);

  // Inside a caller's transaction only the caller can start over: one attempt, then the error.
  attempts = 0;
  // Inside a transaction the caller opened, the conflict is not retried, and the caller must roll
  // back.
  conn.beginTrans();
  EXPECT_THROW(runInTransaction(conn, [&] {
                 ++attempts;
                 conn.backend()->executeScript(conflict);
               }),
               DbError);
  conn.rollbackTrans();
  EXPECT_EQ(attempts, 1);

  // Other errors are never run again.
  attempts = 0;
  // A missing table is not a conflict, so the error is thrown after one attempt.
  EXPECT_THROW(runInTransaction(conn, [&] {
                 ++attempts;
                 conn.execute(QStringLiteral("insert into missing values (1)"));
               }),
               DbError);
  EXPECT_EQ(attempts, 1);
}

}  // namespace
}  // namespace quorin::test
