// Reading, editing, locating, sorting and filtering in-memory record sets, through the
// datasets the templates use.
#include "platform/db/db_error.h"
#include "platform/db/datasets/query.h"
#include "support/temp_database.h"
#include "support/test_backend.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace quorin;

namespace {
// Four rows shaped for the tests below: every text column collates without case, row 000003 holds
// nulls in qty, price and docdate, three treecontrol values start with 000001, and rows 000002 and
// 000004 share docstatus 2.
const char* kRecordSetFixture = R"sql(
create table mat (rowid varchar(6) collate nocase, matcode varchar(20) collate nocase,
                  matname varchar(40) collate nocase, qty int, price money, docdate datetime,
                  treecontrol varchar(30) collate nocase, docstatus int);
insert into mat values ('000001','A-01','螺纹钢',10,3.5,'2009-01-05','000001',1);
insert into mat values ('000002','a-02','Steel pipe',20,12.25,'2009-01-31','000001000002',2);
insert into mat values ('000003','B-01','水泥',NULL,NULL,NULL,'000003',3);
insert into mat values ('000004','b-02','Sand',5,0.1,'2009-02-01','000001000004',2);
)sql";

// Walks from the first row to eof, so the cursor is left past the last row; read any field before
// calling this, not after. Nulls come out as empty text through asString.
QStringList column(RecordSet& rs, const QString& field) {
  QStringList out;
  for (rs.first(); !rs.eof(); rs.next()) out << rs.fieldByName(field).asString();
  return out;
}
}  // namespace

TEST(RecordSet, ReadsRowsFieldsAndTypes) {
  test::TempDatabase db(kRecordSetFixture, false);
  Query q(db.conn());
  q.setSql("select * from mat order by rowid");
  q.open();
  EXPECT_EQ(q.recordCount(), 4);
  EXPECT_EQ(q.recNo(), 1);
  EXPECT_EQ(q.fieldByName("MATNAME").asString(), "螺纹钢");  // names ignore case
  EXPECT_EQ(q.fieldByName("qty").asInteger(), 10);
  EXPECT_DOUBLE_EQ(q.fieldByName("price").asFloat(), 3.5);
  EXPECT_TRUE(q.fieldByName("price").isFloat());
  EXPECT_FALSE(q.fieldByName("qty").isFloat());
  EXPECT_EQ(q.fieldByName("docdate").asDateTime().date(), QDate(2009, 1, 5));
  EXPECT_EQ(q.fieldByName("matcode").def().size, 20);
  // An unknown name throws from fieldByName but only gives a false result from findField, so
  // optional columns are probed with findField.
  EXPECT_THROW(q.fieldByName("nosuch"), DbError);
  EXPECT_FALSE(q.findField("nosuch"));

  q.last();
  EXPECT_EQ(q.recNo(), 4);
  // Stepping past row 4 sets eof, and prior from there lands on row 3, the row holding the nulls.
  q.next();
  EXPECT_TRUE(q.eof());
  q.prior();
  EXPECT_EQ(q.recNo(), 3);
  EXPECT_TRUE(q.fieldByName("qty").isNull());
  EXPECT_EQ(q.fieldByName("qty").asString(), "");  // null reads as empty text
  EXPECT_EQ(q.fieldByName("qty").value().toString(), "");
  EXPECT_EQ(column(q, "rowid"), QStringList({"000001", "000002", "000003", "000004"}));
}

TEST(RecordSet, ComputedColumnsTakeTheTypeOfTheirValues) {
  test::TempDatabase db(kRecordSetFixture, false);
  Query q(db.conn());
  // Only row 000003 has a null qty, and its price is null too, so the sum is null and count(*) is
  // 1. The second query sums 3.5 + 12.25 + 0.1 = 15.85.
  q.setSql("select sum(price) as total, count(*) as n, max(matname) as m from mat where qty is null");
  q.open();
  EXPECT_EQ(q.fieldByName("n").dataType(), FieldType::Integer);
  EXPECT_EQ(q.fieldByName("total").asFloat(), 0.0);  // null sum reads as 0
  q.setSql("select sum(price) as total, count(*) as n from mat");
  q.open();
  EXPECT_TRUE(q.fieldByName("total").isFloat());
  EXPECT_NEAR(q.fieldByName("total").asFloat(), 15.85, 1e-9);
}

