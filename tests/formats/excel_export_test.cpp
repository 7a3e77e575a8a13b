// The export to an Excel workbook, read back from the file: titles on one or two rows, every
// row of the visible columns, numbers and dates as numbers with the display format, the
// footer sums, the file name rule, the log row, and the warning when the file cannot be written.
#include "formats/formats_fixture.h"
#include "formats/xlsx_reader.h"
#include "platform/db/connection.h"
#include "platform/db/open_database_files.h"
#include "templates/common/excel_export.h"
#include "templates/common/excel_formats.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace quorin {
namespace {

using test::FormatsFixture;
using test::RecordingUserPort;
using test::XlsxReader;

// Records what the export reports: the row total from begin, every count from advance, and whether
// end was reached.
class RecordingProgress : public ExportProgress {
 public:
  void begin(int rows) override { total = rows; }
  void advance(int done) override { steps << done; }
  void end() override { ended = true; }
  int total = -1;
  QList<int> steps;
  bool ended = false;
};

class ExcelExportTest : public testing::Test {
 protected:
  QString path(const QString& name) const { return dir.filePath(name); }
  // The recording port answers the next save dialog with chosen, and then the grid is exported as
  // form "7". The result is excleOUT's success.
  bool exportAs(const QString& chosen, const QString& formname = QStringLiteral("商品资料")) {
    x.f.port.chooseNextFile(chosen);
    return excleOUT(x.f.engine, x.grid, QStringLiteral("7"), formname, &progress);
  }
  // Each log row comes back with its columns joined by tabs, as the expected row further down
  // shows.
  QStringList logRows() {
    return x.rows(QStringLiteral("select formid, formname, usercode, username, event from log_excelout"));
  }
  QStringList warnings() const { return x.f.port.texts(RecordingUserPort::Kind::Warning); }

  FormatsFixture x;
  QTemporaryDir dir;
  RecordingProgress progress;
};

TEST_F(ExcelExportTest, TheWorkbookHoldsWhatTheGridShows) {
  ASSERT_TRUE(exportAs(path(QStringLiteral("商品.xlsx"))));
  EXPECT_TRUE(warnings().isEmpty());
  XlsxReader book(path(QStringLiteral("商品.xlsx")));
  EXPECT_EQ(book.sheetCount(), 1);

  // Two title rows: the group over its columns, ungrouped titles over both rows. The hidden
  // cost column is not exported.
  const QList<QStringList> rows = book.rows();
  // Rows 1 and 2 are titles, rows 3 to 5 are the grid's three rows, and row 6 is the footer.
  ASSERT_EQ(rows.size(), 6);
  EXPECT_EQ(rows[0], (QStringList{"编码", "名称", "单位", "数量", "", "金额", "日期", "停用"}));
  EXPECT_EQ(rows[1], (QStringList{"", "", "", "入库", "出库", "", "", ""}));
  QStringList merges = book.merges();
  merges.sort();
  // Each ungrouped title spans both title rows, while the group 数量 spans its two columns D and E
  // on row 1.
  EXPECT_EQ(merges, (QStringList{"A1:A2", "B1:B2", "C1:C2", "D1:E1", "F1:F2", "G1:G2", "H1:H2"}));

  QMap<QString, test::XlsxCell> cells = book.cells();
  EXPECT_TRUE(cells["A1"].bold);
  // Texts stay texts, a code of digits included; numbers and dates are numbers with the
  // column's format; an empty value leaves no cell.
  struct Expected {
    const char* ref;
    bool number;
    QString value;
    QString format;
  };
  const Expected expected[] = {
      {"A3", false, "G001", ""},       {"B3", false, "螺丝", ""},          {"C3", false, "个", ""},
      {"D3", true, "10", "0.00"},      {"E3", true, "2.5", "0.00"},       {"F3", true, "1234.5", "#,##0.00"},
      {"G3", true, "45356", "yyyy-mm-dd"}, {"H3", false, "1", ""},
      {"A5", false, "007", ""},        {"F5", true, "0.125", "#,##0.00"}, {"H5", false, "0", ""},
      {"D6", true, "13", "0.00"},      {"E6", true, "3.5", "0.00"},       {"F6", true, "3234.625", "#,##0.00"},
  };
  // F6 3234.625 is F3 1234.5 plus F5 0.125 plus the 2000 this leaves for F4. D6 13 is D3 10 plus
  // 3, since D5 has no value.
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.ref);
    ASSERT_TRUE(cells.contains(e.ref));
    const test::XlsxCell& cell = cells[e.ref];
    EXPECT_EQ(cell.number, e.number);
    if (e.number) {
      EXPECT_DOUBLE_EQ(cell.value.toDouble(), e.value.toDouble());
      EXPECT_EQ(cell.numberFormat, e.format);
    } else {
      EXPECT_EQ(cell.value, e.value);
    }
  }
  // The whole-day part is the date, and 14.5/24 is the 14:30 the grid holds in that row.
  EXPECT_NEAR(cells["G4"].value.toDouble(), 45357 + 14.5 / 24, 1e-9);  // the time is kept
  // The grid's empty quantity in row 5 leaves no cell.
  EXPECT_FALSE(cells.contains("D5"));
  EXPECT_TRUE(cells["F6"].bold);
  // The footer has no cell under columns without a sum.
  EXPECT_FALSE(cells.contains("A6"));
  EXPECT_FALSE(cells.contains("G6"));
  // Column widths follow the grid's: 80 pixels are 10.71 characters plus the cell margin.
  EXPECT_NEAR(book.widths().value(1), 11.43, 0.01);
}

