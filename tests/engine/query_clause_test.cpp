// The query panel's conditions translated into a WHERE clause and run on a list.
#include "engine/query_clause.h"
#include "engine_test_support.h"

#include <cstring>

namespace quorin::test {
namespace {

// The fields go in the order join, negate, field, display name, operator, value, type. name and
// type have defaults, so most cases vary only the first five.
QueryCondition cond(const char* join, bool negate, const char* field, const char* op,
                    const char* value, const char* name = "字段", const char* type = "int") {
  return {QString::fromUtf8(join), negate, QString::fromUtf8(field), QString::fromUtf8(name),
          QString::fromUtf8(op), QString::fromUtf8(value), QString::fromUtf8(type)};
}

// Each condition is appended as " and|or ( … )" after a base ending in "where 1=1 ". Each value
// item, split on commas, spaces or semicolons, becomes its own "( field op value )", and the items
// are joined by or. An empty join acts as or, and negate wraps the items in not.
TEST(QueryClauseTest, ClauseTextBlankForBlank) {
  const QString base = QStringLiteral("select * from T where 1=1 ");
  const struct {
    std::vector<QueryCondition> conditions;
    const char* statement;
  } cases[] = {
      {{cond("与", false, "name", "匹配", "ab,cd")},
       "select * from T where 1=1  and (  ( name like 'ab%' ) or ( name like 'cd%' ) )"},
      {{cond("与", true, "qty", ">", "5")},
       "select * from T where 1=1  and (  not (  ( qty>5 )  ) )"},
      {{cond("与", false, "memo", "为空", "whatever it says")},
       "select * from T where 1=1  and ( memo is null  )"},
      {{cond("或", false, "qty", "=", "1")},
       "select * from T where 1=1  or (  ( qty=1 )  )"},
      {{cond("", false, "qty", "=", "1 2;3")},
       "select * from T where 1=1  or (  ( qty=1 )  or ( qty=2 )  or ( qty=3 )  )"},
      {{cond("与", false, "qty", ">=", "-1.5"), cond("与", false, "qty", "<=", "1e3")},
       "select * from T where 1=1  and (  ( qty>=-1.5 )  ) and (  ( qty<=1e3 )  )"},
      {{cond("与", false, "qty", "<", "")}, "select * from T where 1=1  and (  )"},
      {{cond("与", false, "name", "匹配", "O'Brien")},
       "select * from T where 1=1  and (  ( name like 'O''Brien%' ) )"},
      // Texts and dates compare as quoted texts, whatever their values look like.
      {{cond("与", false, "matcode", "=", "0101001 it's", "物料编码", "varchar")},
       "select * from T where 1=1  and (  ( matcode='0101001' )  or ( matcode='it''s' )  )"},
      {{cond("与", false, "docdate", ">=", "2009-01-05", "日期", "datetime")},
       "select * from T where 1=1  and (  ( docdate>='2009-01-05' )  )"},
      {{cond("与", false, "price", "<", "2.5", "价格", "decimal(18,2)")},
       "select * from T where 1=1  and (  ( price<2.5 )  )"},
      // A typed "%" or "_" matches itself.
      {{cond("与", false, "name", "匹配", "10%_a\\b")},
       "select * from T where 1=1  and (  ( name like '10\\%\\_a\\\\b%' escape '\\' ) )"},
      {{}, "select * from T where 1=1 "},
  };
  for (const auto& c : cases) {
    const QueryClause clause = translateConditions(c.conditions);
    EXPECT_TRUE(clause.ok()) << clause.refusal.toStdString();
    EXPECT_EQ((base + clause.text).toStdString(), c.statement);
  }
}

// A bare value that is not a number, or an operator outside the list, refuses the whole clause.
// The refusal shows the display name, operator and value run together.
TEST(QueryClauseTest, BareValuesMustBeNumbersAndOperatorsFromTheList) {
  const struct {
    QueryCondition condition;
    const char* refusal;
  } cases[] = {
      {cond("与", false, "qty", "=", "abc", "数量"), "查询条件的值必须是数字：数量=abc"},
      {cond("与", false, "qty", ">", "1 or 1=1", "数量"), "查询条件的值必须是数字：数量>1 or 1=1"},
      {cond("与", false, "qty", "=", "5)--", "数量"), "查询条件的值必须是数字：数量=5)--"},
      {cond("与", false, "qty", "=1 or 1", "1", "数量"), "查询条件的运算符不正确：数量=1 or 11"},
      {cond("与", false, "qty", "", "1", "数量"), "查询条件的运算符不正确：数量1"},
  };
  for (const auto& c : cases) {
    // Each bad condition follows a valid one, which shows that any condition in the list can
    // refuse the clause.
    const QueryClause clause = translateConditions({cond("与", false, "name", "匹配", "a"), c.condition});
    EXPECT_EQ(clause.refusal, QString::fromUtf8(c.refusal));
  }
}

// Type names match ignoring case. Text and datetime types get the two text operators, and numeric
// types get the five comparisons. An empty type gets no list but still defaults to "=".
TEST(QueryClauseTest, OperatorListByDataType) {
  const QStringList text{"匹配", "为空"};
  const QStringList number{"=", "<", ">", ">=", "<="};
  const struct {
    const char* type;
    QStringList list;
    const char* first;
  } cases[] = {
      {"varchar", text, "匹配"}, {"char", text, "匹配"},    {"nvarchar", text, "匹配"},
      {"datetime", text, "匹配"}, {"VARCHAR", text, "匹配"}, {"int", number, "="},
      {"money", number, "="},    {"", {}, "="},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(operatorsForDataType(QString::fromUtf8(c.type)), c.list) << c.type;
    EXPECT_EQ(defaultOperatorForDataType(QString::fromUtf8(c.type)), QString::fromUtf8(c.first));
  }
}

// goods.name is collated nocase, so matching is case-insensitive. conditions is an empty
// _sysquerydetail query (where 1=2) that tests append rows to.
class QueryclickTest : public EngineTest {
 protected:
  void SetUp() override {
    sql(QStringLiteral(
        "create table goods (name text collate nocase, qty integer, memo text);"
        "insert into goods values ('abc', 1, null), ('abd', 5, 'x'), ('cd', 7, null),"
        " ('x''y', 9, 'y');"));
    // header is opened on base up front, so a refused query can be shown to leave it active on
    // that statement.
    header = std::make_unique<Query>(db.conn());
    header->setSql(base);
    header->open();
    conditions = std::make_unique<Query>(db.conn());
    conditions->setSql(QStringLiteral(
        "SELECT username, formid, formtype, queryname, queryid, joinflag, notflag, fieldid, "
        "fieldname, conflag, fieldvalue, sequence, data_type FROM _sysquerydetail where 1=2"));
    conditions->open();
  }

