/*
 * Builds a scratch business database holding materials, sales documents and their stored print
 * layouts, and gives each print test an engine bound to it. simpleLayout turns a title and a
 * per-row text into serialized layout text, and printBusinessSql appends one _sysreport insert per
 * layout to the schema script. The PrintTest constructor points the static Tprintformat printer,
 * designer and preview hooks at lambdas that record into the fixture's vectors instead of opening
 * windows or printers. The destructor clears those hooks again, because each lambda captures this
 * and would outlive the fixture.
 */
#pragma once
// A small business for the print manager and the print drop-down: a materials list (form 11,
// type 1) with three layouts, one not listed, and documents with lines (form 20, type 5).
// Direct prints are recorded instead of reaching a printer; the designer and preview hooks
// record what they were given instead of running modal windows.
#include "engine/engine_context.h"
#include "reports/report_layout.h"
#include "reports/tprintformat.h"
#include "support/quiet_shell.h"
#include "support/recording_user_port.h"
#include "support/temp_database.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace quorin::test {

// Returns the written text of a two-band layout: a 10-high title band with one object showing
// title, then an 8-high detail band over dataset with one object showing detailText. The same
// object value is reused for the second object, so both are 150 wide and differ only in id and
// text.
inline QString simpleLayout(const QString& title, const QString& detailText, const QString& dataset) {
  report::ReportLayout l;
  l.bands.clear();
  report::ReportBand t{report::BandType::Title, 10, {}, {}, false, {}, {}};
  report::ReportObject o;
  o.id = QStringLiteral("t");
  o.w = 150;
  o.text = title;
  t.objects.push_back(o);
  // Field references such as [hdtable.code] in detailText are filled in once for each row of the
  // band's dataset, giving one text per row on the page.
  report::ReportBand d{report::BandType::Detail, 8, dataset, {}, false, {}, {}};
  o.id = QStringLiteral("d");
  o.text = detailText;
  d.objects.push_back(o);
  l.bands = {t, d};
  return report::writeLayout(l);
}

inline QString printBusinessSql() {
  QString sql = QStringLiteral(R"SQL(
create table mat (rowid varchar(6), code varchar(20), name varchar(40), price money);
insert into mat values ('000001', 'A01', '钢管', 10), ('000002', 'A02', '钢板', 20), ('000003', 'B01', '水泥', 5);
insert into _systablekey (tablename, keyfields) values ('mat', 'rowid');
create table dochd (doccode varchar(20), client varchar(20));
insert into dochd values ('S-1', '甲'), ('S-2', '乙'), ('S-3', '丙');
create table docline (rowid varchar(6), doccode varchar(20), item varchar(20), amount money);
insert into docline values ('1', 'S-1', '钢管', 100), ('2', 'S-2', '钢板', 200), ('3', 'S-2', '水泥', 5),
  ('4', 'S-3', '砂石', 7);
insert into gform (formid, formname, hdtable, dttable, index1) values (11, '物料', 'mat', '', 'code'),
  (20, '销售单', 'dochd', 'docline', 'doccode');
insert into gfield (formid, statisid, fieldid, fieldname, data_type, gridlength) values
  (11, 1, 'code', '物料编码', 'varchar', 80), (11, 2, 'name', '物料名称', 'varchar', 120),
  (11, 3, 'price', '单价', 'money', 70);
)SQL");
  // Only the layout text has its single quotes doubled before it is spliced into the SQL literal,
  // so the names passed here must contain none.
  auto row = [](int formid, int formtype, const QString& name, const QString& layout, int show) {
    return QStringLiteral("insert into _sysreport (formid, formtype, reportname, template, showonmenu) values (%1, %2, '%3', '%4', %5);\n")
        .arg(formid).arg(formtype).arg(name, QString(layout).replace(u'\'', QStringLiteral("''"))).arg(show);
  };
  sql += row(11, 1, QStringLiteral("物料清单"), simpleLayout(QStringLiteral("物料清单"), QStringLiteral("[hdtable.code] [hdtable.name]"), QStringLiteral("hdtable")), 1);
  sql += row(11, 1, QStringLiteral("价目表"), simpleLayout(QStringLiteral("价目表"), QStringLiteral("[hdtable.name] [hdtable.price]"), QStringLiteral("hdtable")), 1);
  // showonmenu 0 keeps this layout out of the print drop-down, while the print manager still loads
  // it as its fourth row.
  sql += row(11, 1, QStringLiteral("内部"), simpleLayout(QStringLiteral("内部"), QStringLiteral("[hdtable.code]"), QStringLiteral("hdtable")), 0);
  // A template that layout parsing rejects; the tests expect the "无法读取" message for it and a blank
  // layout in the designer.
  sql += row(11, 1, QStringLiteral("旧格式"), QStringLiteral("TPF0\x0cTppReport"), 1);
  // The document layout's title reads header fields and its detail band runs over DTtable, so each
  // document prints its own lines beneath its header.
  sql += row(20, 5, QStringLiteral("送货单"), simpleLayout(QStringLiteral("送货单 [hdtable.doccode] [hdtable.client]"), QStringLiteral("[DTtable.item] [DTtable.amount]"), QStringLiteral("DTtable")), 1);
  return sql;
}

// What reached the printer: job name and the texts of every page.
struct PrintedJob {
  QString name;
  // Page count reported by the rendered report.
  int pages = 0;
  // The texts of all pages appended in page order into one list.
  QStringList texts;
};

class PrintTest : public ::testing::Test {
 protected:
  // db and port are declared before engine, so both exist by the time engine is built from
  // db.conn() and port.
  PrintTest() : db(printBusinessSql()), engine(db.conn(), port) {
    // A fixed clock keeps any date the engine supplies the same on every run.
    engine.setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 0)); });
    // Replaces the real printer: each job is recorded with its name and page texts, and returning
    // true reports it as printed.
    Tprintformat::setPrinterOutput([this](const report::RenderedReport& r, const QString& job, QString*) {
      PrintedJob p{job, r.pageCount(), {}};
      for (int i = 0; i < r.pageCount(); ++i) p.texts << r.pageTexts(i);
      printed.push_back(p);
      return true;
    });
    // Records what the designer was opened with and, when designerSaves is set, hands that layout
    // back through storeLayout as a designer save would.
    Tprintformat::setDesignerHook([this](Tprintformat& pf, const report::ReportLayout& layout, const QString& name) {
      designed.push_back({name, layout});
      if (designerSaves) pf.storeLayout(name, *designerSaves);
    });
    Tprintformat::setPreviewHook([this](Tprintformat&, const report::RenderedReport& r) { previewed.push_back(r); });
  }
  // The hooks are static and hold this, so they are reset before the recorded vectors are
  // destroyed.
  ~PrintTest() override {
    Tprintformat::setPrinterOutput({});
    Tprintformat::setDesignerHook({});
    Tprintformat::setPreviewHook({});
  }

  TempDatabase db;
  RecordingUserPort port;
  EngineContext engine;
  std::vector<PrintedJob> printed;
  std::vector<std::pair<QString, report::ReportLayout>> designed;
  std::vector<report::RenderedReport> previewed;
  // When set, the layout the designer hook saves back; left empty, the designer leaves the layout
  // unchanged.
  std::optional<report::ReportLayout> designerSaves;
};

}  // namespace quorin::test