// A stored layout with three columns and no groups. One title row, three data rows and the footer
// give five rows. In the footer only the amount column holds a sum, and it is the first column
// here.
TEST_F(ExcelExportTest, CaptionsWithoutGroupsGiveOneTitleRow) {
  applyLayout(x.f.engine, x.target(),
              GridLayout::fromStored(QStringLiteral("L"), QStringLiteral("amount;code;billdate;"),
                                     QStringLiteral("90;80;90;"), QStringLiteral("1;1;1;")));
  x.grid.column(2)->setDisplayFormat(QString());  // dates in their own form
  ASSERT_TRUE(exportAs(path(QStringLiteral("one.xlsx"))));
  XlsxReader book(path(QStringLiteral("one.xlsx")));
  const QList<QStringList> rows = book.rows();
  ASSERT_EQ(rows.size(), 5);
  EXPECT_EQ(rows[0], (QStringList{"金额", "编码", "日期"}));
  EXPECT_EQ(rows[1].mid(0, 2), (QStringList{"1234.5", "G001"}));
  EXPECT_EQ(rows[4], QStringList{"3234.625"});
  EXPECT_TRUE(book.merges().isEmpty());
  QMap<QString, test::XlsxCell> cells = book.cells();
  // With the display format cleared, a date-only value gets the date format, and the row whose
  // value has a time gets the date-time format.
  EXPECT_EQ(cells["C2"].numberFormat, QStringLiteral("yyyy-mm-dd"));
  EXPECT_EQ(cells["C3"].numberFormat, QStringLiteral("yyyy-mm-dd hh:mm:ss"));
}

