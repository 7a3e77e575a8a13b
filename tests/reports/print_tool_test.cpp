// quorin-tool print renders a stored layout of the demo business to a PDF: the material list
// over the materials table, and the delivery note of one document with its header, lines,
// totals and the total in capitals, read back with pdftotext.
#include "platform/db/connection.h"
#include "support/tool_run.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorin::test {
namespace {

QString pdfText(const QString& pdf, const QStringList& extra = {}) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), QStringList(extra) << pdf << QStringLiteral("-"));
  if (!p.waitForFinished(30000)) return {};
  // Glyphs are placed one by one: pdftotext keeps or drops the blanks between them, so blanks
  // are left out of the comparison.
  return QString::fromUtf8(p.readAllStandardOutput()).remove(u' ');
}

QString words(const char* text) { return QString::fromUtf8(text).remove(u' '); }

int pdfPages(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdfinfo"), {pdf});
  p.waitForFinished(30000);
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
    if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
  return -1;
}

class PrintTool : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      GTEST_SKIP() << "pdftotext is missing: run scripts/setup.sh";
    db = dir.filePath(QStringLiteral("demo.db"));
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
  const int pages = run.out.trimmed().toInt();
  EXPECT_GT(pages, 1);
  EXPECT_EQ(pdfPages(pdf), pages);
  Connection conn;
  conn.open(db, Connection::OpenMode::ReadOnly);
  const int materials = conn.scalar(QStringLiteral("select count(*) from imatgeneral")).toInt();
  const QString first = pdfText(pdf, {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1")});
  EXPECT_TRUE(first.contains(QStringLiteral("物料清单")));
  EXPECT_TRUE(first.contains(QStringLiteral("物料编码")));
  EXPECT_TRUE(first.contains(QStringLiteral("第1页共%1页").arg(pages))) << first.toStdString();
  const QString last = pdfText(pdf, {QStringLiteral("-f"), QString::number(pages), QStringLiteral("-l"), QString::number(pages)});
  EXPECT_TRUE(last.contains(QStringLiteral("物料编码")));  // the header repeats
  EXPECT_TRUE(last.contains(QStringLiteral("共%1种物料").arg(materials))) << last.toStdString();
  // The Chinese font is embedded.
  QProcess fonts;
  fonts.start(QStringLiteral("pdffonts"), {pdf});
  fonts.waitForFinished(30000);
  const QString list = QString::fromUtf8(fonts.readAllStandardOutput());
  EXPECT_TRUE(list.contains(QStringLiteral("CID TrueType"))) << list.toStdString();
  EXPECT_FALSE(list.contains(QStringLiteral("Type 3")));
}

TEST_F(PrintTool, ADeliveryNoteShowsOneDocumentWithItsTotalInCapitals) {
  {
    Connection conn;
    conn.open(db);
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
  EXPECT_EQ(quoted.err.trimmed(), QStringLiteral("单据“x' or '1'='1”不存在"));
}

TEST_F(PrintTool, MissingAndUnreadableLayoutsAndDocumentsFailWithTheirReason) {
  ToolRun run = runTool({QStringLiteral("print"), db, QStringLiteral("103"), QStringLiteral("1"),
                         QStringLiteral("无此格式"), QStringLiteral("--pdf"), pdf});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err.trimmed(), QStringLiteral("找不到报表格式“无此格式”"));
  EXPECT_FALSE(QFile::exists(pdf));
  {
    Connection conn;
    conn.open(db);
    conn.execute(QStringLiteral("update _sysreport set template='TPF0 ppReport' where formid=103"));
  }
  run = runTool({QStringLiteral("print"), db, QStringLiteral("103"), QStringLiteral("1"), QStringLiteral("物料清单"),
                 QStringLiteral("--pdf"), pdf});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.startsWith(QStringLiteral("报表格式“物料清单”无法读取：不是本系统的报表格式"))) << run.err.toStdString();
  run = runTool({QStringLiteral("print"), db, QStringLiteral("103"), QStringLiteral("1"), QStringLiteral("物料清单")});
  EXPECT_EQ(run.exitCode, 2);  // no --pdf: usage
}

}  // namespace
}  // namespace quorin::test
