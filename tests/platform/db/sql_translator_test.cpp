// Legacy statements in, SQLite out: each case is translated, run on an in-memory database
// with the legacy functions registered, and its first row compared with what the legacy
// engines gave.
#include "platform/db/db_error.h"
#include "platform/db/sql/legacy_functions.h"
#include "platform/db/sql/sql_translator.h"

#include "support/test_backend.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <stdexcept>
#include <string>

namespace quorin {
namespace {

// Three items across two stores (A1 and B2 in S1, C3 in S2) and one bal row for period 2009-02.
// Their values decide the expected rows below: S1 holds qty 3 + 10 = 13, and only B2's docdate
// carries a time. The INFORMATION_SCHEMA_PARAMETERS view lists fn_items' two parameters in ordinal
// order.
const char* kTranslatorFixture = R"(
create table items (code text collate nocase, name text collate nocase, qty money, price money,
                    stcode text collate nocase, matcode text collate nocase, docdate text collate nocase,
                    memo text collate nocase);
insert into items values ('A1', 'Apple', 3, 2.5, 'S1', 'M1', '2009-01-05', null);
insert into items values ('B2', 'Banana', 10, 1.2, 'S1', 'M2', '2009-01-31 10:30:00', '');
insert into items values ('C3', '苹果', 0, 8, 'S2', 'M1', '2009-02-01', 'x');
create table bal (periodid text collate nocase, stcode text collate nocase, matcode text collate nocase,
                  stock money);
insert into bal values ('2009-02', 'S1', 'M1', 5);
create view INFORMATION_SCHEMA_PARAMETERS as
  select 'fn_items' as specific_name, '@from' as parameter_name, 'datetime' as data_type, 1 as ordinal_position
  union all select 'fn_items', '@min', 'int', 2;
)";

// Builds one IN parameter of the given name, declared type and 1-based ordinal for a catalogue
// entry.
ProcedureParam param(const char* name, const char* type, int ordinal) {
  ProcedureParam p;
  p.name = QString::fromUtf8(name);
  p.dataType = QString::fromUtf8(type);
  p.ordinal = ordinal;
  p.mode = QStringLiteral("IN");
  return p;
}

// A catalogue of one table-valued function, fn_items(@from, @min).
class FakeCatalog : public ProcedureLookup {
 public:
  // Each entry is stored under a lower-case key, because findProcedure lowers the requested name
  // before looking it up.
  FakeCatalog() {
    ProcedureDef fn;
    fn.name = QStringLiteral("fn_items");
    fn.isFunction = true;
    // The second parameter is declared as @MIN while the body says @min, so an expansion must
    // match parameter names without regard to case.
    fn.params = {param("@from", "datetime", 1), param("@MIN", "int", 2)};
    fn.body = QStringLiteral(
        "select code, qty, substr(docdate, 6, 2) as month from items where docdate >= @from and qty >= @min;");
    defs_.emplace(QStringLiteral("fn_items"), fn);
    // fn_twice uses @x twice in its body. FunctionArgumentsAreWrittenOnce nests it to show that
    // the argument text is not copied for each use.
    ProcedureDef twice;  // names its parameter twice
    twice.name = QStringLiteral("fn_twice");
    twice.isFunction = true;
    twice.params = {param("@x", "int", 1)};
    twice.body = QStringLiteral("select @x as a, @x + 0 as b");
    defs_.emplace(QStringLiteral("fn_twice"), twice);
    // A copy of fn_twice with the name and body replaced, so it keeps the single @x parameter. Its
    // recursive CTE counts from @x up to @x + 2; for fn_with(5) that gives the rows 5, 6 and 7.
    ProcedureDef with = twice;  // a body with a common table expression of its own
    with.name = QStringLiteral("fn_with");
    with.body = QStringLiteral("with recursive t(v) as (select @x union all select v + 1 from t where v < @x + 2) "
                               "select v from t");
    defs_.emplace(QStringLiteral("fn_with"), with);
    ProcedureDef proc;
    proc.name = QStringLiteral("sp_x");
    // An entry with only its name set. It is still found by findProcedure, in any case.
    defs_.emplace(QStringLiteral("sp_x"), proc);
  }
  // Returns null for unknown names; the map keeps ownership of the definition it points into.
  const ProcedureDef* findProcedure(const QString& name) const override {
    auto it = defs_.find(name.toLower());
    return it == defs_.end() ? nullptr : &it->second;
  }

