// Importing sheets into a list: each row meets the rules of a typed row, the errors name the
// row, the column and the reason, and the rows go in together or not at all.
#include "documents/list_import_fixture.h"
#include "documents/spreadsheet_files.h"
#include "support/qstring_print.h"
#include "support/tool_run.h"
#include "templates/common/list_export.h"

namespace quorin::test {
namespace {

struct ImportCase {
  const char* name;
  const char* csv;
  QStringList errors;    // row|column|reason
  QStringList written;   // goods() afterwards
  QStringList acceptedOnly;  // goods() after importing only the accepted rows
};

TEST_F(ListImportTest, RowsMeetTheRulesOfTypingOrAreListedWithTheirReasons) {
  const QStringList good = {
      QStringLiteral("A1|螺纹钢|吨|重量|100|0.13|113|5|2024-03-05|0|张三"),
      QStringLiteral("A2|钢管|米|长度|1200|0.13|1356||2024-03-06 08:30:00|1|张三"),
  };
  const std::vector<ImportCase> cases = {
      {"types, look-ups, formulas, initial values and dates",
       "商品编码,商品名称,计量单位,单价,数量,启用日期,停用\n"
       "A1,螺纹钢,吨,100,5,2024/3/5,\n"
       "\n"
       "A2,钢管,米,\"1,200\",,2024-03-06 08:30,1\n",
       {}, good, good},
      {"columns by field name, in any order, the sheet's copy of a looked-up name overruled",
       "uomtype,uom,NAME,code,taxprice,price,since\n"
       "胡说,吨,螺纹钢,A1,1,100,2024-03-05\n",
       {}, {QStringLiteral("A1|螺纹钢|吨|重量|100|0.13|113||2024-03-05|0|张三")}, {}},
      {"every wrong value of a row and every wrong row",
       "商品编码,商品名称,计量单位,单价,数量,启用日期,停用\n"
       "B1,好的,吨,1,1,2024-01-01,\n"
       "B2,,吨,abc,1.5,2024-13-45,2\n"
       "B3,第三,箱,1,1,,\n"
       "B4,第四,桶,1,1,,\n"
       "OLD,重复旧,吨,1,1,,\n"
       "B1,又一个,吨,1,1,,\n"
       "TOOLONGCODE,长,吨,1,1,,\n",
       {QStringLiteral("3|单价|“abc”不是数字"), QStringLiteral("3|数量|“1.5”不是整数"),
        QStringLiteral("3|启用日期|“2024-13-45”不是日期"), QStringLiteral("3|停用|“2”不是0或1"),
        QStringLiteral("3|商品名称|商品名称是必录数据，没有录入"),
        QStringLiteral("4|计量单位|“箱”在计量单位中不存在"), QStringLiteral("5|计量单位|“桶”在计量单位中不存在"),
        // A code the table has, and one the sheet has twice: the table's unique code refuses them.
        QStringLiteral("6||数据库拒绝"), QStringLiteral("7||数据库拒绝"),
        QStringLiteral("8|商品编码|“TOOLONGCODE”超过8个字符")},
       {},
       {QStringLiteral("B1|好的|吨|重量|1|0.13|1.13|1|2024-01-01|0|张三")}},
      {"no column names a field", "甲,乙\n1,2\n", {QStringLiteral("0||表格中没有与商品的字段对应的列")}, {}, {}},
  };
  for (const ImportCase& c : cases) {
    for (const bool acceptedOnly : {false, true}) {
      db.conn().execute(QStringLiteral("delete from goods where code <> 'OLD'"));
      const QString counter = rowidCounter();
      const ImportResult r = importSheet(csv(QString::fromUtf8(c.csv)), ImportOptions{acceptedOnly, nullptr});
      const QStringList& expected = acceptedOnly ? c.acceptedOnly : c.written;
      SCOPED_TRACE(std::string(c.name) + (acceptedOnly ? " (accepted only)" : ""));
      EXPECT_EQ(errorLines(r), c.errors);
      EXPECT_EQ(goods(), acceptedOnly && !c.errors.isEmpty() ? expected : c.written);
      EXPECT_EQ(r.written, int(goods().size()));
      // Nothing kept: the numbers drawn go back with the rows. Rows the rules refused draw none;
      // rows the database refused drew theirs, as a typed row refused at saving did.
      if (r.written == 0) EXPECT_EQ(rowidCounter(), counter);
      else EXPECT_GE(rowidCounter().toLongLong(), counter.toLongLong() + r.written);
      EXPECT_EQ(db.rows(QStringLiteral("select count(distinct rowid) from goods where code <> 'OLD'")),
                QStringList{QString::number(r.written)});
    }
  }
  EXPECT_TRUE(port.entries().empty());
}

TEST_F(ListImportTest, WorkbookCellsKeepTheirTypes) {
  const QString path = dir.filePath(QStringLiteral("goods.xlsx"));
  ASSERT_TRUE(makeWorkbook(path, [](lxw_workbook* book) {
    lxw_worksheet* s = workbook_add_worksheet(book, "商品");
    lxw_format* day = workbook_add_format(book);
    format_set_num_format(day, "yyyy\"年\"m\"月\"d\"日\"");
    const char* titles[] = {"商品编码", "商品名称", "计量单位", "单价", "数量", "启用日期", "停用"};
    for (int c = 0; c < 7; ++c) writeText(s, 0, c, QString::fromUtf8(titles[c]));
    worksheet_write_number(s, 1, 0, 1001, nullptr);  // a code typed as a number
    writeText(s, 1, 1, QStringLiteral("螺纹钢"));
    writeText(s, 1, 2, QStringLiteral("吨"));
    worksheet_write_number(s, 1, 3, 100, nullptr);
    worksheet_write_number(s, 1, 4, 5, nullptr);
    lxw_datetime d{2024, 3, 5, 0, 0, 0};
    worksheet_write_datetime(s, 1, 5, &d, day);
    worksheet_write_boolean(s, 1, 6, 1, nullptr);
  }));
  QString error;
  const std::optional<SheetTable> sheet = readSpreadsheet(path, QString(), &error);
  ASSERT_TRUE(sheet) << error.toStdString();
  const ImportResult r = importSheet(*sheet);
  EXPECT_EQ(errorLines(r), QStringList());
  EXPECT_EQ(goods(), QStringList{QStringLiteral("1001|螺纹钢|吨|重量|100|0.13|113|5|2024-03-05|1|张三")});
}

// The database refuses row 51 of 100 (a check no field rule knows): nothing of the other rows
// stays, nor the row ids drawn for them.
TEST_F(ListImportTest, AFaultHalfwayLeavesTheDatabaseAsItWas) {
  QString text = QStringLiteral("商品编码,商品名称,计量单位,单价\n");
  for (int i = 1; i <= 100; ++i)
    text += QStringLiteral("C%1,商品%1,吨,%2\n").arg(i).arg(i == 51 ? 2000000 : i);
  const SheetTable sheet = csv(text);
  const QString counter = rowidCounter();
  const ImportResult r = importSheet(sheet);
  EXPECT_EQ(r.written, 0);
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].row, 52);
  EXPECT_FALSE(r.errors[0].reason.isEmpty());
  EXPECT_EQ(goods(), QStringList());
  EXPECT_EQ(rowidCounter(), counter);

