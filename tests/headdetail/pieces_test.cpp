// The pieces every header-and-detail window is built from, on their own: the in-memory header
// record and its initial values, the link conditions that choose the detail rows, the key
// columns, the detail save, and the header panel's hook on completed values.
#include "engine/detail_keys.h"
#include "engine/detail_link.h"
#include "engine/detail_save.h"
#include "engine/header_record.h"
#include "engine/engine_context.h"
#include "frame/frame_fixture.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/ui/bound_edits.h"
#include "platform/ui/data_source.h"
#include "templates/common/header_panel.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace quorin::test {
namespace {

using Kind = RecordingUserPort::Kind;

// price's unique rule is on customer and material only, so a second A01 for C01 breaks it. twokeys
// has two rows in _systablekey, while nokey has none because the row written is for nokey2. Form
// 10's header rows cover @date, @datetime, @user, another field's name and a plain value.
// custcode, year and hidden carry datalink 1.
const char* kPieces = R"SQL(
create table price (rowid varchar(6), custcode varchar(20), year int, matcode varchar(20),
                    price money, doc blob, unique (custcode, matcode));
insert into price values ('000001', 'C01', 2024, 'A01', 10, null), ('000002', 'C01', 2024, 'A02', 20, null),
  ('000003', 'C''2', 2023, 'A01', 11, null);
create table twokeys (a varchar(5), b varchar(5), c varchar(5));
create table nokey (a varchar(5), b varchar(5), doc blob);
insert into _systablekey (tablename, keyfields) values ('price', 'rowid'),
  ('twokeys', 'a'), ('twokeys', 'b'), ('nokey2', 'a');
insert into _sysdict (dictid, dictvalue) values ('K', '批发'), ('K', '零售');
insert into gfield (formid, fieldid, headflag, statisid, fieldname, data_type, visible, RowNo, ColNo,
                    ControlType, datalink, initValue) values
  (10, 'custcode', 0, 1, '客户', 'varchar', 1, 1, 1, 3, 1, null),
  (10, 'year',     0, 2, '年度', 'int', 1, 1, 2, 1, 1, null),
  (10, 'made',     0, 3, '日期', 'varchar', 1, 1, 3, 5, 0, '@date'),
  (10, 'at',       0, 4, '时间', 'varchar', 1, 2, 1, 1, 0, '@datetime'),
  (10, 'who',      0, 5, '操作员', 'varchar', 1, 2, 2, 1, 0, '@user'),
  (10, 'same',     0, 6, '同名', 'varchar', 1, 2, 3, 1, 0, 'who'),
  (10, 'fixed',    0, 7, '固定', 'varchar', 1, 2, 4, 2, 0, 'K'),
  (10, 'stop',     0, 8, '停用', 'varchar', 1, 3, 1, 6, 0, null),
  (10, 'hidden',   0, 9, '隐藏', 'varchar', 0, 0, 0, 1, 1, null),
  (10, 'custcode', 1, 1, '客户', 'varchar', 0, 0, 0, 1, 0, 'custcode'),
  (10, 'year',     1, 2, '年度', 'int', 0, 0, 0, 1, 0, 'year'),
  (10, 'hidden',   1, 3, '隐藏', 'varchar', 0, 0, 0, 1, 0, null),
  (10, 'matcode',  1, 4, '物料', 'varchar', 0, 0, 0, 1, 0, null),
  (10, 'price',    1, 5, '单价', 'money', 0, 0, 0, 1, 0, '@user');
update gfield set ft='K' where fieldid='fixed';
)SQL";

// Each test gets a fresh database from kPieces, a fixed user and clock, and gfield holding form
// 10's rows, header first, by statisid.
class PiecesTest : public ::testing::Test {
 protected:
  PiecesTest() : f(QString::fromUtf8(kPieces)) {
    f.engine.setCurrentUser(QStringLiteral("zs"), QStringLiteral("张三"));
    f.engine.setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)); });
    gfield = &f.query(QStringLiteral("select * from gfield where formid=10 order by headflag, statisid"));
  }
  QString value(const char* field) { return headerValue(header, QLatin1String(field)); }
  // Edit, set and post make each change arrive as a finished value, as a returned look-up value
  // would.
  void set(const char* field, const QString& v) {
    header.edit();
    header.fieldByName(QLatin1String(field)).setValue(v);
    header.post();
  }

  FrameFixture f;
  Query* gfield = nullptr;
  RecordSet header;
};

