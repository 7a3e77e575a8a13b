// Confirming a 1,000-line document on the server against the same confirmation on the embedded
// file (same business, same routine), and against hand-written libpq loops of the same
// statements on the server: one waiting for each statement (a round trip per statement), and
// one sending each step's lines in pipeline mode, synced and read every 256 runs as the
// confirmation does: the floor of what the server itself takes. The confirmation runs two
// statements per line (the two posting steps), each step's lines queued in pipeline mode, plus
// the log row and the status. Needs QUORIN_BENCH_PG_URI (see support/server_bench.h).
#include "engine/document_confirm.h"
#include "engine/document_form.h"
#include "engine/engine_context.h"
#include "platform/db/assets.h"
#include "platform/db/connection.h"
#include "platform/db/server_database.h"
#include "support/server_bench.h"
#include "support/silent_user_port.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

using namespace quorin;

namespace {
constexpr int kLines = 1000;

class YesPort : public bench::SilentPort {
 public:
  bool question(const QString&) override { return true; }
};
class NoChecks : public PostingReview {
 public:
  bool review(const std::vector<CheckMessage>&) override { return true; }
};

const char* kBusiness =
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
    "insert into doc_h values ('D1', 1, '2024-03-04', '2024-03', 'S1', 0, null, null, 2);";

// The business on one database: the embedded file (uri empty) or a server database.
struct Business {
  QTemporaryDir dir;
  Connection conn;
  explicit Business(const QString& uri) {
    if (uri.isEmpty()) conn.open(dir.filePath("confirm.db"), Connection::OpenMode::Create);
    else conn.open(uri);
    prepareServerDatabase(conn);
    conn.beginTrans();
    conn.executeScript(assetText("schema.sql"));
    conn.executeScript(kBusiness);
    for (int i = 1; i <= kLines; ++i)
      conn.execute("insert into doc_d values (:r, 'D1', :m, :q)",
                   {{"r", QStringLiteral("R%1").arg(i)}, {"m", QStringLiteral("M%1").arg(i % 300)}, {"q", i % 7 + 1}});
    conn.commitTrans();
    conn.reloadCatalog();
  }
  void reset() { conn.executeScript("update doc_h set docstatus=0, ct=2; delete from bal; delete from log_doc_h;"); }
};

std::unique_ptr<bench::BenchDatabase> serverDb;
Business& embedded() {
  static Business b{QString()};
  return b;
}
Business& server() {
  static Business b{serverDb->uri()};
  return b;
}

void confirmOn(benchmark::State& state, Business& b) {
  YesPort port;
  EngineContext ctx(b.conn, port);
  ctx.setCurrentUser("zs", "张三");
  NoChecks review;
  const DocumentForm form = DocumentForm::load(b.conn, 1);
  for (auto _ : state) {
    state.PauseTiming();
    b.reset();
    state.ResumeTiming();
    if (confirmDocument(ctx, form, "D1", 2, review) != ConfirmResult::Confirmed) {
      state.SkipWithError("not confirmed");
      break;
    }
  }
}
void BM_ConfirmEmbedded(benchmark::State& state) { confirmOn(state, embedded()); }
void BM_ConfirmServer(benchmark::State& state) { confirmOn(state, server()); }
BENCHMARK(BM_ConfirmEmbedded)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ConfirmServer)->Unit(benchmark::kMillisecond)->Iterations(10);

// The two posting steps of the business, prepared by hand as "mk" and "add".
void prepareSteps(PGconn* c) {
  bench::execOrDie(c, "prepare mk as insert into bal (periodid,stcode,matcode,stock) select $1,$2,$3,0 where not exists"
                      " (select 1 from bal where periodid=$1 and stcode=$2 and matcode=$3)");
  bench::execOrDie(c, "prepare add as update bal set stock=stock+$4::float8 where periodid=$1 and stcode=$2 and matcode=$3");
}

// After the steps: the log row, the status, the commit.
void finishConfirmation(PGconn* c) {
  bench::execOrDie(c, "insert into log_doc_h values (1,'入库单','D1','2024-03-04',0,'zs','张三','确认','2024-03-05')");
  bench::execOrDie(c, "update doc_h set docstatus=100, postname='张三', postdate='2024-03-05', ct=ct+1 where doccode='D1'");
  bench::execOrDie(c, "commit");
}

// The same statements written by hand over libpq on the server: one read of the lines, two
// prepared statements per line, the log row and the status, in one transaction.
void BM_HandWrittenServerLoop(benchmark::State& state) {
  Business& b = server();
  PGconn* c = bench::connectOrDie(serverDb->uri());
  prepareSteps(c);
  for (auto _ : state) {
    state.PauseTiming();
    b.reset();
    state.ResumeTiming();
    bench::execOrDie(c, "begin");
    PGresult* rows = PQexec(c, "select periodid, stcode, matcode, digit from vline where doccode='D1'");
    for (int r = 0; r < PQntuples(rows); ++r) {
      const char* v[] = {PQgetvalue(rows, r, 0), PQgetvalue(rows, r, 1), PQgetvalue(rows, r, 2), PQgetvalue(rows, r, 3)};
      PQclear(PQexecPrepared(c, "mk", 3, v, nullptr, nullptr, 0));
      PQclear(PQexecPrepared(c, "add", 4, v, nullptr, nullptr, 0));
    }
    PQclear(rows);
    finishConfirmation(c);
  }
  PQfinish(c);
}
BENCHMARK(BM_HandWrittenServerLoop)->Unit(benchmark::kMillisecond)->Iterations(10);
// The same statements, each step's lines sent in pipeline mode and read every 256 runs: the
// floor for the confirmation's queued steps.
void readPipelineOrDie(PGconn* c) {
  if (!PQpipelineSync(c)) std::abort();
  for (;;) {
    PGresult* r = PQgetResult(c);
    if (!r) continue;
    const ExecStatusType st = PQresultStatus(r);
    PQclear(r);
    if (st == PGRES_PIPELINE_SYNC) break;
    if (st != PGRES_COMMAND_OK) std::abort();
  }
}

void BM_HandWrittenServerPipeline(benchmark::State& state) {
  Business& b = server();
  PGconn* c = bench::connectOrDie(serverDb->uri());
  prepareSteps(c);
  for (auto _ : state) {
    state.PauseTiming();
    b.reset();
    state.ResumeTiming();
    bench::execOrDie(c, "begin");
    PGresult* rows = PQexec(c, "select periodid, stcode, matcode, digit from vline where doccode='D1'");
    for (const char* step : {"mk", "add"}) {
      PQenterPipelineMode(c);
      for (int r = 0; r < PQntuples(rows); ++r) {
        const char* v[] = {PQgetvalue(rows, r, 0), PQgetvalue(rows, r, 1), PQgetvalue(rows, r, 2), PQgetvalue(rows, r, 3)};
        if (!PQsendQueryPrepared(c, step, step[0] == 'm' ? 3 : 4, v, nullptr, nullptr, 0)) std::abort();
        if ((r + 1) % 256 == 0) readPipelineOrDie(c);
      }
      readPipelineOrDie(c);
      PQexitPipelineMode(c);
    }
    PQclear(rows);
    finishConfirmation(c);
  }
  PQfinish(c);
}
BENCHMARK(BM_HandWrittenServerPipeline)->Unit(benchmark::kMillisecond)->Iterations(10);
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (!bench::serverGiven("bench_server_document_confirm")) return 0;
  serverDb = std::make_unique<bench::BenchDatabase>();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  server().conn.close();
  serverDb.reset();
  return 0;
}