 private:
  std::map<QString, ProcedureDef> defs_;
};

// A legacy statement and its expected first row, with columns joined by "|" and NULL written as
// NULL.
struct Case {
  const char* legacy;
  const char* expected;
};

// Each test gets a fresh in-memory database holding the fixture and the legacy functions, plus the
// fake catalogue for expanding table-valued functions.
class SqlTranslatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QUORIN_EMBEDDED_ONLY("checks the SQLite writer on a sqlite3 handle of its own; the dialect corpus proves the server");
    ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
    // Registered before any statement runs, because translated statements call these functions
    // (qplus and the like) instead of SQLite built-ins.
    registerLegacyFunctions(db_);
    // On failure, SQLite's message is appended so that a broken fixture shows its cause.
    ASSERT_EQ(sqlite3_exec(db_, kTranslatorFixture, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
  }
  // Runs even when SetUp stops early; sqlite3_close on a null handle is a no-op.
  void TearDown() override { sqlite3_close(db_); }

  // The first row of a SQLite statement, columns joined by "|", NULL written as NULL.
  std::string firstRow(const std::string& sql) {
    // Prepares and steps once, so only the first row is read and any further rows are ignored.
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
      throw std::runtime_error("prepare: " + std::string(sqlite3_errmsg(db_)) + " in: " + sql);
    std::string out;
    // SQLITE_DONE at once leaves out empty. For example, the select translated from "select * into
    // dbo.T3 from items where 1=0" is expected to give "".
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        if (i) out += '|';
        const unsigned char* t = sqlite3_column_text(st, i);
        // sqlite3_column_text gives null for an SQL NULL, which is written as the word NULL.
        // Numbers come back as SQLite prints them, so a real 7 reads "7.0".
        out += t ? reinterpret_cast<const char*>(t) : "NULL";
      }
    } else if (rc != SQLITE_DONE) {
      // The message is copied before finalize, since finalizing may change what sqlite3_errmsg
      // reports.
      std::string msg = sqlite3_errmsg(db_);
      // Both a failed prepare and a failed step throw std::runtime_error. The mismatch and range
      // tests count on this to see that SQLite refused a statement at run time.
      sqlite3_finalize(st);
      throw std::runtime_error("step: " + msg + " in: " + sql);
    }
    sqlite3_finalize(st);
    return out;
  }

  // Translates with the fake catalogue and runs the result. A wrong kind is reported through
  // EXPECT, not ASSERT, so the SQL still runs and its own error shows too.
  std::string run(const char* legacy) {
    TranslatedStatement t = translateSql(legacy, &catalog_);
    EXPECT_EQ(t.kind, TranslatedStatement::Kind::Plain) << legacy;
    return firstRow(t.sql);
  }

  // Each case is wrapped in its own try so that one throwing case is reported without stopping the
  // rest. The failure message translates the case again to show the SQL; gtest evaluates that
  // streamed text only when the comparison fails.
  void expectRows(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      try {
        EXPECT_EQ(run(c.legacy), c.expected) << c.legacy << "\n  -> " << translateSql(c.legacy, &catalog_).sql;
      } catch (const std::exception& e) {
        ADD_FAILURE() << c.legacy << ": " << e.what();
      }
    }
  }

  // Opened in SetUp and closed in TearDown, so it is owned by the fixture for one test.
  sqlite3* db_ = nullptr;
  // Passed to translateSql by run and expectRows, so that the fn_items, fn_twice and fn_with calls
  // expand from it.
  FakeCatalog catalog_;
};



// Date literals are padded and normalised to ISO text. #2009-1-5# becomes 2009-01-05, a midnight
// time is dropped, and 2:30 PM becomes 14:30:00.
TEST_F(SqlTranslatorTest, DateLiteralsBecomeIsoTexts) {
  // Because dates compare as text, B2's '2009-01-31 10:30:00' sorts after '2009-01-31'. So BETWEEN
  // up to #2009-01-31# counts only A1, giving 1.
  expectRows({
      {"select #2009-01-31#", "2009-01-31"},
      {"select #2009-1-5#", "2009-01-05"},
      {"select # 2009-1-5 #", "2009-01-05"},
      {"select #1/5/2009#", "2009-01-05"},
      {"select #2009/02/28#", "2009-02-28"},
      {"select #2009-01-05 8:05#", "2009-01-05 08:05:00"},
      {"select #2009-01-05 00:00:00#", "2009-01-05"},
      {"select #2009-01-05 2:30 PM#", "2009-01-05 14:30:00"},
      // A time on the last day lies after that day's midnight, as it did in the legacy engines.
      {"select count(*) from items where docdate between #2009-01-01# and #2009-01-31#", "1"},
      {"select code from items where docdate between # 2009-02-01# and #2009-02-28  #", "C3"},
      {"select code from items where docdate>=#2009-2-1#", "C3"},
  });
}

