// Building the menu tree: a menu of 5,000 entries must take at most 12 times as long as one
// of 500 (linear growth gives 10). The figure is printed as a ratio measured in this run.
#include "app/form_registry.h"
#include "app/menu_form.h"
#include "engine/user_port.h"
#include "platform/db/assets.h"
#include "platform/db/connection.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

using namespace quorin;

namespace {

// Never blocks on the user: messages and warnings are dropped, errors go to stderr, every question
// is answered no, and file choices come back empty.
class SilentPort : public UserPort {
 public:
  void message(const QString&) override {}
  void warning(const QString&, const QString& = QString()) override {}
  void error(const QString& text) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }
  bool question(const QString&) override { return false; }
  QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
  QString chooseOpenFile(const QString&, const QString&) override { return {}; }
  void openWithSystem(const QString&) override {}
};

// Six-digit zero-padded code; for example, 7 gives "000007".
QString code(int n) { return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')); }

// A menu of about `entries` rows: folders of 7 sub-folders of 6 forms each.
void fillMenu(Connection& conn, int entries) {
  // All inserts share one transaction, so building a menu of 5,000 rows is not slowed by a commit
  // per row.
  conn.beginTrans();
  int written = 0;
  // menuid is the running count of rows written so far. Folders get form id 0 and type 0; leaves
  // get a form id of 1000 plus that count and type 1.
  auto add = [&](const QString& tree, const QString& rowid, int formid, int formtype) {
    conn.execute(QStringLiteral("insert into _sysmenu (menuid,menuname,formid,formtype,rowid,treecontrol,actived) "
                                "values (:id,:name,:formid,:formtype,:rowid,:tree,1)"),
                 Params{{QStringLiteral("id"), QString::number(written)},
                        {QStringLiteral("name"), QStringLiteral("菜单") + QString::number(written)},
                        {QStringLiteral("formid"), formid},
                        {QStringLiteral("formtype"), formtype},
                        {QStringLiteral("rowid"), rowid},
                        {QStringLiteral("tree"), tree}});
    ++written;
  };
  // Each top folder adds 1 + 7 × (1 + 6) = 50 rows. So 500 entries fill exactly 10 folders and
  // 5,000 fill 100. Any other count stops partway through a folder.
  for (int top = 1; written < entries; ++top) {
    const QString t = code(top);
    add(t, t, 0, 0);
    for (int mid = 1; mid <= 7 && written < entries; ++mid) {
      // Tree paths concatenate the parent codes. For example, sub-folder 2 under folder 1 has path
      // "000001000002", while its rowid is only "000002".
      const QString m = t + code(mid);
      add(m, code(mid), 0, 0);
      for (int leaf = 1; leaf <= 6 && written < entries; ++leaf) {
        add(m + code(leaf), code(leaf), 1000 + written, 1);
      }
    }
  }
  conn.commitTrans();
}

struct MenuBench {
  // The members are constructed before this body runs. menu is made last because it needs the
  // filled database, the registry and the port.
  explicit MenuBench(int entries) {
    conn.open(dir.filePath(QStringLiteral("menu.db")), Connection::OpenMode::Create);
    conn.executeScript(assetText(QStringLiteral("schema.sql")));
    fillMenu(conn, entries);
    menu = std::make_unique<TMENUFORM>(conn, registry, port);
  }
  QTemporaryDir dir;
  Connection conn;
  SilentPort port;
  FormRegistry registry;
  std::unique_ptr<TMENUFORM> menu;
};

void BM_MenuTreeBuild(benchmark::State& state) {
  // Building the database is outside the timing; each iteration times only FormShow and its tree.
  MenuBench bench(int(state.range(0)));
  for (auto _ : state) {
    bench.menu->FormShow();
    benchmark::DoNotOptimize(bench.menu->TreeView1->topLevelItemCount());
  }
  // RatioReporter looks runs up by this counter, so it must hold the menu size.
  state.counters["entries"] = double(state.range(0));
}
BENCHMARK(BM_MenuTreeBuild)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

// Prints the usual table, then the ratio of the large menu to the small one.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Keeps the adjusted real time per menu size from plain iteration runs only; aggregate rows and
  // runs with errors are skipped.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      const auto it = r.counters.find("entries");
      if (it != r.counters.end()) timeByEntries_[int(it->second.value)] = r.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    // The ratio is printed only when both sizes ran, so a filter that selects one size prints
    // nothing. For example, 30 ms against 2.5 ms gives 12.00, which is still reported ok.
    if (timeByEntries_.count(500) && timeByEntries_.count(5000)) {
      const double ratio = timeByEntries_[5000] / timeByEntries_[500];
      std::printf("menu tree: 5000 entries take %.2fx the time of 500 (limit 12x): %s\n", ratio,
                  ratio <= 12.0 ? "ok" : "TOO SLOW");
    }
  }

 private:
  std::map<int, double> timeByEntries_;
};

}  // namespace

int main(int argc, char** argv) {
  // Offscreen is set only when no platform is given, so a caller can still choose a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