TEST_F(PiecesTest, HeaderRecordHoldsTheHeaderFieldsWithTheirInitialValues) {
  // Every header row is listed in statisid order, hidden (visible 0) included.
  EXPECT_EQ(headerRecordFields(*gfield),
            (QStringList{"custcode", "year", "made", "at", "who", "same", "fixed", "stop", "hidden"}));
  openHeaderRecord(header, *gfield, f.engine);
  EXPECT_EQ(header.recordCount(), 1);
  EXPECT_FALSE(header.isEditing());
  EXPECT_EQ(header.fieldDef(0).size, kHeaderFieldSize);
  // @date and @datetime come from the fixed clock; @user gives the display name 张三, not the login
  // zs.
  EXPECT_EQ(value("made"), QStringLiteral("2024-03-05"));
  EXPECT_EQ(value("at"), QStringLiteral("2024-03-05 10:20:30"));
  EXPECT_EQ(value("who"), QStringLiteral("张三"));
  EXPECT_EQ(value("same"), QString());  // names a header field: nothing
  // A plain initial value is kept as written, even though K also names a dictionary list.
  EXPECT_EQ(value("fixed"), QStringLiteral("K"));
  // The datalink fields custcode, year and hidden must all hold a value; a name with no header
  // field counts as empty.
  EXPECT_FALSE(linkFieldsFilled(header, datalinkFields(*gfield)));
  set("custcode", QStringLiteral("C01"));
  set("year", QStringLiteral("2024"));
  EXPECT_FALSE(linkFieldsFilled(header, datalinkFields(*gfield)));  // the hidden one is empty
  set("hidden", QStringLiteral("x"));
  EXPECT_TRUE(linkFieldsFilled(header, datalinkFields(*gfield)));
  EXPECT_FALSE(linkFieldsFilled(header, {QStringLiteral("nosuchfield")}));
}

TEST_F(PiecesTest, LinkConditionsCompareIntFieldsBareAndQuoteTheRest) {
  openHeaderRecord(header, *gfield, f.engine);
  const QStringList links{QStringLiteral("custcode"), QStringLiteral("year")};
  // Each case checks the text appended after detailsql's where 1=1. Int fields go in bare, a
  // negative in parentheses, and other values are quoted with apostrophes doubled (C'2 becomes
  // 'C''2'). An int value that is not a whole number is quoted as well; Always also quotes the int
  // field.
  struct Case {
    const char* cust;
    const char* year;
    LinkQuoting quoting;
    const char* expected;
  } cases[] = {
      {"C01", "2024", LinkQuoting::ByDataType, " and custcode='C01' and year=2024"},
      {"C01", "-5", LinkQuoting::ByDataType, " and custcode='C01' and year=(-5)"},
      {"C'2", "2023", LinkQuoting::ByDataType, " and custcode='C''2' and year=2023"},
      // Not a whole number: quoted, so it cannot change the statement.
      {"C01", "1 or 1=1", LinkQuoting::ByDataType, " and custcode='C01' and year='1 or 1=1'"},
      {"C01", "2024", LinkQuoting::Always, " and custcode='C01' and year='2024'"},
  };
  for (const Case& c : cases) {
    set("custcode", QString::fromUtf8(c.cust));
    set("year", QString::fromUtf8(c.year));
    EXPECT_EQ(detailLinkConditions(header, *gfield, links, c.quoting), QString::fromUtf8(c.expected))
        << c.cust << " " << c.year;
  }
  // The statements run and choose the rows.
  set("custcode", QStringLiteral("C'2"));
  set("year", QStringLiteral("2023"));
  // With the default quoting the conditions select the one C'2 row of 2023; the empty last column
  // is the null doc.
  EXPECT_EQ(f.db.rows(detailsql(QStringLiteral("price")) + detailLinkConditions(header, *gfield, links) +
                      QStringLiteral(" order by matcode")),
            QStringList{QStringLiteral("000003|C'2|2023|A01|11|")});
  // The trailing where 1=1 lets conditions that each begin with " and" be appended directly.
  EXPECT_EQ(detailsql(QStringLiteral("price")), QStringLiteral("select * from price where 1=1 "));
}

TEST_F(PiecesTest, TypedPrefixFollowsTheCallingFieldsPosition) {
  // The calling field's position in the seek list, matched regardless of case, picks the fK column
  // at the same position: MATNAME is second, so name is compared. Empty text or a field outside
  // the list gives no condition.
  const QStringList seek{QStringLiteral("matcode"), QStringLiteral("matname")};
  const QStringList fk{QStringLiteral("code"), QStringLiteral("name")};
  EXPECT_EQ(typedPrefixCondition(QStringLiteral("A"), QStringLiteral("MATNAME"), seek, fk),
            QStringLiteral(" and name like 'A%'"));
  EXPECT_EQ(typedPrefixCondition(QStringLiteral("O'B"), QStringLiteral("matcode"), seek, fk),
            QStringLiteral(" and code like 'O''B%'"));
  EXPECT_EQ(typedPrefixCondition(QString(), QStringLiteral("matcode"), seek, fk), QString());
  EXPECT_EQ(typedPrefixCondition(QStringLiteral("A"), QStringLiteral("other"), seek, fk), QString());
}

