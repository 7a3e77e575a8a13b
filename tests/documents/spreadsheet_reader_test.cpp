// The spreadsheet reader on files made here: workbooks as spreadsheet programs write them,
// CSV files in the encodings and separators people send, and hostile files that must stop
// with a reason instead of exhausting memory or reading outside the workbook.
#include "documents/spreadsheet_files.h"
#include "engine/sheet_table.h"
#include "support/qstring_print.h"
#include "support/test_backend.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorin::test {
namespace {

// Each test gets a fresh fixture, so dir is a new temporary directory, removed with it.
class SheetReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { QUORIN_EMBEDDED_ONLY("reads files, no database"); }
  QString file(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
  // Every row's cells' texts joined with "|".
  static QStringList texts(const SheetTable& t) {
    QStringList rows;
    for (const auto& row : t.rows) {
      QStringList cells;
      for (const SheetCell& c : row) cells << c.text;
      // A row with no cells joins to an empty string, which is how the expected lists write empty
      // rows.
      rows << cells.join(u'|');
    }
    return rows;
  }
  QTemporaryDir dir;
};

TEST_F(SheetReaderTest, WorkbookCellsOfEveryKindOnTheSheetAskedFor) {
  // The same sheet is written twice, once with shared strings and once with inline strings, and
  // both must read alike.
  for (const bool inlineStrings : {false, true}) {
    const QString path = file(inlineStrings ? "inline.xlsx" : "shared.xlsx");
    ASSERT_TRUE(makeWorkbook(path, [](lxw_workbook* book) {
      // The first sheet holds other text, so reading by name has to pass over it.
      lxw_worksheet* first = workbook_add_worksheet(book, "首页");
      writeText(first, 0, 0, QStringLiteral("不是这一页"));
      lxw_worksheet* sheet = workbook_add_worksheet(book, "物料");
      lxw_format* day = workbook_add_format(book);
      format_set_num_format(day, "yyyy-mm-dd");
      lxw_format* stamp = workbook_add_format(book);
      format_set_num_format(stamp, "yyyy/m/d hh:mm:ss");
      lxw_format* money = workbook_add_format(book);
      format_set_num_format(money, "#,##0.00");
      writeText(sheet, 0, 0, QStringLiteral("编码"));
      writeText(sheet, 0, 1, QStringLiteral("单价"));
      writeText(sheet, 0, 3, QStringLiteral("日期"));
      writeText(sheet, 1, 0, QStringLiteral("A-01"));
      worksheet_write_number(sheet, 1, 1, 3480.5, money);
      worksheet_write_boolean(sheet, 1, 2, 1, nullptr);
      lxw_datetime d{2024, 3, 5, 0, 0, 0};
      worksheet_write_datetime(sheet, 1, 3, &d, day);
      lxw_datetime t{2026, 1, 6, 10, 0, 30};
      worksheet_write_datetime(sheet, 1, 4, &t, stamp);
      // Row 2 is never written, and column 0 of row 3 stays empty.
      worksheet_write_number(sheet, 3, 1, 42, nullptr);  // a row left empty above it
    }, inlineStrings));

    EXPECT_EQ(spreadsheetSheetNames(path, nullptr), (QStringList{QStringLiteral("首页"), QStringLiteral("物料")}));
    QString error;
    const std::optional<SheetTable> t = readSpreadsheet(path, QStringLiteral("物料"), &error);
    ASSERT_TRUE(t) << error.toStdString();
    EXPECT_EQ(t->name, QStringLiteral("物料"));
    // Rows are not padded: the header ends at column 3, with column 2 empty. The money format does
    // not reach the text (3480.5, not 3,480.50), and true reads as 1. The date-only format gives a
    // date, and the stamp format gives date and time.
    EXPECT_EQ(texts(*t), (QStringList{QStringLiteral("编码|单价||日期"),
                                      QStringLiteral("A-01|3480.5|1|2024-03-05|2026-01-06 10:00:30"),
                                      QString(), QStringLiteral("|42")}))
        << (inlineStrings ? "inline strings" : "shared strings");
    EXPECT_EQ(t->cell(1, 1).kind, SheetCell::Kind::Number);
    EXPECT_EQ(t->cell(1, 2).kind, SheetCell::Kind::Boolean);
    EXPECT_EQ(t->cell(1, 3).kind, SheetCell::Kind::Date);
    // Column 7 is past every row, yet cell() still answers with an empty cell.
    EXPECT_TRUE(t->cell(1, 7).isEmpty());
    // The widest row is row 1, whose cells fill columns 0 to 4.
    EXPECT_EQ(t->columnCount, 5);

    // An unknown sheet name gives no table, and the error names the sheet asked for.
    EXPECT_FALSE(readSpreadsheet(path, QStringLiteral("没有"), &error));
    EXPECT_EQ(error, QStringLiteral("工作簿中没有名为“没有”的工作表"));
  }
}

struct CsvCase {
  const char* name;
  QByteArray bytes;
  QStringList rows;  // cells joined with "|"
};

TEST_F(SheetReaderTest, CsvSeparatorsQuotesAndEncodings) {
  const QString chinese = QStringLiteral("编码,名称\r\nA1,螺纹钢\r\n");
  // The first three cases hold one text in three encodings and expect the same rows. Where
  // semicolons or tabs separate, a comma stays inside its cell ("1,5", "b,c"). Inside quotes, CRLF
  // arrives as "\n" and a doubled quote as one quote. A line of only separators reads as an empty
  // row, and a last line without a break is still read.
  const std::vector<CsvCase> cases = {
      {"utf-8 without a mark", chinese.toUtf8(), {QStringLiteral("编码|名称"), QStringLiteral("A1|螺纹钢")}},
      {"utf-8 with a mark", QByteArray("\xEF\xBB\xBF") + chinese.toUtf8(), {QStringLiteral("编码|名称"), QStringLiteral("A1|螺纹钢")}},
      {"gb18030", gb18030(chinese), {QStringLiteral("编码|名称"), QStringLiteral("A1|螺纹钢")}},
      {"semicolons, decimal commas kept", QByteArray("a;b\n1,5;x\n"), {QStringLiteral("a|b"), QStringLiteral("1,5|x")}},
      {"tabs", QByteArray("a\tb,c\n1\t2\n"), {QStringLiteral("a|b,c"), QStringLiteral("1|2")}},
      {"quoted separators, line breaks and doubled quotes",
       QByteArray("名称,备注\n\"钢,管\",\"第一行\r\n第二行 \"\"引号\"\"\"\n"),
       {QStringLiteral("名称|备注"), QStringLiteral("钢,管|第一行\n第二行 \"引号\"")}},
      {"empty cells and no final line break", QByteArray("a,,c\n,,\nx,y"), {QStringLiteral("a||c"), QString(), QStringLiteral("x|y")}},
  };
  for (const CsvCase& c : cases) {
    // All cases share one path. writeBytes truncates, so no bytes of an earlier case remain.
    const QString path = file("case.csv");
    ASSERT_TRUE(writeBytes(path, c.bytes));
    QString error;
    // An empty sheet name is passed, as a CSV file has no sheets.
    const std::optional<SheetTable> t = readSpreadsheet(path, QString(), &error);
    ASSERT_TRUE(t) << c.name << ": " << error.toStdString();
    EXPECT_EQ(texts(*t), c.rows) << c.name;
  }
}

TEST_F(SheetReaderTest, HostileFilesStopWithAReason) {
  // A sheet that unpacks to far more than it occupies stops at the limit.
  QByteArray huge("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>");
  // Each row is about 78 bytes of XML, so 40000 rows unpack to about 3 MB. That is well over the
  // 512 KB limit below, while the repeated text deflates to far less.
  for (int r = 1; r <= 40000; ++r) huge += "<row r=\"" + QByteArray::number(r) + "\"><c t=\"inlineStr\"><is><t>xxxxxxxxxxxxxxxxxxxx</t></is></c></row>";
  huge += "</sheetData></worksheet>";
  const QString bomb = file("bomb.xlsx");
  ASSERT_TRUE(makeZip(bomb, workbookParts(QStringLiteral("worksheets/sheet1.xml"), huge, QStringLiteral("xl/worksheets/sheet1.xml"))));
  QString error;
  // The first limit counts unpacked bytes, the second cells; only the byte limit is reached here.
  EXPECT_FALSE(readSpreadsheet(bomb, QString(), &error, SheetLimits{512 * 1024, 5'000'000}));
  EXPECT_EQ(error, QStringLiteral("工作簿解压后超过512KB，没有读取"));
  // Within the limit the same file reads; a cell limit stops it as well.
  EXPECT_TRUE(readSpreadsheet(bomb, QString(), &error));
  // Up to 256 MiB may unpack, so only the 40000 cells against a limit of 1000 stop it.
  EXPECT_FALSE(readSpreadsheet(bomb, QString(), &error, SheetLimits{qint64(256) << 20, 1000}));
  EXPECT_EQ(error, QStringLiteral("工作表超过1000个单元格，没有读取"));

  // Cells far out in the last column: a few hundred of them stand for millions kept densely.
  QByteArray far("<worksheet><sheetData>");
  // XFD is the sheet's last column, number 16384. Kept densely, 320 rows need 320 × 16384 =
  // 5,242,880 cells, past the default limit of 5,000,000 that the error names.
  for (int r = 1; r <= 320; ++r) far += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"XFD" + QByteArray::number(r) + "\"><v>1</v></c></row>";
  far += "</sheetData></worksheet>";
  const QString corner = file("corner.xlsx");
  ASSERT_TRUE(makeZip(corner, workbookParts(QStringLiteral("worksheets/sheet1.xml"), far, QStringLiteral("xl/worksheets/sheet1.xml"))));
  EXPECT_FALSE(readSpreadsheet(corner, QString(), &error));
  EXPECT_EQ(error, QStringLiteral("工作表超过5000000个单元格，没有读取"));

  // A sheet whose part lies outside the workbook is not followed, whatever the zip holds.
  const QByteArray sheet("<worksheet><sheetData><row r=\"1\"><c t=\"inlineStr\"><is><t>secret</t></is></c></row></sheetData></worksheet>");
  // The zip holds the sheet as outside.xml at its root. "../../outside.xml" climbs from xl/ above
  // the package root, "/../outside.xml" climbs above the root itself, and the third is a file URI.
  // Each is refused with an error naming sheet S.
  for (const char* target : {"../../outside.xml", "/../outside.xml", "file:///etc/passwd"}) {
    const QString escape = file("escape.xlsx");
    ASSERT_TRUE(makeZip(escape, workbookParts(QString::fromUtf8(target), sheet, QStringLiteral("outside.xml"))));
    EXPECT_FALSE(readSpreadsheet(escape, QString(), &error)) << target;
    EXPECT_EQ(error, QStringLiteral("工作表“S”指向工作簿之外，没有读取")) << target;
  }

  const QString notZip = file("plain.xlsx");
  // Bytes that are no zip archive, under an .xlsx name.
  ASSERT_TRUE(writeBytes(notZip, "just text"));
  EXPECT_FALSE(readSpreadsheet(notZip, QString(), &error));
  EXPECT_EQ(error, QStringLiteral("不是有效的xlsx工作簿（无法作为zip读取）"));
}

TEST_F(SheetReaderTest, SerialDaysAsDates) {
  // Day 45356 is 2024-03-05 and half a day adds 12:00:00. Day 1 is 1900-01-01. With the second
  // argument true, day 0 is 1904-01-01. A negative day gives an empty string.
  EXPECT_EQ(serialDateText(45356), QStringLiteral("2024-03-05"));
  EXPECT_EQ(serialDateText(45356.5), QStringLiteral("2024-03-05 12:00:00"));
  EXPECT_EQ(serialDateText(1), QStringLiteral("1900-01-01"));
  EXPECT_EQ(serialDateText(0, true), QStringLiteral("1904-01-01"));
  EXPECT_EQ(serialDateText(-1), QString());
}

}  // namespace
}  // namespace quorin::test
