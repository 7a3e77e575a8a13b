// Counters, row identifiers and document codes: values drawn from the database, unique even
// when several processes draw at the same moment.
#include "engine/counters.h"
#include "engine_test_support.h"
#include "platform/db/db_error.h"
#include "platform/db/stored_procedure.h"

#include <QFile>
#include <QSet>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace quorin::test {
namespace {

class CounterTest : public EngineTest {
 protected:
  void SetUp() override {
    // Form 101 has prefix CG with its counter at 122. Form 102 has an empty prefix at 6, and form
    // 103 a two-character prefix at 0.
    sql(QStringLiteral(
        "insert into gdoctype (formid, codeflag, curcode) values (101, 'CG', 122), (102, '', 6),"
        "(103, '采购', 0);"));
  }
  QString scalar(const QString& statement) { return db.conn().scalar(statement).toString(); }
};

TEST_F(CounterTest, EachCounterHandsOutItsNextValue) {
  // The rowid counter is set to 41, so its next draw is 42; treeid and temp start from 0.
  sql(QStringLiteral("update _sysParameters set nodeid=41 where nodename='rowid';"
                     "update _sysParameters set nodeid=0 where nodename in ('treeid','temp');"));
  EXPECT_EQ(getrowid(ctx), QStringLiteral("42"));
  EXPECT_EQ(getrowid(ctx), QStringLiteral("43"));
  EXPECT_EQ(gettreeid(ctx), QStringLiteral("1"));
  EXPECT_EQ(gettable(ctx), QStringLiteral("1"));
  EXPECT_EQ(getrowid(ctx), QStringLiteral("44"));
  // The stored value is the last one handed out: 41 plus three rowid draws gives 44.
  EXPECT_EQ(scalar(QStringLiteral("select nodeid from _sysParameters where nodename='rowid'")),
            QStringLiteral("44"));
}

TEST_F(CounterTest, DocumentCodesOfTenBytes) {
  // The code is the prefix plus the counter's next value, zero-padded to ten: CG plus 8 digits
  // gives CG00000123. The counter keeps 123.
  EXPECT_EQ(newdoccode(ctx, 101), QStringLiteral("CG00000123"));
  EXPECT_EQ(scalar(QStringLiteral("select curcode from gdoctype where formid=101")),
            QStringLiteral("123"));
  // With no prefix, all ten positions are digits.
  EXPECT_EQ(newdoccode(ctx, 102), QStringLiteral("0000000007"));
  // This prefix takes four of the ten positions, leaving six digits, so the width is not counted
  // in characters.
  EXPECT_EQ(newdoccode(ctx, 103), QStringLiteral("采购000001"));
  EXPECT_EQ(newdoccode(ctx, 101), QStringLiteral("CG00000124"));
}

TEST_F(CounterTest, MissingRowsRaiseInsteadOfHandingOutNothing) {
  // A form without a gdoctype row raises an error instead of returning an empty code.
  EXPECT_THROW(newdoccode(ctx, 999), DbError);
  EXPECT_THROW(drawCounter(ctx, QStringLiteral("nosuch")), DbError);
  // A value that looks like a name cannot reach another row.
  EXPECT_THROW(drawCounter(ctx, QStringLiteral("x' or '1'='1")), DbError);
  // The query counts rows whose value differs from the fresh database's (temp 0, the others
  // 100000). Zero means no failed draw moved any counter.
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from _sysParameters where nodeid<>"
                                  "(case nodename when 'temp' then 0 else 100000 end)"
                                  " and nodename in ('rowid','treeid','temp')")),
            QStringLiteral("0"));
}