TEST(RecordSet, ReopeningWithNewTextGivesTheNewFieldList) {
  test::TempDatabase db(kRecordSetFixture, false);
  Query q(db.conn());
  q.setSql("select rowid, matcode from mat");
  q.open();
  EXPECT_EQ(q.fieldCount(), 2);
  // Appending the condition keeps rows with qty 10 and 20; qty 5 fails and the null qty never
  // compares true, leaving 2.
  q.setSql(q.sql() + " where 1=1 and qty>5");
  q.open();
  EXPECT_EQ(q.recordCount(), 2);
  q.setSql("select matname from mat");
  q.open();
  EXPECT_EQ(q.fieldNames(), QStringList({"matname"}));
  EXPECT_FALSE(q.findField("matcode"));
}

TEST(RecordSet, NamedParametersAndStackedStatements) {
  test::TempDatabase db(kRecordSetFixture, false);
  Query q(db.conn());
  q.setSql("select matname from mat where matcode=:code");
  q.setParam("code", "b-01");
  q.open();
  ASSERT_EQ(q.recordCount(), 1);
  EXPECT_EQ(q.fieldByName("matname").asString(), "水泥");  // text compares ignore case

  // Two statements in one execute call are refused as a whole: the count stays 4, so even the
  // delete ahead of the drop did not run.
  EXPECT_THROW(db.conn().execute("delete from mat; drop table mat"), DbError);
  EXPECT_EQ(db.conn().scalar("select count(*) from mat").toInt(), 4);
}

TEST(RecordSet, LocateIgnoresCaseAndTakesSeveralFields) {
  test::TempDatabase db(kRecordSetFixture, false);
  Query q(db.conn());
  q.setSql("select * from mat order by rowid");
  q.open();
  // No matcode equals that text, so the search fails before the matname search succeeds.
  EXPECT_TRUE(q.locate("matcode", QVariant("STEEL PIPE")) == false);
  EXPECT_TRUE(q.locate("matname", QVariant("steel PIPE")));
  EXPECT_EQ(q.fieldByName("rowid").asString(), "000002");
  // Field names are separated by ';' and the values are given in the same order.
  EXPECT_TRUE(q.locate("treecontrol;docstatus", {QVariant("000001000004"), QVariant(2)}));
  EXPECT_EQ(q.recNo(), 4);
  // The text "2" matches the integer column; rows 2 and 4 both hold 2, and the search stops on row
  // 2, the first one.
  EXPECT_TRUE(q.locate("docstatus", QVariant("2")));  // first match
  EXPECT_EQ(q.recNo(), 2);
  EXPECT_FALSE(q.locate("docstatus", QVariant(9)));
  EXPECT_THROW(q.locate("nosuch", QVariant(1)), DbError);
}

TEST(RecordSet, SortsByFieldListAndKeepsTheCurrentRow) {
  test::TempDatabase db(kRecordSetFixture, false);
  Query q(db.conn());
  q.setSql("select * from mat");
  q.open();
  q.setIndexFieldNames("docstatus;matcode");
  // By docstatus, then matcode without case: 1 gives A-01, 2 gives a-02 then b-02, 3 gives B-01.
  EXPECT_EQ(column(q, "matcode"), QStringList({"A-01", "a-02", "b-02", "B-01"}));
  ASSERT_TRUE(q.locate("matcode", QVariant("b-02")));
  // Descending price puts 12.25, 3.5 and 0.1 first and the null last, where it reads as empty
  // text.
  q.sortByColumn(q.fieldIndex("price"), false);
  EXPECT_EQ(q.fieldByName("matcode").asString(), "b-02");  // the cursor stays on its row
  EXPECT_EQ(column(q, "price"), QStringList({"12.25", "3.5", "0.1", ""}));
}

TEST(RecordSet, FiltersSwitchOnAndOff) {
  test::TempDatabase db(kRecordSetFixture, false);
  Query q(db.conn());
  q.setSql("select * from mat order by rowid");
  q.open();
  // The trailing '*' matches any ending, so 000001, 000001000002 and 000001000004 pass and 000003
  // does not.
  q.setFilter("treecontrol ='000001*'");
  EXPECT_EQ(q.recordCount(), 4);  // not yet filtered
  q.setFiltered(true);
  EXPECT_EQ(column(q, "rowid"), QStringList({"000001", "000002", "000004"}));
  q.setFilter("(docstatus = 2) or (docstatus = 3)");
  EXPECT_EQ(column(q, "rowid"), QStringList({"000002", "000003", "000004"}));
  // Steel pipe and Sand both start with S, but Steel pipe has qty 20 and is dropped, leaving
  // 000004.
  q.setFilter("matname like 'S%' and not (qty > 10)");
  EXPECT_EQ(column(q, "rowid"), QStringList({"000004"}));
  q.setFiltered(false);
  EXPECT_EQ(q.recordCount(), 4);
  // A filter naming an unknown field throws as soon as it is set.
  EXPECT_THROW(q.setFilter("nosuch = 1"), DbError);
}

