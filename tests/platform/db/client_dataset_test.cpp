// Client datasets: the change log, writing back by key, refused rows and the key rules.
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/db_error.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

using namespace quorin;

namespace {
const char* kDatasetTables = R"sql(
create table cust (rowid varchar(6) collate nocase, custcode varchar(20) collate nocase not null,
                   custname varchar(40) collate nocase, credit money, unique(custcode));
insert into cust values ('000001','C01','华东建材',1000);
insert into cust values ('000002','C02','宏达五金',500);
insert into cust values ('000003','C03','远大物流',NULL);
create table pair (a varchar(5) collate nocase, b varchar(5) collate nocase, v int);
insert into pair values ('x','1',1);
insert into pair values ('x','2',2);
create table nokey (code varchar(5) collate nocase, v int);
insert into nokey values ('k1',1);
insert into nokey values ('k2',2);
)sql";

int count(Connection& c, const QString& where) {
  return c.scalar("select count(*) from cust where " + where).toInt();
}
}  // namespace

TEST(ClientDataset, AppliesInsertsUpdatesAndDeletesByKey) {
  test::TempDatabase db(kDatasetTables, false);
  ClientDataset cds(db.conn());
  cds.setSql("select * from cust where 1=1 ");
  cds.open();
  EXPECT_EQ(cds.updateTable(), "cust");
  EXPECT_EQ(cds.keyFields(), QStringList({"rowid"}));  // the rowid column is the default key

  cds.locate("custcode", QVariant("c02"));
  cds.edit();
  cds.fieldByName("custname").setValue("宏达五金有限公司");
  cds.post();
  cds.locate("custcode", QVariant("C03"));
  cds.deleteRecord();
  cds.append();
  cds.fieldByName("rowid").setValue("000004");
  cds.fieldByName("custcode").setValue("C04");
  cds.fieldByName("credit").setValue(250.5);
  cds.post();
  EXPECT_EQ(cds.changeCount(), 3);

  auto r = cds.applyUpdates();
  EXPECT_EQ(r.applied, 3);
  EXPECT_EQ(r.errorCount(), 0);
  EXPECT_EQ(cds.changeCount(), 0);
  EXPECT_EQ(count(db.conn(), "custname='宏达五金有限公司' and credit=500"), 1);
  EXPECT_EQ(count(db.conn(), "custcode='C03'"), 0);
  EXPECT_EQ(count(db.conn(), "custcode='C04' and credit=250.5"), 1);
  EXPECT_EQ(count(db.conn(), "1=1"), 3);
}

TEST(ClientDataset, EditsTheSameRowTwiceAndWritesOnce) {
  test::TempDatabase db(kDatasetTables, false);
  ClientDataset cds(db.conn());
  cds.setSql("select * from cust");
  cds.open();
  cds.edit();
  cds.fieldByName("credit").setValue(1);
  cds.post();
  cds.edit();
  cds.fieldByName("credit").setValue(2);
  cds.post();
  EXPECT_EQ(cds.changeCount(), 1);
  cds.append();
  cds.fieldByName("custcode").setValue("TMP");
  cds.post();
  cds.deleteRecord();  // an inserted row deleted before saving leaves nothing to write
  EXPECT_EQ(cds.changeCount(), 1);
  EXPECT_EQ(cds.applyUpdates().applied, 1);
  EXPECT_EQ(count(db.conn(), "credit=2"), 1);
  EXPECT_EQ(count(db.conn(), "custcode='TMP'"), 0);
}

TEST(ClientDataset, RefusedRowsStayPendingWithTheDatabasesReason) {
  test::TempDatabase db(kDatasetTables, false);
  ClientDataset cds(db.conn());
  cds.setSql("select * from cust");
  cds.open();
  cds.append();
  cds.fieldByName("rowid").setValue("000009");
  cds.fieldByName("custcode").setValue("C01");  // duplicate: the unique index refuses it
  cds.post();
  cds.append();
  cds.fieldByName("rowid").setValue("000010");
  cds.fieldByName("custcode").setValue("C10");
  cds.post();
  // Someone else deletes a row this copy is about to change.
  db.conn().execute("delete from cust where custcode='C02'");
  cds.locate("custcode", QVariant("C02"));
  cds.edit();
  cds.fieldByName("credit").setValue(1);
  cds.post();

  auto r = cds.applyUpdates();
  EXPECT_EQ(r.applied, 1);
  ASSERT_EQ(r.errorCount(), 2);
  EXPECT_EQ(r.refused[0].kind, ClientDataset::ChangeKind::Insert);
  // The database's own words: "UNIQUE constraint failed" / "violates unique constraint".
  EXPECT_NE(r.refused[0].reason.indexOf("unique", 0, Qt::CaseInsensitive), -1) << r.refused[0].reason.toStdString();
  EXPECT_EQ(r.refused[1].kind, ClientDataset::ChangeKind::Update);
  EXPECT_FALSE(r.refused[1].reason.isEmpty());
  EXPECT_EQ(cds.changeCount(), 2);  // still pending, never silently dropped
  EXPECT_EQ(count(db.conn(), "custcode='C10'"), 1);

  // Fix the refused insert and save again: only the pending rows are written.
  cds.locate("rowid", QVariant("000009"));
  cds.edit();
  cds.fieldByName("custcode").setValue("C09");
  cds.post();
  r = cds.applyUpdates();
  EXPECT_EQ(r.applied, 1);
  EXPECT_EQ(r.errorCount(), 1);
  EXPECT_EQ(count(db.conn(), "custcode='C09'"), 1);
}

