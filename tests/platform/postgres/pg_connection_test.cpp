// The server connection itself: opening and its refusals, the server's own error texts,
// nested transactions, parameters, the types of values read back, a lost connection.
#include "platform/db/connection.h"
#include "platform/db/connection_backend.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/record_set.h"
#include "platform/db/db_error.h"
#include "pg_test_database.h"

#include <gtest/gtest.h>

namespace quorin::test {
namespace {

class PgConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(pgMaintenanceUri().isEmpty());
    conn.open(db.uri());
  }

  QString errorOf(const std::function<void()>& work, DbError::Reason* reason = nullptr) {
    try {
      work();
    } catch (const DbError& e) {
      if (reason) *reason = e.reason();
      return e.text();
    }
    return QStringLiteral("(no error)");
  }

  QStringList rows(const QString& sql) {
    RecordSet rs;
    conn.openInto(sql, {}, rs);
    QStringList out;
    for (int r = 0; r < rs.recordCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < rs.fieldCount(); ++c) cells << rs.text(r, c);
      out << cells.join(u'|');
    }
    return out;
  }

  PgTestDatabase db;
  Connection conn;
};

TEST_F(PgConnectionTest, OpensTheServerAndReportsItsRefusalsInItsOwnWords) {
  EXPECT_TRUE(conn.isOpen());
  EXPECT_TRUE(conn.isServer());
  EXPECT_EQ(conn.scalar(QStringLiteral("select current_database()")).toString(), db.name());
  // A statement kept past the connection (a cache) reports the closed database, never crashes.
  Statement kept = conn.prepareNative("select 1");
  conn.close();
  EXPECT_FALSE(conn.isOpen());
  EXPECT_EQ(errorOf([&] { kept.step(); }), QStringLiteral("数据库没有连接"));
  EXPECT_EQ(errorOf([&] { conn.execute(QStringLiteral("select 1")); }), QStringLiteral("数据库没有连接"));

  Connection other;
  const QString missing = errorOf([&] { other.open(pgUriOf(QStringLiteral("quorin_no_such_db"))); });
  EXPECT_TRUE(missing.startsWith(QStringLiteral("无法连接数据库服务器: "))) << missing.toStdString();
  EXPECT_TRUE(missing.contains(QStringLiteral("database \"quorin_no_such_db\" does not exist"))) << missing.toStdString();
  EXPECT_FALSE(other.isOpen());

  // A password never travels in our URI (it would end up on a command line or in a log).
  const QString withPassword = errorOf([&] { other.open(QStringLiteral("postgresql://quorin:secret@localhost/x")); });
  EXPECT_EQ(withPassword, QStringLiteral("数据库地址中不能写密码：请用 PGPASSWORD、~/.pgpass 或服务文件提供密码"));
}

TEST_F(PgConnectionTest, ErrorsCarryTheServersTextAndTheConnectionGoesOn) {
  EXPECT_EQ(errorOf([&] { conn.execute(QStringLiteral("select * from missing_table")); }),
            QStringLiteral("relation \"missing_table\" does not exist"));
  conn.executeScript(QStringLiteral("create table t (id integer primary key, name text not null)"));
  conn.execute(QStringLiteral("insert into t values (1, 'a')"));
  EXPECT_EQ(errorOf([&] { conn.execute(QStringLiteral("insert into t values (1, 'b')")); }),
            QStringLiteral("duplicate key value violates unique constraint \"t_pkey\""));
  EXPECT_EQ(errorOf([&] { conn.execute(QStringLiteral("insert into t (id) values (2)")); }),
            QStringLiteral("null value in column \"name\" of relation \"t\" violates not-null constraint"));
  EXPECT_EQ(errorOf([&] { conn.prepareNative("select 1; select 2"); }), QStringLiteral("一次只能执行一条语句"));
  EXPECT_EQ(rows(QStringLiteral("select id, name from t")), QStringList{QStringLiteral("1|a")});
}

TEST_F(PgConnectionTest, TransactionsNestThroughSavepoints) {
  conn.executeScript(QStringLiteral("create table t (id integer primary key)"));
  int committed = 0;
  conn.beginTrans();
  conn.execute(QStringLiteral("insert into t values (1)"));
  conn.beginTrans();
  conn.execute(QStringLiteral("insert into t values (2)"));
  conn.whenCommitted([&] { ++committed; });
  conn.rollbackTrans();  // the inner level only
  conn.beginTrans();
  conn.execute(QStringLiteral("insert into t values (3)"));
  // A failed statement spoils the server's whole transaction; rolling back the level it ran
  // in lets the outer one go on.
  EXPECT_THROW(conn.execute(QStringLiteral("insert into t values (1)")), DbError);
  conn.rollbackTrans();
  conn.beginTrans();
  conn.execute(QStringLiteral("insert into t values (4)"));
  conn.whenCommitted([&] { ++committed; });
  conn.commitTrans();
  EXPECT_EQ(committed, 0);  // waits for the outermost level
  EXPECT_TRUE(conn.inTransaction());
  conn.commitTrans();
  EXPECT_EQ(committed, 1);
  EXPECT_FALSE(conn.inTransaction());
  EXPECT_EQ(rows(QStringLiteral("select id from t order by id")), (QStringList{"1", "4"}));

  conn.beginTrans();
  conn.execute(QStringLiteral("insert into t values (5)"));
  conn.rollbackTrans();
  EXPECT_EQ(rows(QStringLiteral("select count(*) from t")), QStringList{"2"});
}

