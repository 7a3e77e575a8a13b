// Building the tree of a maintained tree list: reading its rows into the client dataset and
// building the tree's nodes. Two ratios, measured in this run:
//   - 20,000 rows against 2,000 (linear growth gives 10; the limit is 12);
//   - the tree list's build against a hand-written one: the same client dataset opened, then
//     a plain QStandardItemModel filled node by node with a hash of codes (limit 1.5x).
#include "engine/tree_index.h"
#include "engine/tree_setting.h"
#include "platform/db/assets.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/connection.h"
#include "templates/common/tree_model.h"
#include "templates/common/tree_panel.h"

#include <QApplication>
#include <QHash>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

using namespace quorin;

namespace {

// Formats 200000 + n as six zero-padded digits, so row 0 is "200000". Every id has exactly six
// characters, which the hand-built model relies on when it cuts six characters off a code to reach
// its parent's code.
QString id(int n) { return QStringLiteral("%1").arg(200000 + n, 6, 10, QLatin1Char('0')); }

// `rows` groups, ten to a parent (node i hangs under node (i-1)/10): five levels for 20,000.
struct TreeTable {
  // A row's treecontrol is its parent's code followed by its own id. Row 11 hangs under row 1,
  // which hangs under row 0, so it gets "200000200001200011". The deepest rows join six ids, 36
  // characters, within the column's 60.
  explicit TreeTable(int rows) {
    conn.open(dir.filePath(QStringLiteral("tree.db")), Connection::OpenMode::Create);
    conn.executeScript(assetText(QStringLiteral("schema.sql")));
    conn.executeScript(QStringLiteral(
        "create table grp (rowid varchar(6) primary key, treecontrol varchar(60), parentrowid varchar(6),"
        " grpcode varchar(20), name varchar(40));"));
    conn.beginTrans();
    // Codes stay in memory so each child builds its code from its parent's. The parent index (i -
    // 1) / 10 is always below i, so that code is already filled when it is read.
    std::vector<QString> codes(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i) {
      const int parent = i == 0 ? -1 : (i - 1) / 10;
      codes[size_t(i)] = (parent < 0 ? QString() : codes[size_t(parent)]) + id(i);
      conn.execute(QStringLiteral("insert into grp values (:r, :t, :p, :c, :n)"),
                   Params{{QStringLiteral("r"), id(i)},
                          {QStringLiteral("t"), codes[size_t(i)]},
                          {QStringLiteral("p"), parent < 0 ? QString() : id(parent)},
                          {QStringLiteral("c"), QStringLiteral("G%1").arg(i)},
                          {QStringLiteral("n"), QStringLiteral("类别%1").arg(i)}});
    }
    conn.commitTrans();
  }
  // Both benchmarks read through this statement. The hand-built model finds a parent only if that
  // row came earlier, so this order decides where its children land.
  QString listsql() const {
    return QStringLiteral("select * from grp where 1=1 ") + treeListOrder(QStringLiteral("grpcode"));
  }
  // Declared before conn, so it exists when conn opens its file and is removed only after conn is
  // destroyed.
  QTemporaryDir dir;
  Connection conn;
};

void BM_TreeListBuild(benchmark::State& state) {
  // The table is built outside the timing loop, so only reading the rows and building the tree are
  // timed.
  TreeTable table(int(state.range(0)));
  TreeSetting setting;
  setting.nodeid = QStringLiteral("grpcode");
  setting.listfield = QStringLiteral("name");
  TreePanel panel;
  for (auto _ : state) {
    ClientDataset rows(table.conn);
    rows.setSql(table.listsql());
    rows.open();
    panel.build(rows, setting, OrphanRule::AsRoot);
    benchmark::DoNotOptimize(panel.model()->nodes().liveCount());
  }
  state.counters["rows"] = double(state.range(0));
}
BENCHMARK(BM_TreeListBuild)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The same rows into the same client dataset, then a plain item model filled by hand.
void BM_HandModelBuild(benchmark::State& state) {
  TreeTable table(int(state.range(0)));
  for (auto _ : state) {
    ClientDataset rows(table.conn);
    rows.setSql(table.listsql());
    rows.open();
    QStandardItemModel model;
    QHash<QString, QStandardItem*> byCode;
    const int rowid = rows.fieldIndex(QStringLiteral("rowid")), code = rows.fieldIndex(QStringLiteral("treecontrol"));
    const int node = rows.fieldIndex(QStringLiteral("grpcode")), name = rows.fieldIndex(QStringLiteral("name"));
    for (int r = 0; r < rows.recordCount(); ++r) {
      const QString c = rows.text(r, code);
      auto* item = new QStandardItem(rows.text(r, node) + u' ' + rows.text(r, name));
      item->setData(c, Qt::UserRole);
      // A root's treecontrol equals its rowid, so it gets no parent. Otherwise the parent's code
      // is this code minus its last six characters: "200000200001" gives "200000". A code not yet
      // in the hash yields nullptr, and the item goes to the invisible root.
      QStandardItem* parent = rows.text(r, rowid) == c ? nullptr : byCode.value(c.left(c.size() - 6));
      (parent != nullptr ? parent : model.invisibleRootItem())->appendRow(item);
      byCode.insert(c, item);
    }
    benchmark::DoNotOptimize(model.rowCount());
  }
  state.counters["rows"] = double(state.range(0));
}
BENCHMARK(BM_HandModelBuild)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Passes the normal console output through and keeps each iteration run's time by row count. It
// prints both ratios once all runs are done.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      // Aggregate rows and failed runs are skipped. A repeated run of the same size overwrites the
      // earlier time.
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      const auto it = r.counters.find("rows");
      if (it == r.counters.end()) continue;
      const bool tree = r.benchmark_name().rfind("BM_TreeListBuild", 0) == 0;
      (tree ? tree_ : hand_)[int(it->second.value)] = r.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (tree_.count(2000) && tree_.count(20000)) {
      // For example, 240 ms over 20 ms gives 12.00, which still prints ok because the test is at
      // most the limit.
      const double ratio = tree_[20000] / tree_[2000];
      std::printf("tree list: 20000 rows take %.2fx the time of 2000 (limit 12x): %s\n", ratio,
                  ratio <= 12.0 ? "ok" : "TOO SLOW");
    }
    if (tree_.count(20000) && hand_.count(20000)) {
      const double ratio = tree_[20000] / hand_[20000];
      std::printf("tree list: 20000 rows take %.2fx the hand-built item model (limit 1.5x): %s\n", ratio,
                  ratio <= 1.5 ? "ok" : "TOO SLOW");
    }
  }

 private:
  std::map<int, double> tree_, hand_;
};

}  // namespace

int main(int argc, char** argv) {
  // Chooses the offscreen platform unless one is already set, so the QApplication the panel needs
  // starts without a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
