// Catalogue procedures and functions: exec, output parameters, table-valued functions, the
// parameter view, and the two counters drawn by concurrent processes.
#include "platform/db/db_error.h"
#include "platform/db/datasets/query.h"
#include "platform/db/stored_procedure.h"
#include "support/temp_database.h"

#include <QFile>
#include <cstdio>
#include <gtest/gtest.h>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

using namespace quorin;

namespace {
// Schema and catalogue rows the procedure tests share. sp_addhit inserts a hit and returns its
// caller's running count; its parameter 0 is the return value and @total is INOUT. fn_stockupto,
// of kind 'F', sums stock per matcode up to a day with a minimum qty. sp_fail inserts a row, then
// writes to a table that does not exist.
const char* kProcedures = R"sql(
create table stock (matcode varchar(20) collate nocase, qty money, docdate datetime);
insert into stock values ('M1', 5, '2009-01-03');
insert into stock values ('M1', 7, '2009-02-03');
insert into stock values ('M2', 1.5, '2009-01-20');
create table hits (who varchar(20), n int);
insert into _sysprocedure (procname, prockind, body) values ('sp_addhit;1', 'P',
  'insert into hits values (@who, @n); select count(*) as total, ''ok;done'' as msg from hits where who = @who');
insert into _sysprocparam values ('sp_addhit;1', 0, '@RETURN_VALUE', 'int', 'OUT', NULL, 10, 0);
insert into _sysprocparam values ('sp_addhit;1', 1, '@who', 'varchar', 'IN', 20, NULL, NULL);
insert into _sysprocparam values ('sp_addhit;1', 2, '@n', 'int', 'IN', NULL, 10, 0);
insert into _sysprocparam values ('sp_addhit;1', 3, '@total', 'int', 'INOUT', NULL, 10, 0);
insert into _sysprocedure (procname, prockind, body) values ('fn_stockupto', 'F',
  'select matcode, sum(qty) as qty from stock where docdate <= @day and qty >= @minqty group by matcode');
insert into _sysprocparam values ('fn_stockupto', 1, '@day', 'datetime', 'IN', NULL, NULL, NULL);
insert into _sysprocparam values ('fn_stockupto', 2, '@minqty', 'money', 'IN', NULL, 19, 4);
insert into _sysprocedure (procname, prockind, body) values ('sp_fail', 'P',
  'insert into hits values (''x'', 1); insert into nosuchtable values (1)');
)sql";
}  // namespace

// The call passes "'ann' , 5" with spaces around the comma, and the result text "ok;done" holds a
// semicolon. The later exec by named parameters adds 6 to ann's 5, so the sum is 11.
TEST(Procedures, ExecRunsTheBodyAndReturnsItsLastRows) {
  test::TempDatabase db(kProcedures);
  Query q(db.conn());
  q.setSql("exec sp_addhit 'ann' , 5");
  q.open();
  ASSERT_EQ(q.recordCount(), 1);
  EXPECT_EQ(q.fieldByName("total").asInteger(), 1);
  EXPECT_EQ(q.fieldByName("msg").asString(), "ok;done");  // ";" inside a text is not a split
  db.conn().execute("exec sp_addhit @who='ann', @n=6");
  EXPECT_EQ(db.conn().scalar("select sum(n) from hits where who='ann'").toInt(), 11);
}

// Two calls by bob leave two rows under his name, so @total reads 2 after the second call while
// the return value reads 0. Unknown parameter and procedure names both throw.
TEST(Procedures, StoredProcedureReadsOutputParameters) {
  test::TempDatabase db(kProcedures);
  StoredProcedure sp(db.conn());
  sp.setProcedureName("sp_addhit;1");
  EXPECT_EQ(sp.paramNames(), QStringList({"@RETURN_VALUE", "@who", "@n", "@total"}));
  sp.setParam("@who", "bob");
  sp.setParam("@n", 1);
  sp.execProc();
  sp.execProc();
  EXPECT_EQ(sp.param("@total").toInt(), 2);
  EXPECT_EQ(sp.param("@RETURN_VALUE").toInt(), 0);
  EXPECT_THROW(sp.setParam("@nosuch", 1), DbError);
  EXPECT_THROW(sp.setProcedureName("nosuch;1"), DbError);
}

// The body's first insert would leave a row in hits. A count of 0 shows that the whole body is
// undone when a later statement fails.
TEST(Procedures, AFailingBodyLeavesNothingBehind) {
  test::TempDatabase db(kProcedures);
  EXPECT_THROW(db.conn().execute("exec sp_fail"), DbError);
  EXPECT_EQ(db.conn().scalar("select count(*) from hits").toInt(), 0);
}