TEST_F(PgConnectionTest, ParametersBindByNameOrPositionAndNeverInsideTexts) {
  conn.executeScript(QStringLiteral("create table t (id integer, name text, price numeric(12,2), at date)"));
  conn.execute(QStringLiteral("insert into t values (:id, @name, :price, :at)"),
               {{"id", 1}, {"name", QStringLiteral("O'Brien :id @x ?")}, {"price", 2.5}, {"at", QStringLiteral("2024-03-05")}});
  conn.execute(QStringLiteral("insert into t values (:id, :name, :price, null)"),
               {{"ID", 2}, {"name", QVariant()}, {"price", 7}});
  EXPECT_EQ(rows(QStringLiteral("select id, name, price, at from t order by id")),
            (QStringList{"1|O'Brien :id @x ?|2.5|2024-03-05", "2||7|"}));
  // The same name twice is one parameter; a real where a number is expected stays a real.
  EXPECT_EQ(conn.scalar(QStringLiteral("select :a * 2 + :a as v"), {{"a", 2.5}}).toDouble(), 7.5);
  EXPECT_EQ(conn.scalar(QStringLiteral("select name from t where id = :id and ':id' = ':id'"), {{"id", 1}}).toString(),
            QStringLiteral("O'Brien :id @x ?"));
  EXPECT_EQ(conn.scalar(QStringLiteral("select cast('1' as integer) + :n as v"), {{"n", 41}}).toInt(), 42);

  Statement st = conn.prepareNative("select id from t where id > ? and id < ?");
  EXPECT_EQ(st.parameterCount(), 2);
  for (int round = 0; round < 3; ++round) {  // the second run is planned once on the server
    st.reset();
    st.bindInt64(1, 0);
    st.bindInt64(2, round == 2 ? 2 : 3);
    int n = 0;
    while (st.step()) ++n;
    EXPECT_EQ(n, round == 2 ? 1 : 2) << round;
  }
  try {
    conn.execute(QStringLiteral("select :missing"));
    ADD_FAILURE() << "no error";
  } catch (const DbError& e) {
    EXPECT_EQ(e.text(), QStringLiteral("参数 :missing 没有值"));
  }
}

TEST_F(PgConnectionTest, ValuesReadBackWithTheTypesOfTheirColumns) {
  // The server's own types, as they stand.
  conn.backend()->executeScript(QStringLiteral(
      "create table v (i integer, b bigint, s smallint, f double precision, n numeric(10,3), t text, "
      "c varchar(20), d date, ts timestamp, ok boolean, raw bytea);"
      "insert into v values (-7, 9007199254740993, 3, 0.1, 12.345, '中文', 'abc', '2024-02-29', "
      "'2024-02-29 13:45:01', true, '\\x00ff41');"
      "insert into v (i) values (null)"));
  RecordSet rs;
  conn.openInto(QStringLiteral("select * from v order by coalesce(i, 1000)"), {}, rs);
  ASSERT_EQ(rs.recordCount(), 2);
  struct Expect {
    const char* name;
    FieldType type;
    const char* text;
  };
  const Expect expected[] = {
      {"i", FieldType::Integer, "-7"},        {"b", FieldType::Integer, "9007199254740993"},
      {"s", FieldType::Integer, "3"},         {"f", FieldType::Float, "0.1"},
      {"n", FieldType::Float, "12.345"},      {"t", FieldType::Text, "中文"},
      {"c", FieldType::Text, "abc"},          {"d", FieldType::DateTime, "2024-02-29"},
      {"ts", FieldType::DateTime, "2024-02-29 13:45:01"}, {"ok", FieldType::Integer, "1"},
  };
  for (const Expect& e : expected) {
    const int col = rs.fieldIndex(QString::fromUtf8(e.name));
    ASSERT_GE(col, 0) << e.name;
    EXPECT_EQ(rs.fieldDef(col).type, e.type) << e.name;
    EXPECT_EQ(rs.text(0, col), QString::fromUtf8(e.text)) << e.name;
    EXPECT_TRUE(rs.cell(1, col).isNull() || col == 0) << e.name;
    EXPECT_EQ(rs.fieldDef(col).originTable, QStringLiteral("v")) << e.name;
    EXPECT_EQ(rs.fieldDef(col).originColumn, QString::fromUtf8(e.name)) << e.name;
  }
  EXPECT_EQ(rs.cell(0, rs.fieldIndex(QStringLiteral("b"))).i, 9007199254740993LL);
  EXPECT_EQ(rs.fieldDef(rs.fieldIndex(QStringLiteral("c"))).size, 20);
  const Cell& raw = rs.cell(0, rs.fieldIndex(QStringLiteral("raw")));
  EXPECT_EQ(std::string(raw.s, raw.len), std::string("\x00\xff" "A", 3));
  // Computed columns come from no table: a client dataset never writes them back.
  conn.openInto(QStringLiteral("select i + 1 as j from v"), {}, rs);
  EXPECT_TRUE(rs.fieldDef(0).originTable.isEmpty());
}

