// quorin-tool print renders a stored layout of the demo business to a PDF: the material list
// over the materials table, and the delivery note of one document with its header, lines,
// totals and the total in capitals, read back with pdftotext.
#include "platform/db/connection.h"
#include "platform/db/datasets/record_set.h"
#include "reports/script_limits.h"
#include "pdf_tools.h"
#include "support/tool_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorin::test {
namespace {

// Skips when pdftotext is absent, then creates a demo database in a temporary folder, which is
// removed with the fixture, and names the PDF beside it.
class PrintTool : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      GTEST_SKIP() << "pdftotext is missing: run scripts/setup.sh";
    db = dir.filePath(QStringLiteral("demo.db"));
    // init --demo fills the database with the demo business the print runs read.
    ASSERT_EQ(runTool({QStringLiteral("init"), db, QStringLiteral("--demo")}).exitCode, 0);
    pdf = dir.filePath(QStringLiteral("out.pdf"));
  }
  QTemporaryDir dir;
  QString db, pdf;
};

TEST_F(PrintTool, TheMaterialListPrintsEveryMaterialOverNumberedPages) {
  const ToolRun run = runTool({QStringLiteral("print"), db, QStringLiteral("103"), QStringLiteral("1"),
                               QStringLiteral("物料清单"), QStringLiteral("--pdf"), pdf});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  // On success the tool writes the page count to stdout.
  const int pages = run.out.trimmed().toInt();
  EXPECT_GT(pages, 1);
  EXPECT_EQ(pdfPages(pdf), pages);
  Connection conn;
  conn.open(db, Connection::OpenMode::ReadOnly);
  const int materials = conn.scalar(QStringLiteral("select count(*) from imatgeneral")).toInt();
  const QString first = pdfText(pdf, {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1")});
  EXPECT_TRUE(first.contains(QStringLiteral("物料清单")));
  EXPECT_TRUE(first.contains(QStringLiteral("物料编码")));
  // The page footer counts pages against the total, e.g. 第1页共3页 for a three-page run.
  EXPECT_TRUE(first.contains(QStringLiteral("第1页共%1页").arg(pages))) << first.toStdString();
  const QString last = pdfText(pdf, {QStringLiteral("-f"), QString::number(pages), QStringLiteral("-l"), QString::number(pages)});
  EXPECT_TRUE(last.contains(QStringLiteral("物料编码")));  // the header repeats
  // The summary at the end counts the rows of imatgeneral.
  EXPECT_TRUE(last.contains(QStringLiteral("共%1种物料").arg(materials))) << last.toStdString();
  // The Chinese font is embedded.
  QProcess fonts;
  fonts.start(QStringLiteral("pdffonts"), {pdf});
  fonts.waitForFinished(30000);
  const QString list = QString::fromUtf8(fonts.readAllStandardOutput());
  // The font list must show an embedded CID TrueType font and no Type 3 font.
  EXPECT_TRUE(list.contains(QStringLiteral("CID TrueType"))) << list.toStdString();
  EXPECT_FALSE(list.contains(QStringLiteral("Type 3")));
}

TEST_F(PrintTool, TheMaterialLabelsCarryABarcodeOfEveryMaterialCode) {
  if (!haveTools({QStringLiteral("pdftoppm"), QStringLiteral("zbarimg")}))
    GTEST_SKIP() << "pdftoppm or zbarimg is missing: run scripts/setup.sh";
  const ToolRun run = runTool({QStringLiteral("print"), db, QStringLiteral("103"), QStringLiteral("1"),
                               QStringLiteral("物料标签"), QStringLiteral("--pdf"), pdf});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  // Nothing on stderr means every material code was accepted for its barcode.
  EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();  // no code was refused
  Connection conn;
  conn.open(db, Connection::OpenMode::ReadOnly);
  RecordSet codes;
  conn.openInto(QStringLiteral("select matcode from imatgeneral"), {}, codes);
  QStringList expected;
  for (int r = 0; r < codes.recordCount(); ++r) expected << codes.text(r, 0);
  expected.sort();
  // The codes decoded from the page images must match the table's codes, both sorted.
  EXPECT_EQ(decodedBarcodes(pdf, 200), expected);
  EXPECT_TRUE(pdfText(pdf).contains(expected.front()));  // the code in plain text under its bars
}

TEST_F(PrintTool, ADeliveryNoteShowsOneDocumentWithItsTotalInCapitals) {
  {
    Connection conn;
    conn.open(db);
    // Adds form 2003 only when the demo does not already define it, so the insert does not add a
    // duplicate form.
    conn.execute(QStringLiteral(
        "insert into gform (formid, formname, hdtable, dttable) select 2003, '销售出库单', 'imatdoc_h', 'imatdoc_d' "
        "where not exists (select 1 from gform where formid=2003)"));
    conn.execute(QStringLiteral(
        "insert into imatdoc_h (DocCode, FormID, DocDate, cltName, stname, empname) values "
        "('XS-T01', 2003, '2024-03-05', '甲建材公司', '一号库', '张三'), ('XS-T02', 2003, '2024-03-06', '乙公司', '二号库', '李四')"));
    conn.execute(QStringLiteral(
        "insert into imatdoc_d (rowid, DocCode, DocItem, MatCode, MatName, UOM, Digit, price, totalmoney) values "
        "('T1', 'XS-T01', 1, 'M1', '螺纹钢', '吨', 10, 100, 1000), ('T2', 'XS-T01', 2, 'M2', '角钢', '吨', 2, 117.28, 234.56),"
        "('T3', 'XS-T02', 1, 'M3', '槽钢', '吨', 1, 9, 9)"));
  }
  const ToolRun run = runTool({QStringLiteral("print"), db, QStringLiteral("2003"), QStringLiteral("5"),
                               QStringLiteral("销售出库单"), QStringLiteral("--doc"), QStringLiteral("XS-T01"),
                               QStringLiteral("--pdf"), pdf});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  // The one document fits on one page.
  EXPECT_EQ(run.out.trimmed(), QStringLiteral("1"));
  const QString text = pdfText(pdf);
  for (const char* word : {"销售出库单", "单号：XS-T01", "日期：2024-03-05", "客户：甲建材公司", "仓库：一号库", "螺纹钢",
                           "角钢", "1,000.00", "234.56", "1,234.56", "金额大写：壹仟贰佰叁拾肆元伍角陆分", "经手人：张三",
                           "第 1 页 共 1 页"})
    EXPECT_TRUE(text.contains(words(word))) << word << "\n" << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("槽钢")));  // another document's line
  // The code is a value, never part of the statement.
  const ToolRun quoted = runTool({QStringLiteral("print"), db, QStringLiteral("2003"), QStringLiteral("5"),
                                  QStringLiteral("销售出库单"), QStringLiteral("--doc"), QStringLiteral("x' or '1'='1"),
                                  QStringLiteral("--pdf"), dir.filePath(QStringLiteral("x.pdf"))});
  EXPECT_EQ(quoted.exitCode, 1);
  // The quoted text is looked up as a document code, finds nothing, and fails with exit code 1.
  EXPECT_EQ(quoted.err.trimmed(), QStringLiteral("单据“x' or '1'='1”不存在"));
}