// Up to 2009-01-31 with qty >= 1, M1 has only the 5 of January 3 and M2 the 1.5 of January 20,
// giving two rows with M1 first at 5. Up to year end with qty >= 2, M2's 1.5 drops out and M1 sums
// 5 + 7 = 12. The row is found by 'm1' because matcode is collate nocase.
TEST(Procedures, TableValuedFunctionsInFrom) {
  test::TempDatabase db(kProcedures);
  Query q(db.conn());
  q.setSql("select * from fn_stockupto ('2009-01-31',1) order by matcode");
  q.open();
  ASSERT_EQ(q.recordCount(), 2);
  EXPECT_DOUBLE_EQ(q.fieldByName("qty").asFloat(), 5);
  q.setSql("select s.qty from fn_stockupto('2009-12-31', 2) s where s.matcode='m1'");
  q.open();
  ASSERT_EQ(q.recordCount(), 1);
  EXPECT_DOUBLE_EQ(q.fieldByName("qty").asFloat(), 12);
}

// The view lists all four catalogue rows of sp_addhit, starting at ordinal 0 (@RETURN_VALUE).
// After one next it is on @who, whose length 20 comes from its catalogue row.
TEST(Procedures, ParameterViewServesTheCatalogue) {
  test::TempDatabase db(kProcedures);
  Query q(db.conn());
  q.setSql("select parameter_name, data_type, ordinal_position, character_maximum_length, parameter_mode "
           "from INFORMATION_SCHEMA.PARAMETERS where specific_name='sp_addhit;1' order by ordinal_position");
  q.open();
  ASSERT_EQ(q.recordCount(), 4);
  q.next();
  EXPECT_EQ(q.fieldByName("parameter_name").asString(), "@who");
  EXPECT_EQ(q.fieldByName("character_maximum_length").asInteger(), 20);
  EXPECT_EQ(q.fieldByName("parameter_mode").asString(), "IN");
}

namespace {
// Draws `n` values of a procedure's output parameter in a child process and writes them to
// a file, one a line.
pid_t drawInChild(const QString& dbPath, const QString& proc, const QString& out, const QString& param, int n) {
  // In the parent, fork returns the child's pid and the function returns at once. The child runs
  // the rest and ends through _exit with 0 or 1, so it never returns into the test or runs exit
  // handlers.
  pid_t pid = fork();
  if (pid != 0) return pid;
  int rc = 0;
  try {
    Connection c;
    c.open(dbPath);
    QFile f(out);
    f.open(QIODevice::WriteOnly);
    StoredProcedure sp(c);
    sp.setProcedureName(proc);
    for (int i = 0; i < n; ++i) {
      // sp_newdoccode needs @formid 501, which matches the gdoctype row the test inserts.
      if (proc.startsWith("sp_newdoccode")) sp.setParam("@formid", 501);
      sp.execProc();
      f.write(sp.param(param).toString().toUtf8() + "\n");
    }
  } catch (const DbError& e) {
    // The parent sees only the exit status, so a DbError's text is printed to stderr before
    // exiting with 1.
    std::fprintf(stderr, "child: %s\n", qPrintable(e.text()));
    rc = 1;
  } catch (...) {
    rc = 1;
  }
  _exit(rc);
}

// Blank lines are dropped, including the empty piece after the final newline, so the count equals
// the values drawn.
std::vector<QString> readLines(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  std::vector<QString> out;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (!line.isEmpty()) out.push_back(QString::fromUtf8(line));
  return out;
}
}  // namespace

// Each case runs two children that draw 1000 values each at the same time. 2000 distinct entries
// in the set then means no value was handed to both processes.
TEST(Procedures, TwoProcessesDrawDistinctValues) {
  test::TempDatabase db("insert into gdoctype (formid, codeflag, curcode) values (501, 'XS', 0);");
  struct Case {
    const char* proc;
    const char* param;
    int maxLength;
  };
  for (const Case& c : {Case{"GetXXXX;1", "@XXXX", 6}, Case{"sp_newdoccode;1", "@doccode", 16}}) {
    SCOPED_TRACE(c.proc);
    QString a = db.folder() + "/a.txt", b = db.folder() + "/b.txt";
    pid_t p1 = drawInChild(db.path(), c.proc, a, c.param, 1000);
    pid_t p2 = drawInChild(db.path(), c.proc, b, c.param, 1000);
    int s1 = 0, s2 = 0;
    waitpid(p1, &s1, 0);
    waitpid(p2, &s2, 0);
    // Status 0 means the child reached _exit(0), that is, every one of its draws succeeded.
    ASSERT_EQ(WEXITSTATUS(s1), 0);
    ASSERT_EQ(WEXITSTATUS(s2), 0);
    std::set<QString> all;
    for (const QString& path : {a, b})
      for (const QString& v : readLines(path)) {
        EXPECT_FALSE(v.isEmpty());
        EXPECT_LE(v.size(), c.maxLength);
        // GetXXXX values must be exactly 6 characters long; doccodes may be up to 16.
        if (c.maxLength == 6) {
          EXPECT_EQ(v.size(), 6);
        }
        all.insert(v);
      }
    EXPECT_EQ(all.size(), 2000u);
  }
}