TEST_F(PgConnectionTest, AClientDatasetWritesBackAndReportsRefusedRowsWithTheServersReason) {
  conn.executeScript(QStringLiteral(
      "create table m (code varchar(10) primary key, qty integer check (qty >= 0));"
      "insert into m values ('A', 1), ('B', 2), ('C', 3)"));
  ClientDataset ds(conn);
  ds.setSql(QStringLiteral("select code, qty from m order by code"));
  ds.setKeyFields(QStringLiteral("code"));
  ds.open();
  for (int q : {10, -1, 30}) {  // B is refused by the check; A and C are written
    ds.edit();
    ds.fieldByName(QStringLiteral("qty")).setValue(q);
    ds.post();
    ds.next();
  }
  const ClientDataset::ApplyResult result = ds.applyUpdates();
  std::string reasons;
  for (const auto& r : result.refused) reasons += r.reason.toStdString() + "\n";
  EXPECT_EQ(result.applied, 2) << reasons;
  ASSERT_EQ(result.refused.size(), 1u);
  EXPECT_EQ(result.refused[0].reason, QStringLiteral("new row for relation \"m\" violates check constraint \"m_qty_check\""));
  EXPECT_EQ(rows(QStringLiteral("select code, qty from m order by code")), (QStringList{"A|10", "B|2", "C|30"}));
}

TEST_F(PgConnectionTest, ALostConnectionIsReportedClearly) {
  const qint64 pid = conn.scalar(QStringLiteral("select pg_backend_pid()")).toLongLong();
  Connection other;
  other.open(db.uri());
  other.scalar(QStringLiteral("select pg_terminate_backend(:p)"), {{"p", pid}});
  DbError::Reason reason = DbError::Reason::Other;
  const QString text = errorOf([&] { conn.execute(QStringLiteral("select 1")); }, &reason);
  EXPECT_EQ(reason, DbError::Reason::ConnectionLost);
  EXPECT_TRUE(text.startsWith(QStringLiteral("与数据库服务器的连接已断开: "))) << text.toStdString();
  // Every later statement says the same, never a success.
  const QString again = errorOf([&] { conn.scalar(QStringLiteral("select 1")); }, &reason);
  EXPECT_TRUE(again.startsWith(QStringLiteral("与数据库服务器的连接已断开"))) << again.toStdString();
}

// Runs queued in pipeline mode report a conflict and a lost connection as runs on their own do:
// a conflict stays worth running the transaction again, a lost connection stays lost.
TEST_F(PgConnectionTest, QueuedRunsReportAConflictAndALostConnectionAsRunsAlone) {
  conn.executeScript(QStringLiteral("create table t (id int primary key, n int); insert into t values (1, 0), (2, 0)"));
  Connection other;
  other.open(db.uri());
  // Another user changes a row this transaction's snapshot already saw.
  conn.executeScript(QStringLiteral("begin isolation level repeatable read"));
  conn.scalar(QStringLiteral("select count(*) from t"));
  other.execute(QStringLiteral("update t set n = 5 where id = 2"));
  Statement bump = conn.prepare(QStringLiteral("update t set n = n * 2 where id = :id"));
  DbError::Reason reason = DbError::Reason::Other;
  const QString conflict = errorOf([&] {
    for (int id : {1, 2, 1}) {
      bump.bind({{"id", id}});
      bump.queue();
    }
    bump.flushQueued();
  }, &reason);
  EXPECT_EQ(reason, DbError::Reason::SerializationFailure) << conflict.toStdString();
  EXPECT_EQ(conflict, QStringLiteral("could not serialize access due to concurrent update"));
  conn.executeScript(QStringLiteral("rollback"));
  EXPECT_EQ(rows(QStringLiteral("select id, n from t order by id")), (QStringList{"1|0", "2|5"}));

  // The server goes away with runs queued.
  const qint64 pid = conn.scalar(QStringLiteral("select pg_backend_pid()")).toLongLong();
  bump.bind({{"id", 1}});
  bump.queue();
  other.scalar(QStringLiteral("select pg_terminate_backend(:p, 5000)"), {{"p", pid}});
  const QString lost = errorOf([&] {
    for (int i = 0; i < 3; ++i) bump.queue();
    bump.flushQueued();
  }, &reason);
  EXPECT_EQ(reason, DbError::Reason::ConnectionLost) << lost.toStdString();
  EXPECT_TRUE(lost.startsWith(QStringLiteral("与数据库服务器的连接已断开: "))) << lost.toStdString();
  const QString again = errorOf([&] { conn.scalar(QStringLiteral("select 1")); }, &reason);
  EXPECT_EQ(reason, DbError::Reason::ConnectionLost) << again.toStdString();
}

}  // namespace
}  // namespace quorin::test
