// Confirming a 1,000-line document through the confirmation routine (checks, question, two
// posting steps per line, log row, status, one transaction) against a hand-written loop of
// the same prepared statements in one transaction; and a 10,000-line document (ten times the
// lines and keys) through the routine, whose cost should grow no faster than its lines.
#include "engine/document_confirm.h"
#include "engine/document_form.h"
#include "engine/engine_context.h"
#include "platform/db/assets.h"
#include "platform/db/connection.h"
#include "support/silent_user_port.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include "platform/db/sqlite/sqlite_connection.h"
#include <sqlite3.h>

using namespace quorin;

namespace {
// Lines in document D1; D2 has ten times as many.
constexpr int kLines = 1000;

// Answers yes to every question, so the routine's question never stops a run.
class YesPort : public bench::SilentPort {
 public:
  bool question(const QString&) override { return true; }
};
// Accepts any check messages, so the checks never block the confirmation.
class NoChecks : public PostingReview {
 public:
  bool review(const std::vector<CheckMessage>&) override { return true; }
};

// One database with the program's schema, two headers in the same period and store, a view joining
// each line to its header, and posting group IN with two steps over that view.
struct Business {
  QTemporaryDir dir;
  Connection conn;
  Business() {
    conn.open(dir.filePath("confirm.db"), Connection::OpenMode::Create);
    conn.executeScript(assetText("schema.sql"));
    // D1's line Ri posts to matcode M(i%300): R1, R301, R601 and R901 share M1, so M1..M100 get
    // four lines and the other 200 keys get three. digit is i%7+1, from 1 to 7, so every line
    // posts. D2 repeats the pattern with Ti and M(i%3000), giving ten times the lines and ten
    // times the keys.
    conn.executeScript(
        "create table doc_h (doccode varchar(20) primary key, formid int, docdate datetime, periodid varchar(10),"
        " stcode varchar(10), docstatus int not null default 0, postname varchar(20), postdate datetime, ct int);"
        "create table doc_d (rowid varchar(20) primary key, doccode varchar(20), matcode varchar(20), digit real);"
        "create index doc_d_code on doc_d (doccode);"
        "create table log_doc_h (formid int, formname varchar(40), doccode varchar(20), docdate datetime,"
        " docstatus int, usercode varchar(20), username varchar(20), event varchar(10), eventtime datetime);"
        "create table bal (periodid varchar(10), stcode varchar(10), matcode varchar(20), stock real not null default 0,"
        " primary key (periodid, stcode, matcode));"
        "create view vline as select d.rowid, d.doccode, d.matcode, d.digit, h.periodid, h.stcode"
        " from doc_d d join doc_h h on h.doccode = d.doccode;"
        "insert into gform (formid, formname, hdtable, dttable, transgroupcode, predocstatus, postdocstatus)"
        " values (1, '入库单', 'doc_h', 'doc_d', 'IN', 0, 100);"
        "insert into _systransgroupdetail (transgroupcode, sortid, datatable, updatesql) values"
        " ('IN', 1, 'vline', 'insert into bal (periodid,stcode,matcode,stock) select ''&periodid&'',''&stcode&'',''&matcode&'',0"
        " where not exists (select 1 from bal where periodid=''&periodid&'' and stcode=''&stcode&'' and matcode=''&matcode&'')'),"
        " ('IN', 2, 'vline', 'update bal set stock=stock+&digit& where periodid=''&periodid&'' and stcode=''&stcode&'' and matcode=''&matcode&''');"
        "insert into gperiod (periodid, begindate, enddate, state) values ('2024-03', '2024-03-01', '2024-03-31', '打开');"
        "insert into doc_h values ('D1', 1, '2024-03-04', '2024-03', 'S1', 0, null, null, 2);"
        "with recursive r(i) as (select 1 union all select i+1 from r where i < 1000)"
        " insert into doc_d select 'R'||i, 'D1', 'M'||(i % 300), i % 7 + 1 from r;"
        "insert into doc_h values ('D2', 1, '2024-03-04', '2024-03', 'S1', 0, null, null, 2);"
        "with recursive r(i) as (select 1 union all select i+1 from r where i < 10000)"
        " insert into doc_d select 'T'||i, 'D2', 'M'||(i % 3000), i % 7 + 1 from r;");
    conn.reloadCatalog();
  }
  // Restores status 0 and ct 2 on both headers and empties bal and the log, so every iteration
  // confirms from the same rows.
  void reset() {
    conn.executeScript("update doc_h set docstatus=0, ct=2; delete from bal; delete from log_doc_h;");
  }
};

// Built once on first use and shared by all three benchmarks.
Business& business() {
  static Business b;
  return b;
}

void BM_HandWrittenLoop(benchmark::State& state) {
  Business& b = business();
  // The baseline works through the connection's raw handle, on the same open database the routine
  // uses.
  sqlite3* db = sqliteHandle(b.conn);
  for (auto _ : state) {
    state.PauseTiming();
    b.reset();
    state.ResumeTiming();
    // begin immediate takes the write lock before the first read, so the whole confirmation is one
    // transaction.
    sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr);
    sqlite3_stmt *rows, *create, *add, *log, *status;
    sqlite3_prepare_v2(db, "select periodid, stcode, matcode, digit from vline where doccode='D1'", -1, &rows, nullptr);
    // ?1..?3 each appear twice; numbered parameters let one binding fill both places.
    sqlite3_prepare_v2(db, "insert into bal (periodid,stcode,matcode,stock) select ?1,?2,?3,0 where not exists"
                           " (select 1 from bal where periodid=?1 and stcode=?2 and matcode=?3)", -1, &create, nullptr);
    sqlite3_prepare_v2(db, "update bal set stock=stock+?4 where periodid=?1 and stcode=?2 and matcode=?3", -1, &add, nullptr);
    while (sqlite3_step(rows) == SQLITE_ROW) {
      // Each row runs create, then add, in the same order as the group's two sortid steps: the key
      // must exist before its stock is increased.
      for (sqlite3_stmt* st : {create, add}) {
        for (int i = 0; i < 3; ++i)
          sqlite3_bind_text(st, i + 1, reinterpret_cast<const char*>(sqlite3_column_text(rows, i)), -1, SQLITE_TRANSIENT);
        // Only the update takes the quantity, as ?4.
        if (st == add) sqlite3_bind_double(st, 4, sqlite3_column_double(rows, 3));
        sqlite3_step(st);
        sqlite3_reset(st);
      }
    }
    // The log and status statements are prepared inside the transaction on every iteration, as
    // one-off writes after the line loop.
    sqlite3_prepare_v2(db, "insert into log_doc_h values (1,'入库单','D1','2024-03-04',0,'zs','张三','确认','2024-03-05')", -1, &log, nullptr);
    sqlite3_step(log);
    sqlite3_prepare_v2(db, "update doc_h set docstatus=100, postname='张三', postdate='2024-03-05', ct=ct+1 where doccode='D1'", -1, &status, nullptr);
    sqlite3_step(status);
    // All five statements are finalized before the commit.
    for (sqlite3_stmt* st : {rows, create, add, log, status}) sqlite3_finalize(st);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
  }
}
BENCHMARK(BM_HandWrittenLoop)->Unit(benchmark::kMillisecond)->Iterations(20);