// "/" divides as reals: 10/4 gives 2.5 and 7/2*2 gives 7.0. cint rounds halves to even (2.5 to 2,
// 3.5 to 4), int floors -2.5 to -3, and fix truncates it to -2.
TEST_F(SqlTranslatorTest, JetFunctions) {
  expectRows({
      {"select iif(isnull(memo), 0, 1) from items where code='A1'", "0"},
      {"select iif(isnull(memo), 0, 1) from items where code='B2'", "1"},
      {"select iif (qty in ( 3,5) ,qty,0 ) from items where code='a1'", "3"},
      {"select len(name), len(code) from items where code='C3'", "2|2"},
      {"select left(name,3), right(name,2) from items where code='A1'", "App|le"},
      {"select left('苹果汁',2), right('苹果汁',1), mid('苹果汁',2,1)", "苹果|汁|果"},
      {"select mid('abcdef',2,3), mid('abcdef',4)", "bcd|def"},
      {"select instr('Hello','LL'), instr(3,'abcabc','A'), instr('abc','z'), instr(1,'aBc','b',0)", "3|4|0|0"},
      {"select ucase('abc'), lcase('ABC'), trim('  x  ')", "ABC|abc|x"},
      {"select 10/4, 7/2*2, 1+9/3, 12/2/4, -3/2", "2.5|7.0|4.0|1.5|-1.5"},
      {"select count(*) from items where left(code,1)='a' and ucase(name)='apple'", "1"},
      {"select cstr(2.5), cint(2.5), cint(3.5), clng('7'), cdbl('2.25')", "2.5|2|4|7|2.25"},
      {"select int(-2.5), fix(-2.5), val(' 12abc'), nz(null, 4)", "-3|-2|12|4"},
      {"select format(1234.5, '#,##0.00'), format(#2009-01-05#, 'yyyy年mm月dd日')", "1,234.50|2009年01月05日"},
      {"select format(0.256, '0.0%'), format(2.345, '0.00'), format('2009-01-05 08:07:09', 'hh:mm:ss')",
       "25.6%|2.35|08:07:09"},
      {"select datediff(\"m\", #2009-01-31#, #2009-02-01#), dateadd(\"d\", 1, #2008-12-31#)", "1|2009-01-01"},
      {"select year(docdate), month(docdate), day(docdate) from items where code='B2'", "2009|1|31"},
  });
}

// dateadd(month, 1, '2009-01-31') clamps to the month's last day, 2009-02-28. datediff(year, ...)
// counts crossed year boundaries, so 2009-12-31 to 2010-01-01 gives 1. str pads to width 8 by
// default, or to the width given.
TEST_F(SqlTranslatorTest, SqlServerFunctions) {
  expectRows({
      {"select isnull(memo,'none') from items where code='A1'", "none"},
      {"select case when isnull(memo,'')='' then code else memo end from items where code='B2'", "B2"},
      {"select case when isnull(qty,0)=0 then 100 else qty*10 end from items where code='C3'", "100"},
      {"select case month(docdate) when 1 then 'jan' else 'other' end from items where code='A1'", "jan"},
      {"select convert(varchar(10), #2009-01-31 10:30#, 120), convert(int, 2.7), convert(money, '2.5')",
       "2009-01-31|2|2.5"},
      {"select convert(varchar, docdate, 112), convert(datetime, '2009-1-5') from items where code='A1'",
       "20090105|2009-01-05"},
      {"select cast(qty as varchar(10)) + 'x', cast('2.5' as decimal(10,0)) from items where code='A1'", "3x|3"},
      {"select datediff(day, '2009-01-01', '2009-03-01'), datediff(year, '2009-12-31', '2010-01-01')", "59|1"},
      {"select dateadd(month, 1, '2009-01-31'), dateadd(dd, -1, '2009-03-01')", "2009-02-28|2009-02-28"},
      {"select datepart(weekday, '2009-01-04'), datepart(year, getdate()) > 2000", "1|1"},
      {"select substring('abcdef', 2, 3), charindex('CD', 'abcdef'), charindex('', 'abc')", "bcd|3|0"},
      {"select ltrim('  a'), rtrim('a  '), str(123.456, 8, 2), str(5)", "a|a|  123.46|         5"},
      {"select @@identity is not null", "1"},
  });
}