  const ImportResult accepted = importSheet(sheet, ImportOptions{true, nullptr});
  EXPECT_EQ(accepted.written, 99);
  EXPECT_EQ(goods().size(), 99);
}

class CancelAt : public ImportProgress {
 public:
  explicit CancelAt(int row) : row_(row) {}
  bool proceed(int done, int) override { return done < row_; }

 private:
  int row_;
};

TEST_F(ListImportTest, ACancelWritesNothing) {
  QString text = QStringLiteral("商品编码,商品名称\n");
  for (int i = 1; i <= 1000; ++i) text += QStringLiteral("D%1,商品%1\n").arg(i);
  const QString counter = rowidCounter();
  CancelAt cancel(600);
  const ImportResult r = importSheet(csv(text), ImportOptions{false, &cancel});
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ(r.written, 0);
  EXPECT_EQ(goods(), QStringList());
  EXPECT_EQ(rowidCounter(), counter);
}

// A list exported as the window exports it goes back in unchanged, grouped captions (two
// title rows) and formatted numbers included; so does the CSV export.
TEST_F(ListImportTest, ExportedListsImportBackUnchanged) {
  db.conn().execute(QStringLiteral("update gfield set fieldname = '价格|' || fieldname where formid = 502 and "
                                   "fieldid in ('price', 'taxprice')"));
  db.conn().execute(QStringLiteral("update gfield set displayformat = '#,##0.00' where formid = 502 and fieldid = 'price'"));
  ASSERT_EQ(importSheet(csv(QStringLiteral("商品编码,商品名称,计量单位,单价,数量,启用日期,停用\n"
                                           "A1,螺纹钢,吨,1234.5,5,2024-03-05,1\n"
                                           "A2,\"钢管, 焊接\",米,7,,2024-03-06 08:30:15,\n")))
                .written,
            2);
  const QStringList before = goods();
  for (const char* name : {"goods.xlsx", "goods.csv"}) {
    const QString path = dir.filePath(QString::fromUtf8(name));
    QString error;
    ASSERT_TRUE(exportList(ctx, 502, path, &error)) << error.toStdString();
    db.conn().execute(QStringLiteral("delete from goods where code <> 'OLD'"));
    const std::optional<SheetTable> sheet = readSpreadsheet(path, QString(), &error);
    ASSERT_TRUE(sheet) << error.toStdString();
    ListImport import(ctx, 502);
    const ImportPlan plan = import.plan(*sheet);
    EXPECT_EQ(plan.titleRows, QByteArray(name).endsWith("xlsx") ? 2 : 1) << name;
    EXPECT_EQ(plan.mappedCount(), 11) << name;
    const ImportResult r = import.run(*sheet, plan);
    // The list is in code order: the old row, which the table still has, comes after the two.
    EXPECT_EQ(errorLines(r), QStringList{QStringLiteral("%1||数据库拒绝").arg(plan.titleRows + 3)}) << name;
    EXPECT_EQ(r.written, 0) << name;
    const ImportResult again = import.run(*sheet, plan, ImportOptions{true, nullptr});
    EXPECT_EQ(again.written, 2) << name;
    EXPECT_EQ(goods(), before) << name;
  }
}

