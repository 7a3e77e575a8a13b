// Legacy statements in, PostgreSQL text out: what the writer gives for the server, compared as
// text (the server runs of the dialect corpus prove the meaning). Also the schema-script
// routine: how a SQLite-style script is split and rewritten for the server.
#include "platform/db/db_error.h"
#include "platform/db/sql/schema_script.h"
#include "platform/db/sql/sql_translator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace quorin {
namespace {

std::string pg(const char* legacy, const ProcedureLookup* procs = nullptr) {
  return translateSql(legacy, procs, SqlDialect::PostgreSQL).sql;
}

struct TextCase {
  const char* legacy;
  const char* expected;
};

class OneFunction : public ProcedureLookup {
 public:
  OneFunction() {
    def_.name = QStringLiteral("fn_sales");
    def_.isFunction = true;
    ProcedureParam a;
    a.name = QStringLiteral("@begin");
    a.ordinal = 1;
    ProcedureParam b;
    b.name = QStringLiteral("@MinQty");
    b.ordinal = 2;
    def_.params = {a, b};
    def_.body = QStringLiteral("select stcode as store, qty from imatdoc_d where docdate >= @begin and qty >= @minqty "
                               "and qty / 2 > 0;");
  }
  const ProcedureDef* findProcedure(const QString& name) const override {
    return name.compare(QLatin1String("fn_sales"), Qt::CaseInsensitive) == 0 ? &def_ : nullptr;
  }