TEST(ClientDataset, KeyRulesTableKeyThenRowidThenEveryColumn) {
  test::TempDatabase db(QString::fromUtf8(kDatasetTables) +
                        "create table _systablekey (tablename varchar(50) collate nocase, keyfields varchar(200));"
                        "insert into _systablekey values ('PAIR','a;b');",
                        false);
  ClientDataset pair(db.conn());
  pair.setSql("select * from pair");
  pair.open();
  EXPECT_EQ(pair.keyFields(), QStringList({"a", "b"}));
  pair.locate("a;b", {QVariant("X"), QVariant("2")});
  pair.edit();
  pair.fieldByName("v").setValue(20);
  pair.post();
  EXPECT_EQ(pair.applyUpdates().applied, 1);
  EXPECT_EQ(db.conn().scalar("select v from pair where b='1'").toInt(), 1);
  EXPECT_EQ(db.conn().scalar("select v from pair where b='2'").toInt(), 20);

  ClientDataset nokey(db.conn());
  nokey.setSql("select * from nokey");
  nokey.open();
  EXPECT_EQ(nokey.keyFields(), QStringList({"code", "v"}));
  nokey.deleteRecord();
  EXPECT_EQ(nokey.applyUpdates().applied, 1);
  EXPECT_EQ(db.conn().scalar("select count(*) from nokey").toInt(), 1);

  nokey.setKeyFields("code");
  nokey.open();  // explicit keys stay over re-opens
  EXPECT_EQ(nokey.keyFields(), QStringList({"code"}));
}

TEST(ClientDataset, CancelUpdatesRestoresRowsAndRefreshNeedsAnEmptyLog) {
  test::TempDatabase db(kDatasetTables, false);
  ClientDataset cds(db.conn());
  cds.setSql("select * from cust order by rowid");
  cds.open();
  cds.edit();
  cds.fieldByName("custname").setValue("x");
  cds.post();
  cds.last();
  cds.deleteRecord();
  cds.append();
  cds.fieldByName("custcode").setValue("NEW");
  cds.post();
  EXPECT_THROW(cds.refresh(), DbError);
  cds.cancelUpdates();
  EXPECT_EQ(cds.changeCount(), 0);
  EXPECT_EQ(cds.recordCount(), 3);
  cds.first();
  EXPECT_EQ(cds.fieldByName("custname").asString(), "华东建材");
  db.conn().execute("insert into cust values ('000005','C05','新客户',0)");
  cds.refresh();
  EXPECT_EQ(cds.recordCount(), 4);
}

TEST(ClientDataset, JoinViewsUpdateThroughTheirTriggers) {
  test::TempDatabase db(QString::fromUtf8(kDatasetTables) + R"sql(
    create table grp (grpcode varchar(5) collate nocase primary key, grpname varchar(20) collate nocase);
    insert into grp values ('C01','重点客户');
    create view vcust as select c.rowid, c.custcode, c.custname, g.grpname
      from cust c left join grp g on g.grpcode = c.custcode;
    create trigger vcust_update instead of update on vcust begin
      update cust set custname = new.custname where rowid = old.rowid;
      update grp set grpname = new.grpname where grpcode = old.custcode;
    end;
  )sql", false);
  ClientDataset v(db.conn());
  v.setSql("select * from vcust");
  v.open();
  EXPECT_EQ(v.updateTable(), "vcust");
  v.locate("custcode", QVariant("C01"));
  v.edit();
  v.fieldByName("custname").setValue("华东建材集团");
  v.fieldByName("grpname").setValue("战略客户");
  v.post();
  auto r = v.applyUpdates();
  EXPECT_EQ(r.errorCount(), 0);  // SQLite counts no changes through INSTEAD OF triggers
  EXPECT_EQ(db.conn().scalar("select custname from cust where custcode='C01'").toString(), "华东建材集团");
  EXPECT_EQ(db.conn().scalar("select grpname from grp").toString(), "战略客户");
}

TEST(ClientDataset, AnApplyThatCannotStartRaises) {
  test::TempDatabase db(kDatasetTables, false);
  ClientDataset cds(db.conn());
  cds.setSql("select 1 as a");
  cds.open();
  cds.edit();
  cds.fieldByName("a").setValue(2);
  cds.post();
  EXPECT_THROW(cds.applyUpdates(), DbError);
  EXPECT_EQ(cds.changeCount(), 1);
}

