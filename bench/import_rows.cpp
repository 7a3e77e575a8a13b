// 100,000 rows of 物料 imported into the demo business's materials list (every row through the
// rules of typing: row ids, initial values, look-ups of group, unit, vendor and store, the
// formulas of the prices with tax, required fields, unique codes; one transaction) against the
// same rows, already computed, inserted by one prepared statement in one transaction.
#include "engine/engine_context.h"
#include "engine/list_import.h"
#include "engine/new_database.h"
#include "engine/sheet_table.h"
#include "platform/db/connection.h"
#include "support/silent_user_port.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>

using namespace quorin;

namespace {
// Number of CSV data rows. BM_ImportMaterials marks its run as failed unless the import reports
// exactly this many rows written.
constexpr int kRows = 100000;
// Form id handed to ListImport. It selects the list the CSV rows are imported into.
constexpr int kMaterialForm = 103;

// Fixture shared by the three benchmarks: a demo database in a temporary directory, a connection
// and engine context on it, and the CSV both on disk and parsed. ctx is initialised from conn and
// port, so those two must stay declared above it.
struct Materials {
  QTemporaryDir dir;
  Connection conn;
  bench::SilentPort port;
  EngineContext ctx{conn, port};
  QString csvPath;
  SheetTable sheet;
  Materials() {
    const QString db = dir.filePath(QStringLiteral("import.db"));
    createDatabase(db, DatabaseContent::Demo);
    conn.open(db);
    ctx.setCurrentUser(QStringLiteral("admin"), QStringLiteral("系统管理员"));
    csvPath = dir.filePath(QStringLiteral("materials.csv"));
    QFile f(csvPath);
    f.open(QIODevice::WriteOnly);
    QByteArray text("物料编码,物料名称,规格型号,类别编码,计量单位,辅助单位,品牌,单价,税率,销售价,默认供应商,默认仓库,最低库存,最高库存,备注\n");
    for (int i = 1; i <= kRows; ++i) {
      // Each line is derived from i. For i = 1000 it gives code X001000, model suffix 0 (1000 %
      // 50), price 1003 (1000 + 1000 % 997), sale price 1103, minimum stock 0 and maximum 100.
      // Every code starts with X, which is what clear() matches.
      text += QStringLiteral("X%1,导入物料%1,型号%2,0101,吨,捆,华东,%3,0.13,%4,V001,02,%5,%6,第%1行\n")
                  .arg(i, 6, 10, QChar(u'0'))
                  .arg(i % 50)
                  .arg(1000 + i % 997)
                  .arg(1100 + i % 997)
                  .arg(i % 10)
                  .arg(100 + i % 10)
                  .toUtf8();
    }
    f.write(text);
    f.close();
    // The header line is parsed too, which is why the prepared-insert loop starts at row 1.
    sheet = *readSpreadsheet(csvPath, QString(), nullptr);
  }
  // Removes only the rows this benchmark adds (codes starting with X) and leaves the demo's own
  // materials. It runs before every timed iteration and after each benchmark, so each run starts
  // from the same table.
  void clear() { conn.execute(QStringLiteral("delete from imatgeneral where matcode like 'X%'")); }
};

// Built on the first call, outside any timed loop, then reused by every benchmark in the process.
Materials& data() {
  static Materials m;
  return m;
}

void BM_PreparedInsertsInOneTransaction(benchmark::State& state) {
  Materials& m = data();
  for (auto _ : state) {
    // The delete is excluded from the timing; only the inserts and the commit are measured.
    state.PauseTiming();
    m.clear();
    state.ResumeTiming();
    m.conn.beginTrans();
    // Prepared inside the timed part, so each iteration pays for preparing it once.
    Statement insert = m.conn.prepareNative(
        "insert into imatgeneral (rowid, matcode, matname, model, matgroup, groupname, uom, uom2, brand, price, taxrate,"
        " taxprice, saleprice, taxsaleprice, vndcode, vndname, stcode, stname, minstock, maxstock, stopflag, memo,"
        " createuser, createdate) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (int r = 1; r < int(m.sheet.rows.size()); ++r) {
      auto text = [&](int c) { return m.sheet.cell(r, c).text; };
      const double price = text(7).toDouble(), sale = text(9).toDouble();
      // The values that the import's rules would fill in are computed here instead: a fixed group,
      // vendor and store name, a tax rate of 0.13, and prices with tax rounded to cents. For
      // example, price 1003 gives round(113339) / 100 = 1133.39.
      const QVariantList values{QStringLiteral("9%1").arg(r), text(0), text(1), text(2), text(3), QStringLiteral("螺纹钢"),
                                text(4), text(5), text(6), price, 0.13, std::round(price * 113) / 100, sale,
                                std::round(sale * 113) / 100, text(10), QStringLiteral("华东钢铁贸易有限公司"), text(11),
                                QStringLiteral("钢材堆场"), text(12).toDouble(), text(13).toDouble(), 0, text(14),
                                QStringLiteral("系统管理员"), QStringLiteral("2026-12-14 00:00:00")};
      // Statement parameters are numbered from 1, so list item i binds to position i + 1.
      for (int i = 0; i < values.size(); ++i) insert.bindValue(i + 1, values[i]);
      insert.step();
      // Resetting lets the same prepared statement run again with the next row's bindings.
      insert.reset();
    }
    m.conn.commitTrans();
  }
  m.clear();
}
BENCHMARK(BM_PreparedInsertsInOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportMaterials(benchmark::State& state) {
  Materials& m = data();
  for (auto _ : state) {
    state.PauseTiming();
    m.clear();
    state.ResumeTiming();
    ListImport import(m.ctx, kMaterialForm);
    // Both the planning over the sheet and the run are inside the timed part.
    const ImportResult r = import.run(m.sheet, import.plan(m.sheet));
    // On a short count, the skip message carries the written count, the error count and the first
    // error's text.
    if (r.written != kRows) state.SkipWithError(qPrintable(QStringLiteral("written %1, errors %2: %3")
                                                               .arg(r.written)
                                                               .arg(r.errors.size())
                                                               .arg(r.errors.empty() ? QString() : importErrorLine(r.errors[0]))));
  }
  m.clear();
}
BENCHMARK(BM_ImportMaterials)->Unit(benchmark::kMillisecond)->Iterations(3);

// Reading the same rows from the CSV file, for scale (not part of the import's ratio).
void BM_ReadCsv(benchmark::State& state) {
  Materials& m = data();
  // Only the parsing is measured; the parsed result is discarded after each iteration.
  for (auto _ : state) benchmark::DoNotOptimize(readSpreadsheet(m.csvPath, QString(), nullptr));
}
BENCHMARK(BM_ReadCsv)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