// Shared body of both routine benchmarks. The form, user and context are set up once outside the
// loop, and each timed iteration confirms the given document from the state reset leaves.
void confirmLines(benchmark::State& state, const QString& doccode) {
  Business& b = business();
  YesPort port;
  EngineContext ctx(b.conn, port);
  ctx.setCurrentUser("zs", "张三");
  NoChecks review;
  const DocumentForm form = DocumentForm::load(b.conn, 1);
  for (auto _ : state) {
    state.PauseTiming();
    b.reset();
    state.ResumeTiming();
    // Anything other than Confirmed ends the run, so a refused confirmation is not reported as a
    // fast one.
    if (confirmDocument(ctx, form, doccode, 2, review) != ConfirmResult::Confirmed) {
      state.SkipWithError("not confirmed");
      break;
    }
  }
}
void BM_ConfirmRoutine(benchmark::State& state) { confirmLines(state, "D1"); }
BENCHMARK(BM_ConfirmRoutine)->Unit(benchmark::kMillisecond)->Iterations(20);
void BM_ConfirmRoutine10000Lines(benchmark::State& state) { confirmLines(state, "D2"); }
// Only five iterations, since each one confirms ten times the lines.
BENCHMARK(BM_ConfirmRoutine10000Lines)->Unit(benchmark::kMillisecond)->Iterations(5);
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