// excelFileName adds ".xlsx" unless the name already ends in it in any letter case. "e.xls"
// therefore becomes "e.xls.xlsx".
TEST_F(ExcelExportTest, TheFileNameEndsInXlsx) {
  struct Case {
    const char* chosen;
    const char* written;
  };
  const Case cases[] = {
      {"a", "a.xlsx"},          {"b.xlsx", "b.xlsx"},         {"c.XLSX", "c.XLSX"},
      {"d.Xlsx", "d.Xlsx"},     {"e.xls", "e.xls.xlsx"},      {"f.txt", "f.txt.xlsx"},
      {"g.xlsx.bak", "g.xlsx.bak.xlsx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    EXPECT_EQ(excelFileName(QString::fromUtf8(c.chosen)), QString::fromUtf8(c.written));
    ASSERT_TRUE(exportAs(path(QString::fromUtf8(c.chosen))));
    EXPECT_TRUE(QFileInfo::exists(path(QString::fromUtf8(c.written))));
  }
  // Each export left exactly one file, under the completed name only, and one log row.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), int(std::size(cases)));
  EXPECT_EQ(logRows().size(), int(std::size(cases)));
}

TEST_F(ExcelExportTest, TheSaveDialogOffersTheWorkbookFilterAndName) {
  EXPECT_EQ(excelFileFilter(), QStringLiteral("Excel表格(*.xlsx)"));
  EXPECT_EQ(excelProposedName(), QStringLiteral("未命名"));
  // An empty chosen name is a cancelled dialog. The export returns false with no warning and no
  // log row, after the save dialog was asked once.
  EXPECT_FALSE(exportAs(QString()));  // cancelled
  EXPECT_TRUE(warnings().isEmpty());
  EXPECT_TRUE(logRows().isEmpty());
  EXPECT_EQ(x.f.port.texts(RecordingUserPort::Kind::SaveFile).size(), 1);
}

TEST_F(ExcelExportTest, EachExportWritesALogRow) {
  // The quote in the form name is stored as it is. The row holds form id, form name, user code,
  // user name and the event text.
  ASSERT_TRUE(exportAs(path(QStringLiteral("log.xlsx")), QStringLiteral("O'Brien的表")));
  EXPECT_EQ(logRows(), QStringList{"7\tO'Brien的表\tu01\t张三\t导出xls"});
  const QStringList time = x.rows(QStringLiteral("select eventtime from log_excelout"));
  ASSERT_EQ(time.size(), 1);
  EXPECT_TRUE(parseDateTime(time[0]).isValid()) << time[0].toStdString();
}

TEST_F(ExcelExportTest, AFileThatCannotBeWrittenGivesTheWarningAndNoLogRow) {
  QDir(dir.path()).mkdir(QStringLiteral("taken.xlsx"));
  const QString cases[] = {
      path(QStringLiteral("missing/folder/out.xlsx")),  // no such folder
      path(QStringLiteral("taken.xlsx")),               // a folder has the name
      path(QStringLiteral("taken")),                    // ... once ".xlsx" is added
  };
  // Each failure gives the same warning under the title 注意.
  for (const QString& chosen : cases) {
    SCOPED_TRACE(chosen.toStdString());
    x.f.port.clear();
    EXPECT_FALSE(exportAs(chosen));
    EXPECT_EQ(warnings(), QStringList{"保存文件发生异常,请检查是否有重名文件并且该文件没有被打开!"});
    ASSERT_FALSE(x.f.port.entries().empty());
    EXPECT_EQ(x.f.port.entries().back().title, "注意");
  }
  // No failed export left a log row or any file, hidden ones included.
  EXPECT_TRUE(logRows().isEmpty());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);  // no leftovers
}

// An export whose log row cannot be inserted also returns false and shows the same failure text.
TEST_F(ExcelExportTest, AFailedLogRowIsReportedLikeAFailedFile) {
  x.f.db.conn().execute(QStringLiteral("drop table log_excelout"));
  EXPECT_FALSE(exportAs(path(QStringLiteral("nolog.xlsx"))));
  EXPECT_EQ(warnings(), QStringList{excelExportFailedText()});
}

TEST_F(ExcelExportTest, AnExistingFileUnderTheCompletedNameIsOnlyReplacedWhenTheUserSaysSo) {
  QFile old(path(QStringLiteral("keep.xlsx")));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old");
  old.close();

  x.f.port.answerNext(false);
  // "keep" is completed to the existing keep.xlsx, so the user is asked. Answering no returns
  // false, leaves the old 3 bytes and writes no log row.
  EXPECT_FALSE(exportAs(path(QStringLiteral("keep"))));
  EXPECT_EQ(x.f.port.texts(RecordingUserPort::Kind::Question), QStringList{"keep.xlsx 已存在。\n要替换它吗?"});
  EXPECT_EQ(QFileInfo(old).size(), 3);
  EXPECT_TRUE(logRows().isEmpty());

  x.f.port.answerNext(true);
  EXPECT_TRUE(exportAs(path(QStringLiteral("keep"))));
  EXPECT_EQ(XlsxReader(path(QStringLiteral("keep.xlsx"))).rows().value(2).value(0), QStringLiteral("G001"));

  // A name chosen with the suffix was already asked about by the dialog.
  EXPECT_TRUE(exportAs(path(QStringLiteral("keep.xlsx"))));
  // The second question count stays at 2, so choosing "keep.xlsx" itself asked nothing more.
  EXPECT_EQ(x.f.port.texts(RecordingUserPort::Kind::Question).size(), 2);
}