  void add(const char* join, int negate, const char* field, const char* op, const char* value) {
    conditions->append();
    // strcmp is zero only for "qty", so only that field is typed int and its values go in bare;
    // every other field is quoted as varchar.
    conditions->fieldByName("data_type").setValue(QString::fromUtf8(strcmp(field, "qty") ? "varchar" : "int"));
    conditions->fieldByName("joinflag").setValue(QString::fromUtf8(join));
    conditions->fieldByName("notflag").setValue(negate);
    conditions->fieldByName("fieldid").setValue(QString::fromUtf8(field));
    conditions->fieldByName("fieldname").setValue(QString::fromUtf8(field));
    conditions->fieldByName("conflag").setValue(QString::fromUtf8(op));
    conditions->fieldByName("fieldvalue").setValue(QString::fromUtf8(value));
  }

  QStringList names() {
    QStringList out;
    for (int r = 0; r < header->recordCount(); ++r) out << header->text(r, 0);
    return out;
  }

  const QString base = QStringLiteral("select * from goods where 1=1 ");
  std::unique_ptr<Query> header, conditions;
};

TEST_F(QueryclickTest, RunsTheComposedStatement) {
  add("与", 0, "name", "匹配", "AB");
  add("与", 1, "qty", ">", "4");
  // The match operator turns "AB" into like 'AB%', which matches abc and abd. not (qty>4) then
  // drops abd (qty 5), leaving abc.
  EXPECT_TRUE(queryclick(*header, *conditions, base, port));
  EXPECT_EQ(header->sql(), base + QStringLiteral(" and (  ( name like 'AB%' ) ) and (  not (  ( qty>4 )  ) )"));
  EXPECT_EQ(names(), QStringList{"abc"});
  EXPECT_TRUE(port.texts().isEmpty());
}

TEST_F(QueryclickTest, ATypedQuoteMatchesItselfAndNothingElse) {
  // The quotes are doubled, so the value matches only names beginning with that whole text, and
  // none do; changing it to x' then finds x'y.
  add("与", 0, "name", "匹配", "x'or'1'='1");
  EXPECT_TRUE(queryclick(*header, *conditions, base, port));
  EXPECT_TRUE(names().isEmpty()) << header->sql().toStdString() << " gave "
                                 << names().join(u',').toStdString();
  conditions->edit();
  conditions->fieldByName("fieldvalue").setValue("x'");
  EXPECT_TRUE(queryclick(*header, *conditions, base, port));  // the pending edit is posted first
  EXPECT_EQ(names(), QStringList{"x'y"});
}

TEST_F(QueryclickTest, RefusedConditionsRunNothing) {
  add("与", 0, "qty", "=", "1 or 1=1");
  // A refused condition returns false, shows its refusal once, and leaves header on base with its
  // four rows.
  EXPECT_FALSE(queryclick(*header, *conditions, base, port));
  EXPECT_EQ(port.texts(), QStringList{"查询条件的值必须是数字：qty=1 or 1=1"});
  EXPECT_EQ(header->sql(), base);
  EXPECT_TRUE(header->active());
  EXPECT_EQ(header->recordCount(), 4);
}

// Codes with leading zeros are texts: "=" finds them as typed; "%" and "_" match themselves.
TEST_F(QueryclickTest, TextComparisonsAndMatchesTakeTheValueAsTyped) {
  // Near-duplicates are added: a code with and without its leading zero, 5%off next to 5off, and
  // a_b next to axb. This shows the value is neither read as a number nor as a pattern.
  sql(QStringLiteral("insert into goods values ('0101001', 2, null), ('101001', 3, null),"
                     " ('5%off', 4, null), ('5off', 6, null), ('a_b', 8, null), ('axb', 8, null);"));
  const struct {
    const char* field;
    const char* op;
    const char* value;
    QStringList found;
  } cases[] = {
      {"name", "=", "0101001", {"0101001"}},
      {"name", ">=", "x", {"x'y"}},
      {"name", "匹配", "5%", {"5%off"}},
      {"name", "匹配", "a_", {"a_b"}},
      {"qty", "=", "2", {"0101001"}},
  };
  for (const auto& c : cases) {
    // Reopening empties the conditions query, so each case runs exactly one condition.
    conditions->close();
    conditions->open();
    add("与", 0, c.field, c.op, c.value);
    EXPECT_TRUE(queryclick(*header, *conditions, base, port));
    EXPECT_EQ(names(), c.found) << header->sql().toStdString();
  }
}

TEST_F(QueryclickTest, FirstConditionJoinedWithOrSelectsEveryRow) {
  add("或", 0, "qty", "=", "7");
  // "1=1  or ( qty=7 )" is true for every row, so all four come back.
  EXPECT_TRUE(queryclick(*header, *conditions, base, port));
  EXPECT_EQ(header->recordCount(), 4);
}

}  // namespace
}  // namespace quorin::test
