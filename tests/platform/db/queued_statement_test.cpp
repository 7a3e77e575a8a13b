// Queued runs of a statement: on the server they go out without waiting for each answer and
// are read in chunks; on the embedded file they run at once. Either way the same rows are
// written in the same order, a failure is the one running the row alone gives, and the
// connection is ready for ordinary statements afterwards.
#include "platform/db/db_error.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>
#include <functional>
#include <stdexcept>

using namespace quorin;

namespace {
const char* kTable = "create table q (k varchar(10) primary key, n int check (n < 1000));";
constexpr int kFailingValue = 5000;  // breaks the check

struct Failure {
  QString text = QStringLiteral("(no error)");
  DbError::Reason reason = DbError::Reason::Other;
  bool operator==(const Failure&) const = default;
};

Failure failureOf(const std::function<void()>& work) {
  Failure f;
  try {
    work();
  } catch (const DbError& e) {
    f.text = e.text();
    f.reason = e.reason();
  }
  return f;
}

// What the database says to the failing row run on its own.
Failure failureAlone(Connection& c) {
  return failureOf([&] { c.execute(QStringLiteral("insert into q values ('alone', :n)"), {{"n", kFailingValue}}); });
}

// Queues rows 1..count with n = row % 7, or the failing value at failingRow.
void queueRows(Statement& st, int count, int failingRow = 0) {
  for (int row = 1; row <= count; ++row) {
    st.bind({{"k", QStringLiteral("K%1").arg(row)}, {"n", row == failingRow ? kFailingValue : row % 7}});
    st.queue();
  }
}

int rowCount(Connection& c) { return c.scalar(QStringLiteral("select count(*) from q")).toInt(); }
}  // namespace

TEST(QueuedStatement, RunsEveryRowAcrossChunksAndLaterStatementsSeeThem) {
  test::TempDatabase db(QString::fromLatin1(kTable));
  Connection& c = db.conn();
  c.beginTrans();
  Statement insert = c.prepare(QStringLiteral("insert into q values (:k, :n)"));
  queueRows(insert, 600);  // more than two chunks of the server's pipeline
  insert.flushQueued();
  Statement bump = c.prepare(QStringLiteral("update q set n = n * :d where k = :k"));
  for (int row = 1; row <= 600; ++row) {
    bump.bind({{"k", QStringLiteral("K%1").arg(row)}, {"d", row % 2 + 2}});
    bump.queue();
  }
  bump.flushQueued();
  c.commitTrans();
  int expected = 0;
  for (int row = 1; row <= 600; ++row) expected += row % 7 * (row % 2 + 2);
  EXPECT_EQ(c.scalar(QStringLiteral("select sum(n) from q")).toInt(), expected);
  EXPECT_EQ(rowCount(c), 600);
  // Queued again after ordinary statements, the same statement still runs.
  insert.bind({{"k", QStringLiteral("K601")}, {"n", 1}});
  insert.queue();
  insert.flushQueued();
  EXPECT_EQ(rowCount(c), 601);
}

TEST(QueuedStatement, AFailureIsTheOneOfTheRowAloneAndStopsTheRest) {
  struct Case {
    const char* name;
    int rows, failingRow;
  };
  const Case cases[] = {
      {"in a short series", 5, 3},
      {"last of the first chunk", 600, 256},
      {"first of the second chunk", 600, 257},
      {"in a later chunk", 600, 400},
  };
  test::TempDatabase db(QString::fromLatin1(kTable));
  Connection& c = db.conn();
  const Failure alone = failureAlone(c);
  ASSERT_NE(alone.text, QStringLiteral("(no error)"));
  Statement insert = c.prepare(QStringLiteral("insert into q values (:k, :n)"));
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    c.beginTrans();
    const Failure queued = failureOf([&] {
      queueRows(insert, k.rows, k.failingRow);
      insert.flushQueued();
    });
    EXPECT_EQ(queued, alone) << queued.text.toStdString();
    c.rollbackTrans();
    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(rowCount(c), 0);
    // The connection takes ordinary statements and new series again.
    queueRows(insert, 3);
    insert.flushQueued();
    EXPECT_EQ(rowCount(c), 3);
    c.execute(QStringLiteral("delete from q"));
  }
}

TEST(QueuedStatement, DroppedWithRunsQueuedTheConnectionStaysUsableAndNoFailureIsLost) {
  test::TempDatabase db(QString::fromLatin1(kTable));
  Connection& c = db.conn();
  const Failure alone = failureAlone(c);

  // Dropped while another error is on its way: the results are read, the rollback runs.
  c.beginTrans();
  try {
    Statement insert = c.prepare(QStringLiteral("insert into q values (:k, :n)"));
    queueRows(insert, 20, 10);
    throw std::runtime_error("stopped before waiting");
  } catch (const std::exception&) {
  }
  c.rollbackTrans();
  EXPECT_EQ(rowCount(c), 0);

  // Dropped (or reset) without waiting: the row's failure is the first one reported, by the
  // series itself or by the next use of the connection (on the server the transaction is
  // aborted after it, so later statements fail too).
  for (bool resetFirst : {false, true}) {
    SCOPED_TRACE(resetFirst ? "reset" : "dropped");
    std::vector<Failure> failures;
    c.beginTrans();
    {
      Statement insert = c.prepare(QStringLiteral("insert into q values (:k, :n)"));
      Failure f = failureOf([&] {
        queueRows(insert, 20, 10);
        if (resetFirst) insert.reset();
      });
      if (f != Failure{}) failures.push_back(f);
    }
    Failure next = failureOf([&] { c.scalar(QStringLiteral("select 1")); });
    if (next != Failure{}) failures.push_back(next);
    ASSERT_FALSE(failures.empty());
    EXPECT_EQ(failures[0], alone);
    c.rollbackTrans();
    EXPECT_EQ(rowCount(c), 0);
  }
}