TEST_F(ExcelExportTest, AnOpenDatabaseIsNeverWrittenOver) {
  // Whatever its name: writing over it would also drop the process's locks on it.
  const QString ledger = path(QStringLiteral("账本.xlsx"));
  Connection conn;
  conn.open(ledger, Connection::OpenMode::Create);
  conn.executeScript(QStringLiteral("create table t (x integer); insert into t values (7)"));
  EXPECT_FALSE(exportAs(ledger));
  EXPECT_EQ(warnings(), QStringList{openDatabaseFileRefusal(ledger)});
  EXPECT_TRUE(logRows().isEmpty());
  QString reason;
  // writeGridWorkbook refuses the file on its own as well and gives the same reason. The database
  // keeps its row and still accepts writes.
  EXPECT_FALSE(writeGridWorkbook(x.grid, ledger, &progress, &reason));
  EXPECT_EQ(reason, openDatabaseFileRefusal(ledger));
  EXPECT_EQ(conn.scalar(QStringLiteral("select x from t")).toInt(), 7);
  EXPECT_NO_THROW(conn.execute(QStringLiteral("insert into t values (8)")));
}

// A new workbook gets read and write for all, less the umask: 022 gives rw-r--r-- and 077 gives
// owner only. The user bits are masked out of the comparison, and the saved umask is restored at
// the end.
TEST_F(ExcelExportTest, TheWorkbookGetsTheModeOfANewFileOfTheUser) {
  struct Case {
    mode_t umask;
    const char* name;
    QFile::Permissions expected;
  };
  const QFile::Permissions rw = QFile::ReadOwner | QFile::WriteOwner;
  const Case cases[] = {
      {0022, "shared.xlsx", rw | QFile::ReadGroup | QFile::ReadOther},
      {0002, "group.xlsx", rw | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther},
      {0077, "private.xlsx", rw},
  };
  const mode_t saved = ::umask(0022);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::umask(c.umask);
    ASSERT_TRUE(exportAs(path(QString::fromLatin1(c.name))));
    const QFile::Permissions mode = QFile::permissions(path(QString::fromLatin1(c.name)));
    EXPECT_EQ(mode & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), c.expected);
  }
  // A file that is replaced keeps the mode its owner gave it.
  ::umask(0022);
  const QString kept = path(QStringLiteral("kept.xlsx"));
  QFile old(kept);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.close();
  // A replaced file was given 0640 by its owner and keeps it, while its content is the new
  // workbook.
  ASSERT_TRUE(QFile::setPermissions(kept, rw | QFile::ReadGroup));
  ASSERT_TRUE(exportAs(kept));
  EXPECT_EQ(QFile::permissions(kept) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
            rw | QFile::ReadGroup);
  EXPECT_EQ(XlsxReader(kept).rows().value(2).value(0), QStringLiteral("G001"));
  ::umask(saved);
}

// The last argument limits a sheet to 4 rows. Sheet 1 holds the two titles and two data rows.
// Sheet 2 repeats both titles, then the third data row ("007") and the footer.
TEST_F(ExcelExportTest, RowsBeyondASheetGoOnOnTheNextSheetUnderTheSameTitles) {
  QString error;
  ASSERT_TRUE(writeGridWorkbook(x.grid, path(QStringLiteral("long.xlsx")), nullptr, &error, 4))
      << error.toStdString();
  XlsxReader book(path(QStringLiteral("long.xlsx")));
  ASSERT_EQ(book.sheetCount(), 2);
  EXPECT_EQ(book.rows(1).size(), 4);
  const QList<QStringList> second = book.rows(2);
  ASSERT_EQ(second.size(), 4);
  EXPECT_EQ(second[0].value(3), QStringLiteral("数量"));
  EXPECT_EQ(second[2].value(0), QStringLiteral("007"));
  EXPECT_EQ(second[3].value(5), QStringLiteral("3234.625"));
}