TEST_F(PiecesTest, KeyColumnsFollowTheTableKeyRowThenRowidThenEveryColumn) {
  // price has one key row, rowid. twokeys has two key rows and no rowid, so a, b and c are all
  // keys. nokey has neither, so every column but the blob doc is used. Key columns must be hidden.
  struct Case {
    const char* table;
    QStringList keys;
  } cases[] = {
      {"price", {"rowid"}},
      {"twokeys", {"a", "b", "c"}},  // two key rows: no rowid either, so every column
      {"nokey", {"a", "b"}},         // the large object cannot locate a row
  };
  for (const Case& c : cases) {
    ClientDataset ds(f.db.conn());
    ds.setSql(QStringLiteral("select * from ") + QLatin1String(c.table));
    ds.open();
    markKeyColumns(f.db.conn(), QLatin1String(c.table), ds);
    EXPECT_EQ(ds.keyFields(), c.keys) << c.table;
    for (const QString& k : c.keys) EXPECT_TRUE(ds.fieldDef(ds.fieldIndex(k)).flags.hidden) << c.table;
    ds.open();  // the marks survive a re-read
    EXPECT_EQ(ds.keyFields(), c.keys) << c.table;
  }
}

TEST_F(PiecesTest, SaveWritesTheRestAndKeepsRefusedRowsPending) {
  ClientDataset detail(f.db.conn());
  detail.setSql(QStringLiteral("select * from price where custcode='C01'"));
  detail.open();
  markKeyColumns(f.db.conn(), QStringLiteral("price"), detail);
  detail.first();
  detail.edit();
  detail.fieldByName(QStringLiteral("price")).setValue(12);
  detail.post();
  // A second A01 for the same customer breaks the unique rule; A03 is fine.
  for (const char* mat : {"A01", "A03"}) {
    detail.append();
    // The material code doubles as the rowid, so the refused row can be found again by rowid A01.
    detail.fieldByName(QStringLiteral("rowid")).setValue(QString::fromLatin1(mat));
    detail.fieldByName(QStringLiteral("custcode")).setValue(QStringLiteral("C01"));
    detail.fieldByName(QStringLiteral("matcode")).setValue(QString::fromLatin1(mat));
  }
  // The price edit and A03 are written, so applied is 2, and A03's unset price reads back empty.
  // The second A01 is reported in one warning carrying the database's message and stays pending,
  // giving changeCount 1.
  const auto result = saveDetail(detail, f.port);
  EXPECT_EQ(result.applied, 2);
  EXPECT_EQ(f.port.texts(Kind::Warning),
            QStringList{QStringLiteral("有 1 行没有保存：UNIQUE constraint failed: price.custcode, price.matcode")});
  EXPECT_EQ(f.db.rows(QStringLiteral("select matcode, price from price where custcode='C01' order by matcode")),
            (QStringList{"A01|12", "A02|20", "A03|"}));
  EXPECT_EQ(detail.changeCount(), 1);
  // Mended, the pending row goes with the next save and nothing is reported.
  f.port.clear();
  // Finds the pending appended row, not the stored 000001.
  ASSERT_TRUE(detail.locate(QStringLiteral("rowid"), QStringLiteral("A01")));
  detail.edit();
  detail.fieldByName(QStringLiteral("matcode")).setValue(QStringLiteral("A04"));
  // Moving it to A04 clears the clash: the save reports nothing, empties the change log and leaves
  // C01 with four rows.
  saveDetail(detail, f.port);
  EXPECT_TRUE(f.port.entries().empty());
  EXPECT_EQ(detail.changeCount(), 0);
  EXPECT_EQ(f.db.rows(QStringLiteral("select count(*) from price where custcode='C01'")), QStringList{"4"});
}

