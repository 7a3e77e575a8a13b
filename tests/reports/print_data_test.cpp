// The data a form's layouts print: the window's header and detail rows and the form's data
// links, the first two restricted to the document being printed (its code quoted), the
// eleventh and later ignored.
#include "platform/db/db_error.h"
#include "reports/print_data.h"
#include "reports_fixture.h"
#include "support/temp_database.h"

namespace quorin::test {
namespace {

// Two headers, D'1 (with a quote) and D2, and three pay lines. Form 50/5 has eleven links, form
// 60/1 one link to a missing table, and form 70/1 one link with no restriction column.
const char* kLinks = R"SQL(
create table dochd (doccode varchar(20), client varchar(20));
insert into dochd values ('D''1', '甲'), ('D2', '乙');
create table payline (doccode varchar(20), item varchar(20), amount money);
insert into payline values ('D''1', '定金', 100), ('D2', '尾款', 900), ('D''1', '运费', 20);
insert into _sysreportdatalink (formid, formtype, linkdataname, sqlstring) values
  (50, 5, 'pay', 'select a.* from payline a where 1=1'),
  (50, 5, 'pay2', 'select a.item from payline a where a.amount > 50'),
  (50, 5, 'l3', 'select * from payline'),
  (50, 5, 'l4', 'select 4 as n'), (50, 5, 'l5', 'select 5 as n'), (50, 5, 'l6', 'select 6 as n'),
  (50, 5, 'l7', 'select 7 as n'), (50, 5, 'l8', 'select 8 as n'), (50, 5, 'l9', 'select 9 as n'),
  (50, 5, 'l10', 'select 10 as n'), (50, 5, 'l11', 'select 11 as n'),
  (60, 1, 'bad', 'select * from nowhere where 1=1'),
  (70, 1, 'plain', 'select * from payline');
)SQL";

// Fixture over a temporary database loaded with kLinks, with a header query on dochd already open.
class PrintData : public ::testing::Test {
 protected:
  // header is declared after db, so db and its connection exist when header is built.
  PrintData() : db(QString::fromUtf8(kLinks)), header(db.conn()) {
    header.setSql(QStringLiteral("select * from dochd"));
    header.open();
  }
  // Builds the print sources for a form and calls openPrintData; headerRow picks the document
  // being printed, 0 for D'1 and 1 for D2.
  report::ReportData open(int formid, int formtype, int headerRow = 0) {
    report::PrintSources s;
    s.formid = formid;
    s.formtype = formtype;
    s.header = &header;
    s.headerRow = headerRow;
    return report::openPrintData(db.conn(), s);
  }
  TempDatabase db;
  Query header;
};

TEST_F(PrintData, TenLinksAreOfferedTheEleventhIgnoredTheFirstTwoForTheDocumentOnly) {
  const report::ReportData data = open(50, 5);
  // hdtable comes first, then the links in their stored order; the eleventh, l11, is left out.
  EXPECT_EQ(data.names(), (QStringList{QStringLiteral("hdtable"), QStringLiteral("pay"), QStringLiteral("pay2"),
                                       QStringLiteral("l3"), QStringLiteral("l4"), QStringLiteral("l5"),
                                       QStringLiteral("l6"), QStringLiteral("l7"), QStringLiteral("l8"),
                                       QStringLiteral("l9"), QStringLiteral("l10")}));
  EXPECT_EQ(data.find(QStringLiteral("pay"))->recordCount(), 2);   // D'1: 定金, 运费
  EXPECT_EQ(data.find(QStringLiteral("pay2"))->recordCount(), 1);  // D'1 and over 50: 定金
  EXPECT_EQ(data.find(QStringLiteral("l3"))->recordCount(), 3);    // not restricted
  // For the first link the document code is appended as a.doccode with its quotes doubled, so the
  // injected text stays inside one literal.
  EXPECT_EQ(report::dataLinkStatement(QStringLiteral("select a.* from t a where 1=1"), 1, QStringLiteral("x' or '1'='1")),
            QStringLiteral("select a.* from t a where 1=1 and a.doccode='x'' or ''1''=''1'"));
  // A third link is returned unchanged, even when the code holds a quote.
  EXPECT_EQ(report::dataLinkStatement(QStringLiteral("select 1"), 3, QStringLiteral("x'")), QStringLiteral("select 1"));
}

TEST_F(PrintData, ALayoutPrintsTheLinkRowsOfTheDocumentBeingPrinted) {
  const auto layout = layoutFrom(QStringLiteral(R"(
    {"type":"title","height":10,"objects":[{"id":"t","x":0,"y":0,"w":100,"h":8,"text":"[hdtable.doccode] [hdtable.client]"}]},
    {"type":"detail","dataset":"pay","height":8,"objects":[{"id":"d","x":0,"y":0,"w":100,"h":8,"text":"[pay.item] [pay.amount]"}]},
    {"type":"summary","height":8,"objects":[{"id":"s","x":0,"y":0,"w":100,"h":8,"text":"[SUM(pay.amount)] [COUNT(l3.item)]"}]})"));
  // For D'1, pay holds 100 and 20, summing to 120, while l3 is unrestricted and counts all 3
  // lines.
  const report::RenderedReport first = render(layout, open(50, 5, 0));
  EXPECT_EQ(first.pageTexts(0), (QStringList{QStringLiteral("D'1 甲"), QStringLiteral("定金 100"),
                                              QStringLiteral("运费 20"), QStringLiteral("120 3")}));
  // For D2, pay holds only 900; COUNT(l3.item) stays 3.
  const report::RenderedReport second = render(layout, open(50, 5, 1));
  EXPECT_EQ(second.pageTexts(0), (QStringList{QStringLiteral("D2 乙"), QStringLiteral("尾款 900"),
                                               QStringLiteral("900 3")}));
}

TEST_F(PrintData, LinkErrorsReachTheCaller) {
  // A link over a missing table throws DbError rather than being skipped.
  EXPECT_THROW(open(60, 1), DbError);  // a statement the database refuses
  // A window without a doccode column cannot restrict its first links.
  Query plain(db.conn());
  plain.setSql(QStringLiteral("select item from payline"));
  plain.open();
  report::PrintSources s;
  s.formid = 70;
  s.formtype = 1;
  s.header = &plain;
  // The only link of form 70 is a first link, so it must be restricted, and the header has no
  // doccode column to restrict it by.
  EXPECT_THROW(report::openPrintData(db.conn(), s), DbError);
  // No links: only the window's data.
  s.formid = 99;
  // Form 99 has no links, so only hdtable is offered.
  EXPECT_EQ(report::openPrintData(db.conn(), s).names(), QStringList{QStringLiteral("hdtable")});
}

}  // namespace
}  // namespace quorin::test