 private:
  ProcedureDef def_;
};

TEST(PostgresText, LegacyFormsBecomeServerText) {
  const TextCase cases[] = {
      // dates, names, hints, TOP
      {"select * from t with (nolock) where d >= #2009-1-5#", "select * from t where d >= '2009-01-05'"},
      {"select top 3 [Doc Code], [MatCode] from [Imat Doc] order by [MatCode]",
       "select \"doc code\", \"matcode\" from \"imat doc\" order by \"matcode\" NULLS FIRST LIMIT 3"},
      // NULLs sort first in an ascending order and last in a descending one, as on the
      // embedded database, wherever a statement orders (not in group by, not twice)
      {"select a, b from t order by a desc, b, c nulls last",
       "select a, b from t order by a desc NULLS LAST, b NULLS FIRST, c nulls last"},
      {"select x from (select a as x from t order by a asc limit 5) order by 1 union select b from u",
       "select x from (select a as x from t order by a asc NULLS FIRST limit 5) AS _dt1 order by 1 NULLS FIRST union "
       "select b from u"},
      {"select a, count(*) from t group by a order by count(*) desc",
       "select a, count(*) AS \"count(*)\" from t group by a order by count(*) desc NULLS LAST"},
      {"create index ix_t on t (a, b desc)", "create index ix_t on t (a NULLS FIRST, b desc NULLS LAST)"},
      {"select * from t (nolock) where a==1", "select * from t where a=1"},
      // functions: iif, both isnull, the clock, text functions giving citext
      {"select iif(qty>5, 'big', 'small') as k from t", "select CASE WHEN qty>5 THEN 'big' ELSE 'small' END as k from t"},
      {"select a from t where isnull(memo) and isnull(b, 0) = 0", "select a from t where (memo IS NULL) and coalesce(b, 0) = 0"},
      {"select now as a, getdate() as b, now() as c", "select qnow() as a, qnow() as b, qnow() as c"},
      {"select len(a) as n, left(a, 2) as l, right(a, 1) as r, mid(a, 2, 1) as m from t",
       "select len(a) as n, qleft(a, 2) as l, qright(a, 1) as r, mid(a, 2, 1) as m from t"},
      {"select ucase(a) as u, lcase(a) as l, trim(a) as t2 from t", "select ucase(a) as u, lcase(a) as l, trim(a)::citext as t2 from t"},
      {"select instr(a, 'x') as i, replace(a, 'x', 'y') as r from t",
       "select instr(a, 'x') as i, replace(a, 'x', 'y')::citext as r from t"},
      {"select int(2.5) as i, format(d, 'yyyy-mm') as f, format(d, [yyyy]) as g from t",
       "select qint(2.5::float8) as i, qformat(d, 'yyyy-mm') as f, qformat(d, 'yyyy') as g from t"},
      {"select convert(varchar(7), d, 120) as p, cast(q as int) as n, cast(q as money) as m from t",
       "select left(qcstr(d, 120), 7)::citext as p, qcint(q) as n, round(qcdbl(q), 4) as m from t"},
      {"select datediff(day, a, b) as n, dateadd(\"m\", 1, a) as d from t",
       "select datediff('day', a, b) as n, dateadd('m', 1, a) as d from t"},
      // "+" by operand type, "&", "/" as reals, reals as float8
      {"select a + b as s, 1 + 2 as n, a & b as j from t", "select qplus(a, b) as s, 1 + 2 as n, qconcat((a)::text, (b)::text) as j from t"},
      {"select qty / 4 as q, 2.5 * qty as r from t", "select qty * 1.0::float8 / 4 as q, 2.5::float8 * qty as r from t"},
      // unnamed expressions are named by their text, as SQLite names them
      {"select count(*), sum(qty) from t", "select count(*) AS \"count(*)\", sum(qty) AS \"sum(qty)\" from t"},
      // the catalogue's parameter view stands in for the server's own
      {"select * from INFORMATION_SCHEMA.PARAMETERS where specific_name='sp_post'",
       "select * from \"information_schema_parameters\" where specific_name='sp_post'"},
      {"select @@identity", "select lastval() AS \"@@identity\""},
      {"select * from (select a from t) where a > 1", "select * from (select a from t) AS _dt1 where a > 1"},
      // case-insensitive comparisons are the columns' own (citext); explicit NOCASE becomes citext
      {"select * from t where a = 'x' collate nocase", "select * from t where a = 'x'::citext"},
  };
  for (const TextCase& c : cases) {
    try {
      EXPECT_EQ(pg(c.legacy), c.expected) << c.legacy;
    } catch (const DbError& e) {
      ADD_FAILURE() << c.legacy << ": " << e.text().toStdString();
    }
  }
}

TEST(PostgresText, EveryParameterOccurrenceHasItsOwnNumber) {
  // A name used twice gets two numbers bound to one value, so the server may deduce a
  // different type for each place.
  TranslatedStatement t = translateSql("select * from t where a=:a and b=@B and c=:A and d=?", nullptr,
                                       SqlDialect::PostgreSQL);
  EXPECT_EQ(t.sql, "select * from t where a=$1 and b=$2 and c=$3 and d=$4");
  EXPECT_EQ(t.paramNames, (std::vector<std::string>{"a", "B", "A", ""}));
  // SQLite keeps the names as written and reports none.
  EXPECT_TRUE(translateSql("select :a", nullptr).paramNames.empty());
}

TEST(PostgresText, SelectIntoAndExec) {
  TranslatedStatement t = translateSql("select a, b into T8009 from t where a > 1", nullptr, SqlDialect::PostgreSQL);
  ASSERT_EQ(t.kind, TranslatedStatement::Kind::SelectInto);
  EXPECT_EQ(createTableAs(t), "CREATE TABLE \"t8009\" AS select a, b from t where a > 1");

  t = translateSql("exec sp_post :doc, 2.5", nullptr, SqlDialect::PostgreSQL);
  ASSERT_EQ(t.kind, TranslatedStatement::Kind::Exec);
  EXPECT_EQ(t.args, (std::vector<std::string>{"$1", "2.5::float8"}));
  EXPECT_EQ(t.paramNames, (std::vector<std::string>{"doc"}));
}

// A table-valued function's body is SQLite text: written for the server with its "/" left as
// it is, each parameter reading the one row of arguments.
TEST(PostgresText, TableValuedFunctionBody) {
  OneFunction procs;
  EXPECT_EQ(pg("select store, sum(qty) as q from fn_sales('2009-01-01', :min) group by store", &procs),
            "select store, sum(qty) as q from (WITH _dt1(p1, p2) AS (SELECT '2009-01-01', $1) select stcode as store, "
            "qty from imatdoc_d where docdate >= (SELECT p1 FROM _dt1) and qty >= (SELECT p2 FROM _dt1) and qty / 2 > "
            "0) AS \"fn_sales\" group by store");
  EXPECT_THROW(pg("select * from fn_sales('2009-01-01')", &procs), DbError);
}

TEST(PostgresText, UpsertsAndInsertOrIgnore) {
  EXPECT_EQ(pg("insert or ignore into p (k, n) values ('a', 1)"), "insert into p(k, n) values ('a', 1) ON CONFLICT DO NOTHING");
  // The row's own column is meant on the right of "=" (PostgreSQL would call it ambiguous).
  EXPECT_EQ(translateSql("INSERT INTO gdoctype (formid, curcode) SELECT @formid, 0 WHERE true ON CONFLICT (formid) DO "
                         "UPDATE SET curcode = curcode + 1 RETURNING curcode",
                         nullptr, SqlDialect::PostgreSQL, SqlSource::Native)
                .sql,
            "INSERT INTO gdoctype(formid, curcode) SELECT $1, 0 WHERE true ON CONFLICT(formid) DO UPDATE SET curcode = "
            "\"gdoctype\".curcode + 1 RETURNING curcode");
  EXPECT_THROW(pg("insert or replace into p values (1)"), DbError);
}

bool contains(const std::vector<std::string>& v, const std::string& part) {
  return std::any_of(v.begin(), v.end(), [&](const std::string& s) { return s.find(part) != std::string::npos; });
}

TEST(SchemaScript, SplitsStatementsAndKeepsTriggersWhole) {
  const char* script =
      "-- comment; with a semicolon\n"
      "create table a (x text); insert into a values ('1;2');\n"
      "create trigger tr instead of update on v begin update a set x = case when new.x is null then '' else new.x end; "
      "delete from a where x = old.x; end;\n"
      "select 1";
  const std::vector<std::string> parts = splitSqlScript(script);
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts[1], "insert into a values ('1;2')");
  EXPECT_EQ(parts[2].substr(0, 14), "create trigger");
  EXPECT_EQ(parts[2].substr(parts[2].size() - 3), "end");
  EXPECT_THROW(splitSqlScript("create trigger t after insert on a begin select 1;"), DbError);
}