TEST_F(PrintTool, MissingAndUnreadableLayoutsAndDocumentsFailWithTheirReason) {
  ToolRun run = runTool({QStringLiteral("print"), db, QStringLiteral("103"), QStringLiteral("1"),
                         QStringLiteral("无此格式"), QStringLiteral("--pdf"), pdf});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err.trimmed(), QStringLiteral("找不到报表格式“无此格式”"));
  // A missing layout fails before any PDF file is created.
  EXPECT_FALSE(QFile::exists(pdf));
  {
    Connection conn;
    conn.open(db);
    // Overwrites every form 103 template with text the parser rejects.
    conn.execute(QStringLiteral("update _sysreport set template='TPF0 ppReport' where formid=103"));
  }
  run = runTool({QStringLiteral("print"), db, QStringLiteral("103"), QStringLiteral("1"), QStringLiteral("物料清单"),
                 QStringLiteral("--pdf"), pdf});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.startsWith(QStringLiteral("报表格式“物料清单”无法读取：不是本系统的报表格式"))) << run.err.toStdString();
  run = runTool({QStringLiteral("print"), db, QStringLiteral("103"), QStringLiteral("1"), QStringLiteral("物料清单")});
  // Exit code 2 marks a usage error, here the missing --pdf.
  EXPECT_EQ(run.exitCode, 2);  // no --pdf: usage
}

// What a run left in the test's folder besides the database and its journal files.
QStringList leftBehind(const QString& folder) {
  QStringList found = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
  found.removeIf([](const QString& name) { return name.startsWith(QLatin1String("demo.db")); });
  return found;
}

// A layout of the material list (295 materials) whose detail band prints one expression.
void storeDetailLayout(const QString& db, const QString& name, const QString& expression) {
  Connection conn;
  conn.open(db);
  const QString layout = QStringLiteral(
      R"({"format":"quorin-report","version":1,"bands":[{"type":"detail","dataset":"hdtable","height":7,"objects":[)"
      R"({"id":"d","x":0,"y":0,"w":100,"h":7,"text":"[hdtable.matcode] %1"}]}]})").arg(expression);
  conn.execute(QStringLiteral("insert into _sysreport (formid, formtype, reportname, template, showonmenu) "
                              "values (103, 1, :name, :layout, 1)"),
               Params{{QStringLiteral("name"), name}, {QStringLiteral("layout"), layout}});
}

