// Confirming a three-level document of 200 lines x 10 sub-lines through the confirmation
// routine (two posting steps per sub-line over a view, with the step's filterstring and the
// general number format of bare markers, log row, status, one transaction) against a
// hand-written loop of the same prepared statements in one transaction.
#include "engine/document_confirm.h"
#include "engine/document_form.h"
#include "engine/engine_context.h"
#include "platform/db/assets.h"
#include "platform/db/connection.h"
#include "platform/db/datasets/record_set.h"
#include "support/silent_user_port.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>  // the baseline resets its statements between rows

using namespace quorin;

namespace {

// Answers yes to every question the confirmation asks, so no run stops at a prompt.
class YesPort : public bench::SilentPort {
 public:
  bool question(const QString&) override { return true; }
};
// Accepts any list of check messages, so the posting review never blocks the confirmation.
class NoChecks : public PostingReview {
 public:
  bool review(const std::vector<CheckMessage>&) override { return true; }
};

// One database shared by both benchmarks. It holds the program's schema, a header with lines and
// sub-lines, form 2 linked as the detail of form 1, one period row and posting group '01' with two
// steps over vsline.
struct Business {
  QTemporaryDir dir;
  Connection conn;
  Business() {
    conn.open(dir.filePath("confirm3.db"), Connection::OpenMode::Create);
    conn.executeScript(assetText("schema.sql"));
    // Sub-line Si belongs to line L((i-1)/10+1), so S1..S10 fall under L1 and S11 under L2. Its
    // digit is (i%7)*1.25, so every seventh sub-line has 0, which the steps' filterstring 'digit >
    // 0' leaves out. Line Li uses matcode M(i%60), so L60 and L120 both post to M0. Every line
    // keeps at least eight positive sub-lines, so with one period and vendor bal ends with 60
    // rows.
    conn.executeScript(
        "create table po_h (doccode varchar(20) primary key, formid int, docdate datetime, periodid varchar(10),"
        " vndcode varchar(10), docstatus int not null default 0, postname varchar(20), postdate datetime, ct int);"
        "create table po_l (rowid varchar(20) primary key, doccode varchar(20), matcode varchar(20), price real);"
        "create table po_s (detailrowid varchar(20) primary key, rowid varchar(20), doccode varchar(20), digit real);"
        "create index po_l_code on po_l (doccode); create index po_s_code on po_s (doccode);"
        "create table log_po_h (formid int, formname varchar(40), doccode varchar(20), docdate datetime,"
        " docstatus int, usercode varchar(20), username varchar(20), event varchar(10), eventtime datetime);"
        "create table bal (periodid varchar(10), vndcode varchar(10), matcode varchar(20), amount real not null default 0,"
        " primary key (periodid, vndcode, matcode));"
        "create view vsline as select s.detailrowid, s.doccode, s.digit, l.matcode, l.price, h.periodid, h.vndcode"
        " from po_s s join po_l l on l.rowid = s.rowid join po_h h on h.doccode = s.doccode;"
        "insert into gform (formid, formname, hdtable, dttable, transgroupcode, predocstatus, postdocstatus)"
        " values (1, '采购订单', 'po_h', 'po_l', '01', 0, 100), (2, '交货', 'po_s', null, null, 0, 100);"
        "insert into _sysmasterdetail (formid, detailFormid) values (1, 2);"
        "insert into _systransgroupdetail (transgroupcode, sortid, datatable, updatesql, filterstring) values"
        " ('01', 1, 'vsline', 'insert into bal (periodid,vndcode,matcode,amount) select ''&periodid&'',''&vndcode&'',''&matcode&'',0"
        " where not exists (select 1 from bal where periodid=''&periodid&'' and vndcode=''&vndcode&'' and matcode=''&matcode&'')', 'digit > 0'),"
        " ('01', 2, 'vsline', 'update bal set amount=amount+&digit&*&price& where periodid=''&periodid&'' and vndcode=''&vndcode&'' and matcode=''&matcode&''', 'digit > 0');"
        "insert into gperiod (periodid, begindate, enddate, state, companyid) values ('2024-03', '2024-03-01', '2024-03-31', '打开', '');"
        "insert into po_h values ('D1', 1, '2024-03-04', '2024-03', 'V1', 0, null, null, 2);"
        "with recursive r(i) as (select 1 union all select i+1 from r where i < 200)"
        " insert into po_l select 'L'||i, 'D1', 'M'||(i % 60), i % 9 + 0.5 from r;"
        "with recursive r(i) as (select 1 union all select i+1 from r where i < 2000)"
        " insert into po_s select 'S'||i, 'L'||((i - 1) / 10 + 1), 'D1', (i % 7) * 1.25 from r;");
    conn.reloadCatalog();
  }
  // Puts the header back to status 0 and ct 2 and empties bal and the log. Each timed iteration
  // then posts the same document from the same starting rows.
  void reset() { conn.executeScript("update po_h set docstatus=0, ct=2; delete from bal; delete from log_po_h;"); }
};

// Built once on first use and shared by both benchmarks.
Business& business() {
  static Business b;
  return b;
}

void BM_HandWrittenLoop(benchmark::State& state) {
  Business& b = business();
  Connection& conn = b.conn;
  for (auto _ : state) {
    // The reset runs untimed; only the posting and its transaction are measured.
    state.PauseTiming();
    b.reset();
    state.ResumeTiming();
    conn.beginTrans();
    RecordSet rows;
    // The view already joins header and line values to each sub-line, and digit > 0 matches the
    // steps' filterstring, so both sides post the same rows.
    conn.openInto("select periodid, vndcode, matcode, digit, price from vsline where doccode=:c and digit > 0",
                  {{"c", "D1"}}, rows);
    // Both statements are prepared once per iteration and rebound for each row. The insert adds a
    // key with amount 0 only when it is missing, so the update that follows always finds a row to
    // add to.
    Statement create = conn.prepare(
        "insert into bal (periodid,vndcode,matcode,amount) select :p,:v,:m,0 where not exists"
        " (select 1 from bal where periodid=:p and vndcode=:v and matcode=:m)");
    Statement add = conn.prepare("update bal set amount=amount+:d*:pr where periodid=:p and vndcode=:v and matcode=:m");
    for (int r = 0; r < rows.recordCount(); ++r) {
      const Params keys{{"p", rows.text(r, 0)}, {"v", rows.text(r, 1)}, {"m", rows.text(r, 2)}};
      create.reset();
      create.bind(keys);
      // Steps until step reports nothing more, running the insert to completion.
      while (create.step()) {}
      // Copies the three keys and adds digit and price, so the update binds the same p, v and m as
      // the insert.
      Params amounts = keys;
      amounts.insert("d", rows.value(r, 3));
      amounts.insert("pr", rows.value(r, 4));
      add.reset();
      add.bind(amounts);
      while (add.step()) {}
    }
    // The log row and the status change go into the same transaction, so one commit covers
    // everything the routine also writes.
    conn.execute("insert into log_po_h values (1,'采购订单','D1','2024-03-04',0,'zs','张三','确认','2024-03-05')");
    conn.execute("update po_h set docstatus=100, postname='张三', postdate='2024-03-05', ct=ct+1 where doccode='D1'");
    conn.commitTrans();
  }
  // Rounded to four places, so the posted totals of both benchmarks can be compared directly; a
  // different total means the two sides posted different rows.
  state.counters["posted"] = b.conn.scalar("select round(sum(amount), 4) from bal").toDouble();
}
BENCHMARK(BM_HandWrittenLoop)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ConfirmThreeLevel(benchmark::State& state) {
  Business& b = business();
  YesPort port;
  EngineContext ctx(b.conn, port);
  ctx.setCurrentUser("zs", "张三");
  NoChecks review;
  // The form is loaded once outside the loop, so its load is not timed.
  DocumentForm form = DocumentForm::load(b.conn, 1);
  for (auto _ : state) {
    state.PauseTiming();
    b.reset();
    state.ResumeTiming();
    // The 2 is the same value reset writes to ct. Any result other than Confirmed ends the run
    // with an error instead of timing a partial confirmation.
    if (confirmDocument(ctx, form, "D1", 2, review) != ConfirmResult::Confirmed) {
      state.SkipWithError("not confirmed");
      break;
    }
  }
  // Read after the last iteration, rounded the same way as the hand-written loop's total.
  const QVariant total = b.conn.scalar("select round(sum(amount), 4) from bal");
  state.counters["posted"] = total.toDouble();
}
BENCHMARK(BM_ConfirmThreeLevel)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