// A 1000-row query replaces the grid's data. Progress starts at 1000 and advances in
// non-decreasing counts up to 1000. The footer sum is 1.5 × 500500 = 750750.
TEST_F(ExcelExportTest, ALargeGridReportsItsProgress) {
  Query& big = x.f.query(QStringLiteral(
      "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000)"
      " select 'G' || i as code, i * 1.5 as amount from n"));
  x.grid.setDataSet(&big);
  ASSERT_TRUE(exportAs(path(QStringLiteral("big.xlsx"))));
  EXPECT_EQ(progress.total, 1000);
  ASSERT_FALSE(progress.steps.isEmpty());
  EXPECT_TRUE(std::is_sorted(progress.steps.begin(), progress.steps.end()));
  EXPECT_EQ(progress.steps.last(), 1000);
  EXPECT_TRUE(progress.ended);
  const QList<QStringList> rows = XlsxReader(path(QStringLiteral("big.xlsx"))).rows();
  ASSERT_EQ(rows.size(), 2 + 1000 + 1);
  EXPECT_EQ(rows[1001].value(0), QStringLiteral("G1000"));
  EXPECT_EQ(rows[1002].value(5), QStringLiteral("750750"));  // the footer over every row
}

TEST_F(ExcelExportTest, AnOverlongTextIsCutToWhatACellHolds) {
  // hex(zeroblob(20000)) is 40000 zeros, and each "00" becomes "ab", giving a 40000-character
  // name. That name is cut to 32767 characters, the most a workbook cell holds.
  x.f.db.conn().execute(QStringLiteral("update goods set name = replace(hex(zeroblob(20000)), '00', 'ab')"
                                       " where rowid = '1'"));
  x.goods->requery();
  ASSERT_TRUE(exportAs(path(QStringLiteral("long-text.xlsx"))));
  EXPECT_EQ(XlsxReader(path(QStringLiteral("long-text.xlsx"))).cells()["B3"].value.size(), 32767);
}

// Literal text in a display format is double-quoted for the workbook: 元 becomes "元", and
// single-quoted '￥' or '-' becomes double-quoted. Text already double-quoted is kept. In date
// formats nn (minutes) becomes mm, capitals are lowered, and Chinese separators are quoted.
TEST(ExcelFormats, DisplayFormatsBecomeWorkbookFormats) {
  const std::pair<const char*, const char*> numbers[] = {
      {"#,##0.00", "#,##0.00"},
      {"0.00", "0.00"},
      {"0%", "0%"},
      {"", ""},
      {"0.00E+00", "0.00E+00"},
      {"#,##0.00元", "#,##0.00\"元\""},
      {"'￥'#,##0.00", "\"￥\"#,##0.00"},
      {"0.00;(0.00);'-'", "0.00;(0.00);\"-\""},
      {"\"合计:\"0", "\"合计:\"0"},
  };
  for (const auto& [picture, excel] : numbers)
    EXPECT_EQ(excelNumberFormat(QString::fromUtf8(picture)), QString::fromUtf8(excel)) << picture;

  const std::pair<const char*, const char*> dates[] = {
      {"yyyy-mm-dd", "yyyy-mm-dd"},
      {"yyyy-mm-dd hh:nn:ss", "yyyy-mm-dd hh:mm:ss"},
      {"YYYY/MM/DD", "yyyy/mm/dd"},
      {"yyyy年mm月dd日", "yyyy\"年\"mm\"月\"dd\"日\""},
      {"hh:nn am/pm", "hh:mm am/pm"},
  };
  for (const auto& [picture, excel] : dates)
    EXPECT_EQ(excelDateFormat(QString::fromUtf8(picture)), QString::fromUtf8(excel)) << picture;
}

}  // namespace
}  // namespace quorin