// now, now() and getdate() are the local time (here UTC+8), not SQLite's UTC.
TEST_F(SqlTranslatorTest, NowIsLocalTime) {
  // The old TZ is saved, including the case where it was unset, so that later tests see the
  // process's own zone again.
  const char* oldTz = std::getenv("TZ");
  const std::string saved = oldTz ? oldTz : "";
  // In POSIX notation "CST-8" is eight hours ahead of UTC, which is the 28800 seconds subtracted
  // below. The checks allow 2 seconds for the clock to move between the two readings.
  setenv("TZ", "CST-8", 1);
  tzset();
  // expectRows catches exceptions and records failures without returning early, so the restore
  // below is always reached.
  expectRows({
      {"select len(now), len(now()), len(getdate()), len(date()), len(time())", "19|19|19|10|8"},
      {"select abs(strftime('%s', now) - strftime('%s', 'now') - 28800) <= 2", "1"},
      {"select abs(strftime('%s', getdate()) - strftime('%s', 'now') - 28800) <= 2", "1"},
      {"select abs(strftime('%s', date() || ' ' || time()) - strftime('%s', 'now') - 28800) <= 2", "1"},
      {"select abs(strftime('%s', current_timestamp) - strftime('%s', 'now') - 28800) <= 2", "1"},
  });
  // Restores the variable exactly, unsetting it when it was not set before, and tzset makes the C
  // library read it again.
  if (oldTz)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

// "+" concatenates when both sides are texts and adds otherwise: '12'+'3' gives 123 but '12'+3
// gives 15. The count of 2 comes from B2 and C3, whose '2009-02'+stcode+matcode keys have no match
// in bal.
TEST_F(SqlTranslatorTest, PlusConcatenatesTextsAndAddsNumbers) {
  // "&" treats NULL as empty text and is only NULL when both sides are NULL, while "+" with NULL
  // is NULL. "+" binds tighter, so 1+2 & 3 gives 33. A date plus 1 is the next day, and a date
  // minus a date gives whole days, here 28.
  expectRows({
      {"select '12'+'3', '12'+3, 3+'12'", "123|15|15"},
      {"select 1+2*3, (1+2)*3, 10-2-3, -2+5", "7|9|5|3"},
      {"select stcode+matcode from items where code='A1'", "S1M1"},
      {"select qty+price, -qty+10, qty*price+1 from items where code='A1'", "5.5|7|8.5"},
      {"select count(*) from items where '2009-02'+stcode+matcode not in (select periodid+stcode+matcode from bal)",
       "2"},
      {"select 'x'+null, null+1", "NULL|NULL"},
      // Joined keys compare without regard to case, like the columns they are made of.
      {"select count(*) from bal where periodid+stcode = '2009-02s1' and 'S1'+'M1' in (select stcode+matcode from bal)",
       "1"},
      {"select len('ab'+'cd'), upper('a'+'b')", "4|AB"},
      {"select code from items where name like 'Ap'+'%'", "A1"},
      {"select #2009-01-31#+1, #2009-03-01#-1, #2009-03-01#-#2009-02-01#", "2009-02-01|2009-02-28|28"},
      {"select ''+5, 'a'+''", "5|a"},
      {"select 'a' & null & 'b', 1+2 & 3, null & null", "ab|33|NULL"},
      {"select code & '-' & qty from items where code='A1'", "A1-3"},
      {"select code+'/'+cstr(qty) as k from items order by code", "A1/3"},
  });
}

// Numbers on both sides keep SQLite's own "+": formulas and counters pay nothing extra.
TEST_F(SqlTranslatorTest, PlainArithmeticStaysPlain) {
  // Checks the text only: with numbers on both sides, no qplus or qminus call may appear in the
  // translation.
  for (const char* legacy : {"select 3*2.5 as myvalue ", "select 1+2-3*4/5 as myvalue", "select (1+2)*3 + -4",
                             "select sum(qty)+1 from items", "update bal set stock=5+1"}) {
    std::string sql = translateSql(legacy, nullptr).sql;
    EXPECT_EQ(sql.find("qplus"), std::string::npos) << legacy << " -> " << sql;
    EXPECT_EQ(sql.find("qminus"), std::string::npos) << legacy << " -> " << sql;
  }
  // One of the statements is run as well, so the plain operators are seen giving the value, 7.5.
  EXPECT_EQ(run("select 3*2.5 as myvalue "), "7.5");
}

// Brackets, table hints, dbo. prefixes and TOP are rewritten. INFORMATION_SCHEMA.PARAMETERS reads
// the fixture's view, so the first parameter '@from' with "@" removed gives "from". Only TOP 100
// PERCENT is accepted.
TEST_F(SqlTranslatorTest, NamesHintsTopAndOtherSyntax) {
  expectRows({
      {"select [code], [name] from [items] where [qty]=3", "A1|Apple"},
      {"select \"code\" from items where qty=3", "A1"},
      {"select count(*) from items where code='a1' and name='APPLE'", "1"},
      {"select count(*) from items where name like 'a%'", "1"},
      {"select top 1 code from items order by code desc", "C3"},
      {"select distinct top 1 stcode from items order by stcode desc", "S2"},
      {"select count(*) from (select top 2 code from items order by code) x", "2"},
      {"select top 100 percent code from items order by code", "A1"},
      {"select count(*) from items with (nolock) where qty>0", "2"},
      {"select count(*) from items a with(nolock) inner join bal b with (NOLOCK) on a.stcode=b.stcode", "2"},
      {"select count(*) from dbo.items (nolock)", "3"},
      {"select count(*) from ( select code, qty from items) where qty > 1", "2"},
      {"select a.code from ((items a inner join bal b on a.stcode=b.stcode) inner join items c on c.code=a.code) "
       "where a.qty > 5",
       "B2"},
      {"select replace(parameter_name,'@','') from INFORMATION_SCHEMA.PARAMETERS where specific_name='fn_items' "
       "order by ordinal_position",
       "from"},
      {"select count(*) from [INFORMATION_SCHEMA].[Parameters] where specific_name='fn_items'", "2"},
      {"select 1 -- a comment\n + 1", "2"},
      {"select /* a comment */ 2;", "2"},
      {"select 7 mod 4, 'it''s'", "3|it's"},
      {"select N'中文'", "中文"},
  });
}

// Text already written for SQLite keeps its meaning.
TEST_F(SqlTranslatorTest, SqliteFormsKeepTheirMeaning) {
  // SQLite's own operators and casts pass through unchanged. For example, ~0 is -1, and a cast to
  // decimal(10,0) rounds 2.5 to 3.
  expectRows({
      {"select 'a' || 'b', 7 % 4, 1 << 2, 6 | 1, ~0, 3 == 3, 2 != 3", "ab|3|4|7|-1|1|1"},
      {"select cast('2.7' as real), cast(2.7 as integer), cast(x'41' as text), cast('12' as varchar)", "2.7|2|A|12"},
      {"select cast('2009-01-05 08:00' as datetime), cast(2.5 as decimal(10,0)), cast('abcdef' as varchar(3))",
       "2009-01-05 08:00:00|3|abc"},
      {"select '{\"a\":{\"b\":2}}' -> '$.a' ->> '$.b', json_extract('{\"a\":1}', '$.a')", "2|1"},
      {"select group_concat(code, ',') from (select code from items order by code)", "A1,B2,C3"},
      {"select coalesce(memo, 'none'), ifnull(null, 1), nullif(1, 1) from items where code = 'A1'", "none|1|NULL"},
      {"select count(*) from items where code in (select code from items where qty between 1 and 10)", "2"},
      {"select code, sum(qty) over (partition by stcode) from items order by code", "A1|13"},
      {"select datetime('2009-01-05', '+1 day'), strftime('%Y', '2009-01-05'), date('2009-01-05 10:00')",
       "2009-01-06 00:00:00|2009|2009-01-05"},
      {"select count(*) from items where code like 'a%' escape '\\' and name glob 'A*'", "1"},
  });
  // sqlite3_exec is given no callback, so the RETURNING row is dropped. The inserted row is read
  // back on the next line, with stock 1 + 2 = 3.
  ASSERT_EQ(sqlite3_exec(db_, translateSql("insert or replace into bal (periodid, stcode, matcode, stock) values "
                                           "('2009-03', 'S1', 'M1', 1 + 2) returning stock",
                                           nullptr).sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(firstRow("select stock from bal where periodid = '2009-03'"), "3");
}

// The call is replaced by the body, which keeps rows with docdate >= the first argument and qty >=
// the second. For fn_items('2009-01-31', 0), B2 and C3 qualify and B2 sorts first. The month
// column is '01' for A1 and B2 (qty 13) and '02' for C3 (qty 0), hence "13|0".
TEST_F(SqlTranslatorTest, TableValuedFunctionsExpandFromTheCatalogue) {
  expectRows({
      {"select  code,sum(qty ) as qty from  fn_items ('2009-01-01',1) where 1=1  group by  code", "A1|3"},
      {"select  sum(case month when '01' then qty else 0 end ) as qty0, sum(case month when '02' then qty else 0 "
       "end ) as qty1 from  fn_items ('2009-01-01',0) where 1=1 ",
       "13|0"},
      {"select distinct month from fn_items ('2009-01-01',0) where 1=1  order by month", "01"},
      {"select count(*) from fn_items(#2009-02-01#, 0) f where f.qty = 0", "1"},
      {"select count(*) from dbo.fn_items('2009-01-01', 1+2)", "2"},
      {"select fn_items.code from fn_items('2009-01-31', 0) order by 1", "B2"},
  });
  // A call with fewer arguments than the catalogue's parameters is refused at translation.
  EXPECT_THROW(translateSql("select * from fn_items('2009-01-01')", &catalog_), DbError);
}

// target is the bare table name, with brackets and the dbo. prefix removed. The sql is the select
// alone, ready to be run for its rows.
TEST_F(SqlTranslatorTest, SelectIntoGivesTargetAndSelect) {
  struct IntoCase {
    const char* legacy;
    const char* target;
    const char* firstRow;
  };
  // In the T 2 case, ordering by code desc puts C3 first. Its store S2 has no bal row, so the NULL
  // stock becomes 0 through iif and isnull.
  const std::vector<IntoCase> cases = {
      {"select * into T1 from items order by code", "T1", "A1|Apple|3|2.5|S1|M1|2009-01-05|NULL"},
      {" select *  into tmp01 from ( SELECT a.code, a.qty FROM items a  WHERE a.qty > 0)where 1=1  and code='B2'",
       "tmp01", "B2|10"},
      {"select a.code, iif(isnull(b.stock),0,b.stock) as prestock   into [T 2] from items a left join "
       " (select  * from  bal  where  periodid = '2009-02' ) b on a.stcode = b.stcode and a.matcode=b.matcode "
       "order by a.code desc",
       "T 2", "C3|0"},
      {"select * into dbo.T3 from items where 1=0", "T3", ""},
      {"select 1 as a into T4", "T4", "1"},
  };
  for (const IntoCase& c : cases) {
    TranslatedStatement t = translateSql(c.legacy, &catalog_);
    EXPECT_EQ(t.kind, TranslatedStatement::Kind::SelectInto) << c.legacy;
    EXPECT_EQ(t.target, c.target) << c.legacy;
    // The INTO clause must be gone, or running the select on the next line would create the table.
    EXPECT_EQ(t.sql.find("into"), std::string::npos) << t.sql;
    EXPECT_EQ(firstRow(t.sql), c.firstRow) << t.sql;
  }
  // An INSERT ... SELECT has no INTO clause of its own, so it stays Plain.
  EXPECT_EQ(translateSql("insert into bal (periodid) select code from items", nullptr).kind,
            TranslatedStatement::Kind::Plain);
}

TEST_F(SqlTranslatorTest, ExecGivesProcedureAndArguments) {
  // Text after ";" is kept as part of the procedure name, and no arguments follow.
  TranslatedStatement t = translateSql("exec GetXXXX;1", &catalog_);
  EXPECT_EQ(t.kind, TranslatedStatement::Kind::Exec);
  EXPECT_EQ(t.procedure, QStringLiteral("GetXXXX;1"));
  EXPECT_TRUE(t.args.empty());
  EXPECT_TRUE(t.namedArgs.empty());

  // Arguments come back as SQL expression text. Selecting them shows what each evaluates to.
  t = translateSql("exec sp_post 'D001' , 5", &catalog_);
  EXPECT_EQ(t.procedure, QStringLiteral("sp_post"));
  ASSERT_EQ(t.args.size(), 2u);
  EXPECT_EQ(firstRow("select " + t.args[0] + ", " + t.args[1]), "D001|5");

  // The dbo. prefix and trailing ";" are dropped. Each argument is translated like any expression,
  // so 'a'+'b' gives ab and getdate() gives a 19-character timestamp.
  t = translateSql("EXECUTE dbo.sp_post -5, 'a'+'b', #2009-1-2#, getdate();", &catalog_);
  EXPECT_EQ(t.procedure, QStringLiteral("sp_post"));
  ASSERT_EQ(t.args.size(), 4u);
  EXPECT_EQ(firstRow("select " + t.args[0] + ", " + t.args[1] + ", " + t.args[2]), "-5|ab|2009-01-02");
  EXPECT_EQ(firstRow("select length(" + t.args[3] + ")"), "19");

  // Named arguments keep the "@" in the name; the OUTPUT keyword is not part of the value text.
  t = translateSql("exec sp_newdoccode @formid=2002, @doccode = 'x' output", &catalog_);
  ASSERT_EQ(t.namedArgs.size(), 2u);
  EXPECT_EQ(t.namedArgs[0].first, QStringLiteral("@formid"));
  EXPECT_EQ(t.namedArgs[0].second, "2002");
  EXPECT_EQ(t.namedArgs[1].first, QStringLiteral("@doccode"));
  EXPECT_EQ(t.namedArgs[1].second, "'x'");

  // An EXEC with no procedure name, or with an empty argument between commas, is refused.
  EXPECT_THROW(translateSql("exec", nullptr), DbError);
  EXPECT_THROW(translateSql("exec sp_x 1,,2", nullptr), DbError);
}

// Declared text types compare without case and money is stored as real. So '2.50' reads back as
// 2.5, and the getdate() default fills made with 19 characters.
TEST_F(SqlTranslatorTest, CreateTableKeepsTypesAndComparesTextWithoutCase) {
  const char* create =
      " create table T1     (     stcode varchar(100),     matcode nvarchar(max), uom varchar(20), "
      "prestock money,   stock money, made datetime default getdate(), [note] text )";
  TranslatedStatement t = translateSql(create, nullptr);
  ASSERT_EQ(t.kind, TranslatedStatement::Kind::Plain);
  ASSERT_EQ(sqlite3_exec(db_, t.sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << t.sql << sqlite3_errmsg(db_);
  ASSERT_EQ(sqlite3_exec(db_, translateSql("insert into T1 (stcode, matcode, prestock) values ('ABC', 'Xy', '2.50')",
                                           nullptr).sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(firstRow("select count(*) from T1 where stcode='abc' and matcode='XY'"), "1");
  EXPECT_EQ(firstRow("select typeof(prestock), prestock, length(made) from T1"), "real|2.5|19");
  // The default is SQLite's own clock expression: the table works without this program's functions.
  EXPECT_NE(t.sql.find("default (datetime('now', 'localtime'))"), std::string::npos) << t.sql;
  // "declared" works as an ordinary result column name in SQLite.
  EXPECT_EQ(firstRow("select declared from (select 1 as declared)"), "1");
  ASSERT_EQ(sqlite3_exec(db_, translateSql("drop table T1", nullptr).sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);

  // A column added by ALTER TABLE also compares without case, so 'Note' is found by memo='NOTE'.
  t = translateSql("alter table bal add memo varchar(20)", nullptr);
  ASSERT_EQ(sqlite3_exec(db_, t.sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << t.sql;
  ASSERT_EQ(sqlite3_exec(db_, "update bal set memo='Note'", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(firstRow("select count(*) from bal where memo='NOTE'"), "1");
}

// Each statement is refused by translateSql itself: more than one statement, an unclosed quote,
// bracket or date, an impossible date (month 13, February 30), unbalanced parentheses, a CASE
// without END, a TOP percentage other than 100, or TOP without a number.
TEST_F(SqlTranslatorTest, WrongTextIsRefused) {
  for (const char* legacy :
       {"select 1; select 2", "select 1;\ndelete from items", "select 'abc", "select [abc", "select \"abc",
        "select #2009-13-01#", "select #2009-02-30#", "select #2009-01-01", "select ##", "select (1",
        "select 1)", "select case when 1 then 2", "select top 10 percent * from items",
        "select top code from items"}) {
    EXPECT_THROW(translateSql(legacy, nullptr), DbError) << legacy;
  }
  // Trailing semicolons, empty text and text that is only a comment are accepted; the trailing ";"
  // is removed from the output.
  for (const char* legacy : {"select 1;", "select 1 ; ;  ", "", "  -- only a comment"})
    EXPECT_NO_THROW(translateSql(legacy, nullptr)) << legacy;
  EXPECT_EQ(translateSql("select 1;", nullptr).sql, "select 1");
}

// What SQLite refuses at run time: a text that is neither a number nor a date next to a number.
TEST_F(SqlTranslatorTest, TypeMismatchIsAnError) {
  // Each statement translates, but SQLite must refuse it when run. The error reaches here as
  // std::runtime_error from firstRow.
  for (const char* legacy : {"select 'abc'+1", "select 'abc'-1", "select left('abc', -1)", "select year('soon')",
                             "select dateadd(fortnight, 1, '2009-01-01')", "select convert(int, 'x')"}) {
    EXPECT_THROW(run(legacy), std::runtime_error) << legacy;
  }
}

// Malformed text gives the layer's error or a statement SQLite refuses, never a crash.
TEST_F(SqlTranslatorTest, DefaultAsTheLastWordOfItsLevel) {
  // Only survival is checked: a DbError is swallowed and any statement returned is discarded.
  for (const char* legacy : {"default", "create table t (a int default, b text)", "select default into t",
                             "alter table t add a int default", "select (default)"}) {
    try {
      translateSql(legacy, &catalog_);
    } catch (const DbError&) {
    }
  }
}

// Result columns the statement does not name keep the name SQLite gives the text as written,
// whatever the translation adds (COLLATE NOCASE) or renames (legacy functions).
TEST_F(SqlTranslatorTest, ResultColumnsKeepTheirNames) {
  // Names come from sqlite3_column_name on the prepared translation. "qty * 2 " becomes "qty * 2"
  // without the trailing space, i.* expands to all eight columns, and a UNION takes its names from
  // the first select.
  const Case cases[] = {
      {"select substr(memo,1,12) from items", "substr(memo,1,12)"},
      {"select left(name,3), name, [code], i.qty, (memo), i.* from items i",
       "left(name,3)|name|code|qty|memo|code|name|qty|price|stcode|matcode|docdate|memo"},
      {"select upper(name) as u, lower(name) l, count(*), isnull(memo,'')  from items",
       "u|l|count(*)|isnull(memo,'')"},
      {"select code+'x', qty * 2 , #2009-01-05#, now from items", "code+'x'|qty * 2|#2009-01-05#|now"},
      {"select * from (select substr(code, 1, 1) from items)", "substr(code, 1, 1)"},
      {"select distinct top 1 ucase(code) from items union select lcase(code) from items",
       "ucase(code)"},
  };
  for (const Case& c : cases) {
    const std::string sql = translateSql(c.legacy, &catalog_).sql;
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db_) << ": " << sql;
    std::string names;
    // Joins the column names with "|" in the same way firstRow joins values.
    for (int i = 0; i < sqlite3_column_count(st); ++i) names += (i ? "|" : "") + std::string(sqlite3_column_name(st, i));
    sqlite3_finalize(st);
    EXPECT_EQ(names, c.expected) << c.legacy << "\n  -> " << sql;
  }
  // Comparisons still ignore case.
  expectRows({{"select count(*) from items where substr(name,1,2) = 'AP'", "1"}});
}

// Arguments are written once however often the body names them: a call nested in its own
// argument grows the statement by a constant per level, not by doubling it.
TEST_F(SqlTranslatorTest, FunctionArgumentsAreWrittenOnce) {
  // For levels = 1 this builds "select b from fn_twice((select a from fn_twice(1)))". Each level
  // wraps the previous text once more as fn_twice's argument.
  auto nested = [](int levels) {
    std::string legacy = "1";
    for (int level = 0; level < levels; ++level) legacy = "(select a from fn_twice(" + legacy + "))";
    return "select b from fn_twice(" + legacy + ")";
  };
  auto size = [&](int levels) { return translateSql(nested(levels).c_str(), &catalog_).sql.size(); };
  // The growth from one level to two is taken as the cost of one level.
  const size_t perLevel = size(2) - size(1);
  // If the twice-used @x copied its argument, each level would double the text; here the last step
  // must stay within one level's cost plus 20 characters.
  EXPECT_LT(size(24) - size(23), perLevel + 20);  // doubling would make it 2^22 times as much
  // a is @x and b is @x + 0, so the value 1 passes unchanged through three levels.
  EXPECT_EQ(firstRow(translateSql(nested(3).c_str(), &catalog_).sql), "1");
  // fn_items('2009-01-31', 3) keeps only B2, since C3 has qty 0, which gives 1 row with min 10.
  // fn_with(5) counts 5 to 7: 3 rows, min 5 and max 7.
  expectRows({{"select count(*), min(qty) from fn_items('2009-01-31', 3)", "1|10"},
              {"select count(*), min(v), max(v) from fn_with(5)", "3|5|7"}});
}

// Numbers and dates beyond what the functions can hold give an error or NULL, never a
// wrapped, clamped or unchanged value; the size of a repeated text is bounded without overflow.
TEST_F(SqlTranslatorTest, OutOfRangeArgumentsAreRefused) {
  // Each statement must fail when run, and none may give a wrapped, clamped or unchanged result.
  for (const char* legacy :
       {"select dateadd('d', 9223372036854775807, '2009-01-05')", "select dateadd('d', 1e300, '2009-01-05')",
        "select dateadd('yyyy', 4611686018427387904, '2009-01-05')", "select dateadd(second, -9e18, '2009-01-05')",
        "select dateadd('m', 120000, '2009-01-05')", "select cint(1e300)", "select clng(-1e19)",
        "select convert(int, 1e300)", "select #2009-01-05# + 1e300",
        "select '2009-01-05' - 9223372036854775807", "select '2009-01-05' + 4e6",
        "select left('abc', 1e300)", "select mid('abc', 1, -1e300)", "select dateserial(1e300, 1, 1)",
        "select dateserial(2009, 1, -9e18)"}) {
    EXPECT_THROW(run(legacy), std::runtime_error) << legacy << " -> " << translateSql(legacy, &catalog_).sql;
  }
  // An empty text repeated any number of times is empty, while an oversized result is NULL.
  // 5,000,000 copies of 'ab' (10,000,000 characters) are allowed but 5,000,001 are not. dateadd
  // reaches 9999-01-05 and 0001-01-01 exactly, and dateserial rolls month 13 into January 2010.
  expectRows({
      {"select replicate('', 9223372036854775807), replicate('abcd', 4611686018427387904)", "|NULL"},
      {"select length(replicate('ab', 5000000)), replicate('ab', 5000001) is null", "10000000|1"},
      {"select dateadd('yyyy', 7990, '2009-01-05'), dateadd('d', -733411, '2009-01-05')",
       "9999-01-05|0001-01-01"},
      {"select cint(2.5e15), clng(-3.5), convert(int, -9.2e18)", "2500000000000000|-4|-9200000000000000000"},
      {"select '2009-01-05' + 36500, dateserial(2009, 13, 1)", "2108-12-12|2010-01-01"},
  });
}

// For SQLite, :name and @name parameters are left in the text as written, so that they can be
// bound by name.
TEST_F(SqlTranslatorTest, ParametersStayForBinding) {
  std::string sql = translateSql("select fieldid from gfield where headflag=:headflag and\nformid=:formid", nullptr).sql;
  EXPECT_NE(sql.find(":headflag"), std::string::npos) << sql;
  EXPECT_NE(sql.find(":formid"), std::string::npos) << sql;
  sql = translateSql("select * from items where code=@code", nullptr).sql;
  EXPECT_NE(sql.find("@code"), std::string::npos) << sql;
}

}  // namespace
}  // namespace quorin