TEST_F(CounterTest, DatabaseProceduresGiveFreshIdentifiers) {
  QSet<QString> ids;
  for (int i = 0; i < 20; ++i) {
    const QString id = rowidproc(ctx);
    EXPECT_EQ(id.size(), 6) << id.toStdString();
    ids.insert(id);
  }
  // Twenty draws gave twenty different six-character identifiers.
  EXPECT_EQ(ids.size(), 20);
  // The catalogue's document-code procedure, as a statement calls it.
  auto procedureCode = [&](int formid) {
    StoredProcedure proc(ctx.connection());
    proc.setProcedureName(QStringLiteral("sp_newdoccode;1"));
    proc.setParam(QStringLiteral("@formid"), formid);
    // @doccode is passed as null and read back after execProc as the output value.
    proc.setParam(QStringLiteral("@opid"), QString());
    proc.setParam(QStringLiteral("@doccode"), QVariant());
    proc.execProc();
    return proc.param(QStringLiteral("@doccode")).toString();
  };
  const QString a = procedureCode(101), b = procedureCode(101);
  EXPECT_FALSE(a.isEmpty());
  EXPECT_LE(a.size(), 16);
  // Two calls in a row must give different codes.
  EXPECT_NE(a, b);
}

// Four processes draw 250 values each from the same database file at the same time.
QStringList drawInProcesses(const QString& dbPath, const QString& folder,
                            const std::function<QString(EngineContext&)>& draw) {
  constexpr int kProcesses = 4;
  constexpr int kDraws = 250;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const QString out = folder + QStringLiteral("/drawn%1.txt").arg(p);
    pid_t pid = fork();
    // Each child opens its own connection to the file instead of sharing the fixture's. It writes
    // its draws to its own file for the parent to collect.
    if (pid == 0) {
      int status = 0;
      try {
        Connection conn;
        conn.open(dbPath);
        RecordingUserPort port;
        EngineContext ctx(conn, port);
        QByteArray lines;
        for (int i = 0; i < kDraws; ++i) lines += draw(ctx).toUtf8() + '\n';
        FILE* f = std::fopen(out.toUtf8().constData(), "w");
        std::fwrite(lines.constData(), 1, size_t(lines.size()), f);
        std::fclose(f);
      } catch (const DbError& e) {
        std::fprintf(stderr, "child %d: %s\n", p, e.text().toUtf8().constData());
        // A database error exits with 3, after its text is printed; any other exception exits with
        // 4.
        status = 3;
      } catch (...) {
        status = 4;
      }
      // _exit skips static destructors and atexit handlers, so the child never runs the parent's
      // test framework teardown.
      _exit(status);
    }
    children.push_back(pid);
  }
  QStringList all;
  for (int p = 0; p < kProcesses; ++p) {
    int status = 0;
    waitpid(children[size_t(p)], &status, 0);
    // A child that crashed or exited non-zero fails the test.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child " << p;
    QFile f(folder + QStringLiteral("/drawn%1.txt").arg(p));
    // A missing output file adds no lines, so the count checks in the caller fall short.
    if (f.open(QIODevice::ReadOnly))
      all += QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }
  return all;
}

TEST_F(CounterTest, ConcurrentProcessesNeverDrawTheSameRowId) {
  // Starting the rowid counter at 0 means 1000 draws must end exactly at 1000.
  sql(QStringLiteral("update _sysParameters set nodeid=0 where nodename='rowid';"));
  const QStringList ids = drawInProcesses(db.path(), db.folder(), [](EngineContext& c) { return getrowid(c); });
  EXPECT_EQ(ids.size(), 1000);
  // All 1000 values are distinct across the four processes.
  EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 1000);
  EXPECT_EQ(scalar(QStringLiteral("select nodeid from _sysParameters where nodename='rowid'")),
            QStringLiteral("1000"));
}

TEST_F(CounterTest, ConcurrentProcessesNeverDrawTheSameDocumentCode) {
  const QStringList codes = drawInProcesses(db.path(), db.folder(),
                                            [](EngineContext& c) { return newdoccode(c, 101); });
  EXPECT_EQ(codes.size(), 1000);
  EXPECT_EQ(QSet<QString>(codes.begin(), codes.end()).size(), 1000);
  EXPECT_TRUE(codes.contains(QStringLiteral("CG00000123")));
  // The counter starts at 122, so the 1000 draws must cover 123 through 1122. Both ends are
  // present and all codes are distinct, which means exactly that range.
  EXPECT_TRUE(codes.contains(QStringLiteral("CG00001122")));
}

}  // namespace
}  // namespace quorin::test