TEST(SchemaScript, SqliteDefinitionsBecomeServerDefinitions) {
  const char* script = R"(
CREATE TABLE IF NOT EXISTS bal (
  id        INTEGER PRIMARY KEY AUTOINCREMENT,
  code      varchar(20) COLLATE NOCASE NOT NULL ON CONFLICT REPLACE DEFAULT '',
  qty       REAL NOT NULL ON CONFLICT REPLACE DEFAULT 0,
  price     money,
  made      datetime DEFAULT (datetime('now', 'localtime')),
  file      BLOB
);
CREATE VIEW IF NOT EXISTS vbal AS SELECT code, qty FROM bal;
CREATE TRIGGER vbal_update INSTEAD OF UPDATE ON vbal
BEGIN
  UPDATE bal SET qty = NEW.qty WHERE code = OLD.code;
END;
INSERT OR IGNORE INTO bal (code) VALUES ('a');
)";
  const std::vector<std::string> s = schemaStatements(QString::fromUtf8(script), SqlDialect::PostgreSQL);
  ASSERT_GE(s.size(), 7u);
  EXPECT_EQ(s[0],
            "CREATE TABLE IF NOT EXISTS bal (id bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, code citext NOT "
            "NULL DEFAULT '', qty double precision NOT NULL DEFAULT 0, price double precision, made datetime DEFAULT "
            "(qnow()), file bytea)");
  EXPECT_NE(s[1].find("IF NEW.\"code\" IS NULL THEN NEW.\"code\" := ''; END IF; IF NEW.\"qty\" IS NULL THEN NEW.\"qty\" := 0;"),
            std::string::npos)
      << s[1];
  EXPECT_EQ(s[2], "CREATE OR REPLACE TRIGGER \"bal_null_defaults\" BEFORE INSERT OR UPDATE ON \"bal\" FOR EACH ROW "
                  "EXECUTE FUNCTION \"bal_null_defaults\"()");
  // citext has no size: the declared type stays the column's comment, where readers find it.
  EXPECT_EQ(s[3], "COMMENT ON COLUMN \"bal\".\"code\" IS 'varchar(20)'");
  EXPECT_EQ(s[4], "CREATE OR REPLACE VIEW vbal AS SELECT code, qty FROM bal");
  EXPECT_TRUE(contains(s, "UPDATE bal SET qty = NEW.qty WHERE code = OLD.code;")) << s[5];
  EXPECT_TRUE(contains(s, "CREATE OR REPLACE TRIGGER \"vbal_update\" INSTEAD OF UPDATE ON \"vbal\" FOR EACH ROW"));
  EXPECT_EQ(s.back(), "INSERT INTO bal(code) VALUES ('a') ON CONFLICT DO NOTHING");
  // SQLite takes the statements as written.
  EXPECT_EQ(schemaStatements(QString::fromUtf8(script), SqlDialect::SQLite).size(), 4u);
}

}  // namespace
}  // namespace quorin