TEST_F(PrintTool, AJobPastItsScriptLimitsStopsWithTheReasonAndWritesNothing) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Only the child tool gets the job budget, through its environment; the test's own process is
  // unchanged.
  env.insert(QStringLiteral("QUORIN_SCRIPT_BUDGET_MS"), QStringLiteral("1500"));
  // Built by hand with the same 1500 ms so its messages match the ones the tool prints.
  report::ScriptLimits limits;
  limits.jobMs = 1500;
  const struct {
    const char* name;
    const char* expression;
    QString message;
  } cases[] = {
      {"无尽", "[(function () { while (true) {} })()]", limits.timeMessage()},
      {"巨大", "['x'.repeat(1 << 29).length]", limits.memoryMessage()},
  };
  for (const auto& c : cases) {
    storeDetailLayout(db, QString::fromUtf8(c.name), QString::fromUtf8(c.expression));
    const ToolRun run = runTool({QStringLiteral("print"), db, QStringLiteral("103"), QStringLiteral("1"),
                                 QString::fromUtf8(c.name), QStringLiteral("--pdf"), pdf},
                                env);
    EXPECT_EQ(run.exitCode, 1) << c.name;
    EXPECT_EQ(run.err.trimmed(), c.message) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    // A stopped job leaves no PDF or temporary file in the folder.
    EXPECT_EQ(leftBehind(dir.path()), QStringList());
  }
  // Text that closes the function around its expression is an error of that object; the job
  // prints to its end.
  storeDetailLayout(db, QStringLiteral("逃逸"), QStringLiteral("[1); }); while(true){} (function(){ return (1]"));
  const ToolRun run = runTool({QStringLiteral("print"), db, QStringLiteral("103"), QStringLiteral("1"),
                               QStringLiteral("逃逸"), QStringLiteral("--pdf"), pdf},
                              env);
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(pdfPages(pdf), run.out.trimmed().toInt());
  EXPECT_TRUE(run.err.startsWith(QStringLiteral("对象 d（明细）：[1); }); while(true){} (function(){ return (1] ")))
      << run.err.toStdString();
  // The failing object prints #错误 in its place.
  EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("#错误")));
}

TEST_F(PrintTool, APdfThatCannotBeWrittenFailsWithTheReasonAndLeavesNothing) {
  // Listing /dev/full* before and after shows that no file was created next to the device.
  const QStringList before = QDir(QStringLiteral("/dev")).entryList({QStringLiteral("full*")}, QDir::System | QDir::Files);
  ToolRun run = runTool({QStringLiteral("print"), db, QStringLiteral("103"), QStringLiteral("1"),
                         QStringLiteral("物料清单"), QStringLiteral("--pdf"), QStringLiteral("/dev/full")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.startsWith(QStringLiteral("无法写入文件 /dev/full："))) << run.err.toStdString();
  EXPECT_TRUE(run.out.isEmpty());  // no page count: nothing was written
  // The device is not replaced by a regular file.
  EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/full")).isFile());  // still the device
  EXPECT_EQ(QDir(QStringLiteral("/dev")).entryList({QStringLiteral("full*")}, QDir::System | QDir::Files), before);

  // A folder that does not exist also fails with the write message and leaves nothing behind.
  const QString missing = dir.filePath(QStringLiteral("no such folder/out.pdf"));
  run = runTool({QStringLiteral("print"), db, QStringLiteral("103"), QStringLiteral("1"), QStringLiteral("物料清单"),
                 QStringLiteral("--pdf"), missing});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.startsWith(QStringLiteral("无法写入文件 %1：").arg(missing))) << run.err.toStdString();
  EXPECT_EQ(leftBehind(dir.path()), QStringList());

  // Never over the database being printed from, nor its write-ahead log.
  for (const QString& target : {db, db + QStringLiteral("-wal")}) {
    run = runTool({QStringLiteral("print"), db, QStringLiteral("103"), QStringLiteral("1"), QStringLiteral("物料清单"),
                   QStringLiteral("--pdf"), target});
    EXPECT_EQ(run.exitCode, 1) << target.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
  }
  // The database still answers a query, so neither refused run wrote over it.
  run = runTool({QStringLiteral("sql"), db, QStringLiteral("select count(*) from _sysreport")});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();  // still the database

  // A PDF written over an older file replaces it whole, under its own name only.
  {
    QFile old(pdf);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // An older file at the target lets the run show it is replaced whole.
    old.write("old");
  }
  run = runTool({QStringLiteral("print"), db, QStringLiteral("103"), QStringLiteral("1"), QStringLiteral("物料清单"),
                 QStringLiteral("--pdf"), pdf});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(pdfPages(pdf), run.out.trimmed().toInt());
  // Only out.pdf remains, so no temporary sibling outlives the run.
  EXPECT_EQ(leftBehind(dir.path()), QStringList{QStringLiteral("out.pdf")});
}

}  // namespace
}  // namespace quorin::test