// The panel on real widgets: keystrokes are not complete values, the rest are.
class CompletedHookTest : public PiecesTest {
 protected:
  // The panel is built from form 10's rows with the dictionary pick lists, then bound to the
  // header through dshd. The window is shown and activated so focus and keys reach the editors.
  CompletedHookTest() : picks(f.engine.scratch()) {
    panel = new HeaderPanel(HeaderMode::FourColumns, &window);
    panel->resize(713, 120);
    panel->build(*gfield, &dshd, picks);
    openHeaderRecord(header, *gfield, f.engine);
    dshd.setDataSet(&header);
    window.resize(713, 200);
    window.show();
    window.activateWindow();
    (void)QTest::qWaitForWindowActive(&window);
  }
  // The callback reads the header at call time, so calls hold field=value as the hook saw it, such
  // as year=ABC.
  void hook(const QStringList& fields) {
    panel->hookCompletedChange(header, fields, [this](const QString& field) {
      calls << field + u'=' + headerValue(header, field);
    });
  }
  // Look-up and plain combos both expose a line edit; any other control is cast to QLineEdit and
  // may give nullptr.
  QLineEdit* lineOf(const char* field) {
    QWidget* c = panel->controlFor(QLatin1String(field));
    if (auto* lookup = qobject_cast<DbLookupCombo*>(c)) return lookup->lineEdit();
    if (auto* combo = qobject_cast<DbComboBox*>(c)) return combo->lineEdit();
    return qobject_cast<QLineEdit*>(c);
  }
  // Types without leaving the field: the value is in the record but not yet complete.
  void typeInto(const char* field, const QString& text) {
    QLineEdit* edit = lineOf(field);
    edit->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(edit, text);
  }

  SysdictPickLists picks;
  DataSource dshd;
  QWidget window;
  HeaderPanel* panel = nullptr;
  QStringList calls;
};

TEST_F(CompletedHookTest, TypingCallsTheHookOnceWhenTheValueIsComplete) {
  hook({QStringLiteral("custcode"), QStringLiteral("year"), QStringLiteral("stop"), QStringLiteral("fixed"),
        QStringLiteral("made")});
  // Each key updates the record and lists the field in typingFields, but nothing is called until
  // Tab.
  typeInto("year", QStringLiteral("ABC"));
  EXPECT_TRUE(calls.isEmpty());
  EXPECT_EQ(value("year"), QStringLiteral("ABC"));  // the record follows every key
  EXPECT_EQ(panel->typingFields(), QStringList{"year"});
  QTest::keyClick(lineOf("year"), Qt::Key_Tab);
  EXPECT_EQ(calls, QStringList{"year=ABC"});

  // Enter finishes a plain edit too.
  calls.clear();
  // Nothing is selected, so 1 is appended and the completed value is ABC1.
  typeInto("year", QStringLiteral("1"));
  QTest::keyClick(lineOf("year"), Qt::Key_Return);
  EXPECT_EQ(calls, QStringList{"year=ABC1"});

  // A look-up field: Enter asks for the look-up instead; its returned value completes it.
  calls.clear();
  // Return on a look-up field asks for the look-up, so no call; setting the value afterwards
  // completes it and clears typingFields.
  typeInto("custcode", QStringLiteral("C"));
  QTest::keyClick(lineOf("custcode"), Qt::Key_Return);
  EXPECT_TRUE(calls.isEmpty());
  set("custcode", QStringLiteral("C01"));
  EXPECT_EQ(calls, QStringList{"custcode=C01"});
  EXPECT_TRUE(panel->typingFields().isEmpty());

  // A tool-bar button completes what is still being typed.
  calls.clear();
  typeInto("custcode", QStringLiteral("2"));
  // Finishes the field still being typed: C01 plus 2 gives custcode=C012.
  panel->completeTyping();
  EXPECT_EQ(calls, QStringList{"custcode=C012"});

  // A pick from the list, a tick and a date set are complete at once.
  calls.clear();
  auto* combo = qobject_cast<DbComboBox*>(panel->controlFor(QStringLiteral("fixed")));
  // Index 1 gives the list's 零售, the tick reports 1, and the date reports its ISO form; each call
  // comes at once, in that order.
  emit combo->activated(1);
  QTest::mouseClick(panel->controlFor(QStringLiteral("stop")), Qt::LeftButton, {}, QPoint(5, 5));
  qobject_cast<DbDateEdit*>(panel->controlFor(QStringLiteral("made")))->setDate(QDate(2024, 4, 1));
  EXPECT_EQ(calls, (QStringList{"fixed=零售", "stop=1", "made=2024-04-01"}));
}

TEST_F(CompletedHookTest, NoLinkFieldsNoHook) {
  // An empty field list installs no hook: neither a completed edit nor a set value calls it.
  hook({});
  typeInto("year", QStringLiteral("7"));
  QTest::keyClick(lineOf("year"), Qt::Key_Tab);
  set("custcode", QStringLiteral("C01"));
  EXPECT_TRUE(calls.isEmpty());
}

TEST_F(CompletedHookTest, OtherFieldsDoNotCallTheHook) {
  // With only custcode listed, completing year and setting who call nothing.
  hook({QStringLiteral("custcode")});
  typeInto("year", QStringLiteral("7"));
  QTest::keyClick(lineOf("year"), Qt::Key_Tab);
  set("who", QStringLiteral("x"));
  EXPECT_TRUE(calls.isEmpty());
}

}  // namespace
}  // namespace quorin::test
