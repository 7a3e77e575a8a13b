// Moving a subtree of 5,000 descendants under another node and saving it, in a tree of 20,000
// rows, against a hand-written single UPDATE that rewrites the code prefix in SQL (limit 2x).
// Both sides move the subtree between two roots in turn, so every iteration moves it once.
#include "engine/tree_dataset.h"
#include "engine/tree_rows.h"
#include "engine/tree_setting.h"
#include "platform/db/assets.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/connection.h"
#include "templates/common/tree_panel.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

using namespace quorin;

namespace {

// Six-digit ids from 300000. Because every id has six characters, a root's code equals its rowid,
// and right(6) of any code gives that row's own id.
QString id(int n) { return QStringLiteral("%1").arg(300000 + n, 6, 10, QLatin1Char('0')); }

// Root A (id 0) with 50 children of 99 children each: 5,000 descendants. Roots B and C take it
// in turn. The other 15,000 rows hang in twenty more roots.
struct MoveTable {
  // Ids 0, 1 and 2 go to A, B and C. A gets 50 children with 99 each, 5,000 descendants. Twenty
  // more roots of 749 children each add 15,000 rows, 20,003 rows in all.
  MoveTable() {
    conn.open(dir.filePath(QStringLiteral("move.db")), Connection::OpenMode::Create);
    conn.executeScript(assetText(QStringLiteral("schema.sql")));
    conn.executeScript(QStringLiteral(
        "create table grp (rowid varchar(6) primary key, treecontrol varchar(60), parentrowid varchar(6),"
        " grpcode varchar(20), name varchar(40));"
        "create index grp_treecontrol on grp (treecontrol);"));
    conn.beginTrans();
    int next = 0;
    // Inserts the next id under the given parent and returns the new row's code: the parent's code
    // followed by that id.
    auto add = [&](const QString& parentCode, const QString& parentId) {
      const QString rowid = id(next);
      conn.execute(QStringLiteral("insert into grp values (:r, :t, :p, :c, :n)"),
                   Params{{QStringLiteral("r"), rowid},
                          {QStringLiteral("t"), parentCode + rowid},
                          {QStringLiteral("p"), parentId},
                          {QStringLiteral("c"), QStringLiteral("G%1").arg(next)},
                          {QStringLiteral("n"), QStringLiteral("类别%1").arg(next)}});
      ++next;
      return parentCode + rowid;
    };
    a = add(QString(), QString());
    b = add(QString(), QString());
    c = add(QString(), QString());
    for (int i = 0; i < 50; ++i) {
      const QString mid = add(a, id(0));
      const QString midId = mid.right(6);
      for (int j = 0; j < 99; ++j) add(mid, midId);
    }
    for (int r = 0; r < 20; ++r) {
      const QString root = add(QString(), QString());
      // A root's code is its rowid, so the same string serves as both the parent code and the
      // parent id.
      for (int i = 0; i < 749; ++i) add(root, root);
    }
    conn.commitTrans();
  }
  QTemporaryDir dir;
  Connection conn;
  QString a, b, c;  // codes of the moved root and of the two roots it moves between
};

// The dataset is read and the panel built once, outside the loop. Each iteration moves the rows,
// mirrors the move in the panel, then saves. dragged follows A's current code.
void BM_MoveSubtreeAndSave(benchmark::State& state) {
  MoveTable table;
  TreeDataset rows(table.conn);
  rows.setSql(QStringLiteral("select * from grp where 1=1 ") + treeListOrder(QStringLiteral("grpcode")));
  rows.open();
  rows.setKeyFields(QStringLiteral("rowid"));
  TreeSetting setting;
  setting.nodeid = QStringLiteral("grpcode");
  setting.listfield = QStringLiteral("name");
  TreePanel panel;
  panel.build(rows, setting, OrphanRule::AsRoot);
  // Iterations alternate targets, B then C. The first moves A from root level under B, and each
  // later one moves it between the two.
  const QString targets[2] = {table.b, table.c};
  QString dragged = table.a;
  int moved = 0;
  for (int k = 0; auto _ : state) {
    // As a drop does: the rows, then the node; then the save.
    const QString target = targets[k++ % 2];
    const MoveResult result = moveSubtree(rows, dragged, target);
    panel.moveNode(panel.SearchNode(dragged), panel.SearchNode(target));
    const ClientDataset::ApplyResult saved = applyTreeChanges(rows);
    // An outcome other than Moved, or any refused row in the save, marks the run as failed.
    if (result.outcome != MoveOutcome::Moved || !saved.refused.empty()) state.SkipWithError("move refused");
    moved = result.recoded;
    // A's new code is the target's code plus A's id, so B's "300001" gives "300001300000".
    dragged = target + table.a.right(6);
  }
  state.counters["recoded"] = moved;
}

void BM_HandWrittenPrefixUpdate(benchmark::State& state) {
  MoveTable table;
  const QString targets[2] = {table.b, table.c};
  QString from = table.a;
  for (int k = 0; auto _ : state) {
    const QString target = targets[k++ % 2];
    const QString to = target + table.a.right(6);
    table.conn.beginTrans();
    // Codes are digits, which sort below "~", so the range from from to from + "~" holds A's code
    // and every code beginning with it. substr is 1-based, so n = size + 1 keeps what follows the
    // prefix. With from "300000", n is 7, and "300000300003" becomes the new prefix followed by
    // "300003".
    table.conn.execute(QStringLiteral("update grp set treecontrol = :to || substr(treecontrol, :n) "
                                      "where treecontrol >= :from and treecontrol < :fromEnd"),
                       Params{{QStringLiteral("to"), to},
                              {QStringLiteral("n"), int(from.size()) + 1},
                              {QStringLiteral("from"), from},
                              {QStringLiteral("fromEnd"), from + QStringLiteral("~")}});
    // Only A's parent changes. Its descendants' parents sit inside the subtree, so their
    // parentrowid stays as it is.
    table.conn.execute(QStringLiteral("update grp set parentrowid = :p where rowid = :r"),
                       Params{{QStringLiteral("p"), target}, {QStringLiteral("r"), table.a.right(6)}});
    // Each move is committed on its own.
    table.conn.commitTrans();
    from = to;
  }
}
BENCHMARK(BM_MoveSubtreeAndSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandWrittenPrefixUpdate)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // Times are keyed by plain benchmark name. Neither benchmark registers an argument, so these
    // names match the ones Finalize looks up.
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && !r.error_occurred) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto ours = times_.find("BM_MoveSubtreeAndSave"), hand = times_.find("BM_HandWrittenPrefixUpdate");
    if (ours != times_.end() && hand != times_.end()) {
      const double ratio = ours->second / hand->second;
      std::printf("subtree move of 5000 rows and save: %.2fx the single prefix UPDATE (limit 2x): %s\n", ratio,
                  ratio <= 2.0 ? "ok" : "TOO SLOW");
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