namespace {
// Two windows on one connection, or two users on their own connections to one file.
struct TwoCopies {
  std::unique_ptr<Connection> second;
  std::unique_ptr<ClientDataset> a, b;
  TwoCopies(test::TempDatabase& db, bool ownConnections) {
    Connection* cb = &db.conn();
    if (ownConnections) {
      second = std::make_unique<Connection>();
      second->open(db.path(), Connection::OpenMode::ReadWrite);
      cb = second.get();
    }
    a = std::make_unique<ClientDataset>(db.conn());
    b = std::make_unique<ClientDataset>(*cb);
    for (ClientDataset* c : {a.get(), b.get()}) {
      c->setSql("select * from cust order by rowid");
      c->open();
    }
  }
  static void set(ClientDataset& c, const char* code, const char* field, const QVariant& v) {
    ASSERT_TRUE(c.locate("custcode", QVariant(code)));
    c.edit();
    c.fieldByName(field).setValue(v);
    c.post();
  }
};
}  // namespace

TEST(ClientDataset, ASecondSaveOfTheSameColumnIsRefusedOthersMerge) {
  for (bool ownConnections : {false, true}) {
    SCOPED_TRACE(ownConnections ? "two connections" : "two windows");
    test::TempDatabase db(kDatasetTables, false);
    TwoCopies w(db, ownConnections);
    // A changes three credits (C03's was null when read) and saves first.
    TwoCopies::set(*w.a, "C01", "credit", 1100);
    TwoCopies::set(*w.a, "C02", "credit", 550);
    TwoCopies::set(*w.a, "C03", "credit", 5);
    EXPECT_EQ(w.a->applyUpdates().errorCount(), 0);
    // B changes another column of C01 (merges) and the same column of C02 and C03 (refused).
    TwoCopies::set(*w.b, "C01", "custname", "华东建材集团");
    TwoCopies::set(*w.b, "C02", "credit", 600);
    TwoCopies::set(*w.b, "C03", "credit", 7);
    auto r = w.b->applyUpdates();
    EXPECT_EQ(r.applied, 1);
    ASSERT_EQ(r.errorCount(), 2);
    for (const auto& refused : r.refused) {
      EXPECT_EQ(refused.kind, ClientDataset::ChangeKind::Update);
      EXPECT_EQ(refused.reason, QStringLiteral("记录已被其他用户修改或删除"));
    }
    EXPECT_EQ(w.b->changeCount(), 2);  // still pending
    EXPECT_EQ(db.rows("select custcode, custname, credit from cust order by rowid"),
              QStringList({"C01|华东建材集团|1100", "C02|宏达五金|550", "C03|远大物流|5"}));

    // After giving up its refused rows, B's change of another column of C02 merges.
    w.b->cancelUpdates();
    TwoCopies::set(*w.b, "C02", "custname", "宏达");
    r = w.b->applyUpdates();
    EXPECT_EQ(r.errorCount(), 0);
    EXPECT_EQ(db.rows("select custname, credit from cust where custcode='C02'"), QStringList({"宏达|550"}));
  }
}

// A save that writes several datasets in one transaction of its own (a document's header and
// lines): when a later write fails and the whole is rolled back, the earlier dataset's changes
// must still be pending, or the next save would leave them out.
TEST(ClientDataset, ChangesStayPendingUntilTheCallersTransactionCommits) {
  test::TempDatabase db(kDatasetTables, false);
  ClientDataset cds(db.conn());
  cds.setSql("select * from cust where 1=1 ");
  cds.open();
  cds.append();
  cds.fieldByName("rowid").setValue("000004");
  cds.fieldByName("custcode").setValue("C04");
  cds.post();
  cds.locate("custcode", QVariant("C01"));
  cds.edit();
  cds.fieldByName("credit").setValue(1200);
  cds.post();

  db.conn().beginTrans();
  EXPECT_EQ(cds.applyUpdates().applied, 2);
  EXPECT_EQ(cds.changeCount(), 2) << "written, but not for good yet";
  db.conn().rollbackTrans();
  EXPECT_EQ(count(db.conn(), "custcode='C04' or credit=1200"), 0);
  EXPECT_EQ(cds.changeCount(), 2);

  // Saved again inside a transaction that commits: written once, then forgotten.
  db.conn().beginTrans();
  db.conn().beginTrans();  // a nested level released into its parent waits for the parent
  EXPECT_EQ(cds.applyUpdates().applied, 2);
  db.conn().commitTrans();
  EXPECT_EQ(cds.changeCount(), 2);
  db.conn().commitTrans();
  EXPECT_EQ(cds.changeCount(), 0);
  EXPECT_EQ(count(db.conn(), "custcode='C04'"), 1);
  EXPECT_EQ(count(db.conn(), "custcode='C01' and credit=1200"), 1);
}