TEST(RecordSet, EditingMovesThroughStatesAndSignals) {
  test::TempDatabase db(kRecordSetFixture, false);
  Query q(db.conn());
  q.setSql("select * from mat order by rowid");
  q.open();
  // The spies count one afterInsert per posted new row and one fieldChanged per setValue, whose
  // first argument is the field name.
  QSignalSpy inserted(&q, &RecordSet::afterInsert);
  QSignalSpy changed(&q, &RecordSet::fieldChanged);

  q.append();
  EXPECT_EQ(q.state(), RecordSet::State::Insert);
  EXPECT_EQ(q.recordCount(), 5);
  q.fieldByName("matcode").setValue("C-01");
  // Text assigned to an integer field is read back as the number.
  q.fieldByName("qty").setValue("7");
  q.fieldByName("docdate").setValue(QDateTime(QDate(2009, 3, 1), QTime(0, 0)));
  q.post();
  EXPECT_EQ(q.state(), RecordSet::State::Browse);
  EXPECT_EQ(q.fieldByName("qty").asInteger(), 7);
  EXPECT_EQ(q.fieldByName("docdate").asString(), "2009-03-01");  // midnight stores the date alone
  EXPECT_EQ(inserted.count(), 1);
  EXPECT_EQ(changed.count(), 3);
  EXPECT_EQ(changed.at(0).at(0).toString(), "matcode");

  q.first();
  q.edit();
  q.fieldByName("matname").setValue("改了");
  q.cancel();
  EXPECT_EQ(q.fieldByName("matname").asString(), "螺纹钢");

  // The new row goes before row 1, so recNo stays 1; cancel removes it, leaving the four fixture
  // rows plus the appended one.
  q.insert();  // before the current row
  EXPECT_EQ(q.recNo(), 1);
  q.cancel();
  EXPECT_EQ(q.recordCount(), 5);

  q.last();
  // After the last row is deleted the cursor moves to the new last row, row 4.
  q.deleteRecord();
  EXPECT_EQ(q.recordCount(), 4);
  EXPECT_EQ(q.recNo(), 4);
}

TEST(RecordSet, DeclaredFieldsMakeARecordSetWithoutATable) {
  RecordSet rs;
  rs.addField("fieldid", FieldType::Text, 30);
  rs.addField("n", FieldType::Integer);
  rs.createDataSet();
  EXPECT_TRUE(rs.isEmpty());
  for (int i = 0; i < 3; ++i) {
    rs.append();
    rs.fieldByName("fieldid").setValue(QStringLiteral("f%1").arg(i));
    rs.fieldByName("n").setValue(i * 10);
    rs.post();
  }
  EXPECT_EQ(rs.recordCount(), 3);
  // Both the field name and the value are matched without regard to case.
  ASSERT_TRUE(rs.locate("FIELDID", QVariant("F1")));
  EXPECT_EQ(rs.fieldByName("n").asInteger(), 10);
  rs.setFilter("n >= 10");
  rs.setFiltered(true);
  EXPECT_EQ(rs.recordCount(), 2);
  // The rows are cleared while the filter is still on; the count of 0 once it is off shows they
  // are gone, not hidden.
  rs.clearAll();
  rs.setFiltered(false);
  EXPECT_EQ(rs.recordCount(), 0);
}

TEST(RecordSet, BookmarksSurviveSorting) {
  test::TempDatabase db(kRecordSetFixture, false);
  Query q(db.conn());
  q.setSql("select * from mat");
  q.open();
  q.locate("rowid", QVariant("000003"));
  // The bookmark still finds row 000003 after sorting by matname has moved it and the cursor has
  // moved to the first row.
  int bm = q.bookmark();
  q.setIndexFieldNames("matname");
  q.first();
  q.gotoBookmark(bm);
  EXPECT_EQ(q.fieldByName("rowid").asString(), "000003");
}