// quorin-tool import and export: the errors one line each on standard error, exit 0 only when
// rows were written; an export imports back.
TEST_F(ListImportTest, ToolImportsAndExports) {
  QUORIN_EMBEDDED_ONLY("runs the tool on the database file");
  const QString bad = dir.filePath(QStringLiteral("bad.csv"));
  ASSERT_TRUE(writeBytes(bad, QStringLiteral("商品编码,商品名称,单价\nT1,好,1\nT2,坏,x\n").toUtf8()));
  ToolRun run = runTool({QStringLiteral("import"), db.path(), QStringLiteral("502"), bad});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, QStringLiteral("3\t单价\t“x”不是数字\n"));
  EXPECT_EQ(goods(), QStringList());

  run = runTool({QStringLiteral("import"), db.path(), QStringLiteral("502"), bad, QStringLiteral("--accepted-only")});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, QStringLiteral("1\n"));
  EXPECT_EQ(goods(), QStringList{QStringLiteral("T1|好|||1|0.13|1.13|||0|系统管理员")});

  const QString out = dir.filePath(QStringLiteral("goods.xlsx"));
  run = runTool({QStringLiteral("export"), db.path(), QStringLiteral("502"), out});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QStringList before = goods();
  db.conn().execute(QStringLiteral("delete from goods"));
  run = runTool({QStringLiteral("import"), db.path(), QStringLiteral("502"), out, QStringLiteral("--sheet"),
                 QStringLiteral("Sheet1")});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(goods(), before);
  EXPECT_EQ(db.rows(QStringLiteral("select count(*) from goods")), QStringList{QStringLiteral("2")});

  run = runTool({QStringLiteral("import"), db.path(), QStringLiteral("502"), out, QStringLiteral("--sheet"),
                 QStringLiteral("没有")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, QStringLiteral("工作簿中没有名为“没有”的工作表\n"));
}

}  // namespace
}  // namespace quorin::test
