// The statement of a statistic: the texts of the worked examples, the rows they give on the
// fixture, the columns of a cross table, and what users may type into parameters and data.
#include "engine/statistics.h"
#include "platform/db/db_error.h"
#include "platform/db/datasets/query.h"
#include "support/qstring_print.h"
#include "statistics/statistics_fixture.h"

#include <gtest/gtest.h>

namespace quorin::test {
namespace {

// The items the worked examples share: store as the grouping (分组), qty summed (汇总) and doccode
// counted (个数). The last number is the column width, which the definition-row test reads back as
// 50 for the count.
std::vector<StatisticItem> storeQtyCount() {
  return {{QStringLiteral("store"), QStringLiteral("分组"), QStringLiteral("仓库"), 60},
          {QStringLiteral("qty"), QStringLiteral("汇总"), QStringLiteral("数量"), 70},
          {QStringLiteral("doccode"), QStringLiteral("个数"), QStringLiteral("笔数"), 50}};
}

// The same call that request() builds from its values, begindate 2009-01-01 and minqty 5. The
// plain statement puts it verbatim after "from ".
const QString kSource = QStringLiteral("fn_sales ('2009-01-01',5)");

// Collects the column fields in statement order, so one assertion checks the whole column list and
// its order.
QStringList fieldsOf(const StatisticStatement& s) {
  QStringList out;
  for (const StatisticColumn& c : s.columns) out << c.field;
  return out;
}
QStringList captionsOf(const StatisticStatement& s) {
  QStringList out;
  for (const StatisticColumn& c : s.columns) out << c.caption;
  return out;
}

// StatisticsDb supplies db, whose conn() reaches the fixture database and whose rows() gives each
// result row as its values joined by "|".
class StatisticStatementTest : public ::testing::Test, public StatisticsDb {
 protected:
  // Reads the parameters from the catalogue so that planStatistic checks the values against
  // fn_sales's declared types. An empty crossField asks for no cross table.
  StatisticRequest request(const QString& crossField = {}) {
    StatisticRequest r;
    r.function = QStringLiteral("fn_sales");
    r.parameters = readFunctionParameters(db.conn(), r.function);
    r.values = {{QStringLiteral("begindate"), QStringLiteral("2009-01-01")}, {QStringLiteral("minqty"), QStringLiteral("5")}};
    r.crossField = crossField;
    r.items = storeQtyCount();
    return r;
  }
  // " order by 1" makes the rows come in first-column order, so the expected lists can be compared
  // exactly.
  QStringList run(const QString& sql) { return db.rows(sql + QStringLiteral(" order by 1")); }
};

TEST_F(StatisticStatementTest, WorkedExamplesGiveTheirStatementsExactly) {
  // Plain: the text as written, the two blanks after "select" and "group by" included.
  const StatisticStatement plain = buildStatisticStatement(kSource, QString(), storeQtyCount(), QString(), {});
  EXPECT_EQ(plain.sql.toStdString(),
            "select  store,sum(qty ) as qty,count(doccode ) as doccode from  fn_sales ('2009-01-01',5) where 1=1 "
            " group by  store");
  EXPECT_EQ(fieldsOf(plain), (QStringList{"store", "qty", "doccode"}));
  EXPECT_EQ(captionsOf(plain), (QStringList{"仓库", "数量", "笔数"}));

  // Cross table by month (01, 02): the sums per value as written; the count per value is
  // counted too, in the same form (" count(case … end ) as doccodek").
  const StatisticStatement cross = buildStatisticStatement(kSource, QString(), storeQtyCount(), QStringLiteral("month"),
                                                           {QStringLiteral("01"), QStringLiteral("02")});
  // The per-value sums use "else 0", while the per-value counts have no else. A row of another
  // month gives NULL there, and count skips NULLs.
  EXPECT_EQ(cross.sql.toStdString(),
            "select  store,sum(qty ) as qty, sum(case month when '01' then qty else 0 end ) as qty0, sum(case month "
            "when '02' then qty else 0 end ) as qty1,count(doccode ) as doccode, count(case month when '01' then "
            "doccode end ) as doccode0, count(case month when '02' then doccode end ) as doccode1 from  fn_sales "
            "('2009-01-01',5) where 1=1  group by  store");
  EXPECT_EQ(fieldsOf(cross), (QStringList{"store", "qty", "qty0", "qty1", "doccode", "doccode0", "doccode1"}));
  // A per-value column is captioned "caption|value" and the item's total "caption|汇总". The
  // grouping column keeps its plain caption.
  EXPECT_EQ(captionsOf(cross), (QStringList{"仓库", "数量|汇总", "数量|01", "数量|02", "笔数|汇总", "笔数|01", "笔数|02"}));
  // sourceField keeps the item's field for each per-value column, and valueIndex is its position
  // in the cross values: qty1 stands for '02', index 1.
  EXPECT_EQ(cross.columns[2].sourceField, QStringLiteral("qty"));
  EXPECT_EQ(cross.columns[3].valueIndex, 1);
}

TEST_F(StatisticStatementTest, WorkedExamplesRunOnTheCatalogueFunctionWithHandComputedRows) {
  StatisticPlan plain = planStatistic(db.conn(), request());
  ASSERT_TRUE(plain.ok()) << plain.refusal.toStdString();
  EXPECT_EQ(plain.statement.sql,
            QStringLiteral("select  store,sum(qty ) as qty,count(doccode ) as doccode from  fn_sales "
                           "('2009-01-01',5) where 1=1  group by  store"));
  // By hand: S1 has three rows summing to 23, and S2 has two summing to 27.
  EXPECT_EQ(run(plain.statement.sql), (QStringList{"S1|23|3", "S2|27|2"}));

  StatisticPlan cross = planStatistic(db.conn(), request(QStringLiteral("month")));
  ASSERT_TRUE(cross.ok());
  // The cross values are the distinct month values the function returns.
  EXPECT_EQ(cross.crossValues, (QVariantList{QStringLiteral("01"), QStringLiteral("02")}));
  // store, qty, qty0 (01), qty1 (02), doccode, doccode0, doccode1: each value counts its rows.
  EXPECT_EQ(run(cross.statement.sql), (QStringList{"S1|23|15|8|3|2|1", "S2|27|0|27|2|0|2"}));
}

TEST_F(StatisticStatementTest, QueryConditionsGoBeforeTheGroupListAndRestrictTheCrossValues) {
  StatisticRequest r = request(QStringLiteral("month"));
  // The conditions text is pasted after "where 1=1" as given.
  r.conditions = QStringLiteral(" and ( store='S2' ) ");
  const StatisticPlan plan = planStatistic(db.conn(), r);
  // The cross values are read under the same conditions, so only S2's month 02 is left. Each item
  // then has one per-value column: 27|27 and 2|2.
  EXPECT_EQ(plan.crossValues, (QVariantList{QStringLiteral("02")}));
  EXPECT_TRUE(plan.statement.sql.endsWith(QStringLiteral(" where 1=1  and ( store='S2' )  group by  store")));
  EXPECT_EQ(run(plan.statement.sql), (QStringList{"S2|27|27|2|2"}));
}

TEST_F(StatisticStatementTest, PerValueColumnsAreNumberedFromZeroInTheOrderOfTheDistinctValues) {
  // Renaming D4's store gives a cross value that sorts ahead of S1 and S2.
  db.conn().execute(QStringLiteral("update sales set store='a店' where doccode='D4'"));
  StatisticRequest r = request(QStringLiteral("store"));
  r.items = {{QStringLiteral("month"), QStringLiteral("分组"), QStringLiteral("月"), 40},
             {QStringLiteral("amount"), QStringLiteral("汇总"), QStringLiteral("金额"), 70}};
  const StatisticPlan plan = planStatistic(db.conn(), r);
  ASSERT_TRUE(plan.ok());
  // Ordered by the cross field: "a店" before "S1" before "S2" (letter case ignored).
  EXPECT_EQ(plan.crossValues, (QVariantList{QStringLiteral("a店"), QStringLiteral("S1"), QStringLiteral("S2")}));
  EXPECT_EQ(fieldsOf(plan.statement), (QStringList{"month", "amount", "amount0", "amount1", "amount2"}));
  EXPECT_EQ(captionsOf(plan.statement), (QStringList{"月", "金额|汇总", "金额|a店", "金额|S1", "金额|S2"}));
  // Month 02's 346 is 180 (a店) + 96 (S1) + 70 (S2).
  EXPECT_EQ(run(plan.statement.sql), (QStringList{"01|160|0|160|0", "02|346|180|96|70"}));
}

TEST_F(StatisticStatementTest, ACrossFieldWithNoValuesGivesOnlyTheTotalColumns) {
  StatisticRequest r = request(QStringLiteral("month"));
  // From 2010 on, fn_sales returns no rows, so the cross field has no values.
  r.values[QStringLiteral("begindate")] = QStringLiteral("2010-01-01");
  const StatisticPlan plan = planStatistic(db.conn(), r);
  ASSERT_TRUE(plan.ok());
  EXPECT_TRUE(plan.crossValues.isEmpty());
  // With no values the statement has the plain form, but the totals keep their "|汇总" captions. A
  // grouped query over no rows gives no rows.
  EXPECT_EQ(plan.statement.sql,
            QStringLiteral("select  store,sum(qty ) as qty,count(doccode ) as doccode from  fn_sales "
                           "('2010-01-01',5) where 1=1  group by  store"));
  EXPECT_EQ(captionsOf(plan.statement), (QStringList{"仓库", "数量|汇总", "笔数|汇总"}));
  EXPECT_EQ(run(plan.statement.sql), QStringList{});
}

TEST_F(StatisticStatementTest, MaximumMinimumAndAverageOfAValueLeaveTheOtherValuesOut) {
  StatisticRequest r = request(QStringLiteral("month"));
  r.items = {{QStringLiteral("store"), QStringLiteral("分组"), QStringLiteral("仓库"), 60},
             {QStringLiteral("qty"), QStringLiteral("平均"), QStringLiteral("平均"), 60},
             {QStringLiteral("qty"), QStringLiteral("最小"), QStringLiteral("最小"), 60},
             {QStringLiteral("qty"), QStringLiteral("最大"), QStringLiteral("最大"), 60}};
  // The per-value aggregates other than the sum take no else branch, so a value with no rows gives
  // NULL. S1's average is (10 + 5 + 8) / 3, 7.5 for 01 and 8 for 02.
  const StatisticPlan plan = planStatistic(db.conn(), r);
  // The later aggregates of qty are named after their aggregate, so each keeps its column.
  EXPECT_EQ(fieldsOf(plan.statement), (QStringList{"store", "qty", "qty0", "qty1", "qty_min", "qty_min0", "qty_min1",
                                                   "qty_max", "qty_max0", "qty_max1"}));
  // S1: 01 holds 10 and 5, 02 holds 8; S2: 02 holds 20 and 7, 01 nothing (empty, not 0).
  EXPECT_EQ(run(plan.statement.sql), (QStringList{"S1|7.666666666666667|7.5|8|5|5|8|10|10|8",
                                                  "S2|13.5||13.5|7||7|20||20"}));
}

TEST_F(StatisticStatementTest, AStatisticWithoutGroupingGivesOneTotalRow) {
  StatisticRequest r = request();
  r.items = {{QStringLiteral("qty"), QStringLiteral("汇总"), QStringLiteral("数量"), 70},
             {QStringLiteral("amount"), QStringLiteral("个数"), QStringLiteral("笔数"), 70}};
  const StatisticPlan plan = planStatistic(db.conn(), r);
  // Without a grouping item there is no group by clause, so one row totals all five sales: 23 + 27
  // = 50.
  EXPECT_EQ(plan.statement.sql,
            QStringLiteral("select  sum(qty ) as qty,count(amount ) as amount from  fn_sales ('2009-01-01',5) where 1=1 "));
  EXPECT_EQ(run(plan.statement.sql), QStringList{"50|5"});

  r.items.clear();
  // An empty item list is refused with a message instead of giving a statement.
  EXPECT_EQ(planStatistic(db.conn(), r).refusal, QStringLiteral("这个统计没有定义统计字段！"));
}

TEST_F(StatisticStatementTest, DefinitionRowsOfOneStatisticComeInSequenceOrder) {
  Query details(db.conn());
  // The rows are opened in descending StatisID order, so the items' sequence order cannot come
  // from the dataset's row order.
  details.setSql(QStringLiteral("select * from _sysStatisdetail where formid = 5390 order by StatisID desc"));
  details.open();
  const std::vector<StatisticItem> items = statisticItems(details, QStringLiteral("2"));
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].fieldid, QStringLiteral("store"));
  EXPECT_EQ(items[1].statisType, QStringLiteral("汇总"));
  EXPECT_EQ(items[2].caption, QStringLiteral("笔数"));
  EXPECT_EQ(items[2].width, 50);
  // A statistic id with no rows gives an empty list.
  EXPECT_TRUE(statisticItems(details, QStringLiteral("9")).empty());
}

TEST_F(StatisticStatementTest, CatalogueParametersComeInOrderWithTheirTypes) {
  const std::vector<FunctionParameter> p = readFunctionParameters(db.conn(), QStringLiteral("fn_pick"));
  // fn_pick declares four parameters: a text, a money, a date and an integer.
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[0].name, QStringLiteral("store"));
  EXPECT_EQ(p[0].maxLength, 20);
  EXPECT_EQ(p[1].dataType, QStringLiteral("money"));
  EXPECT_EQ(p[2].name, QStringLiteral("day"));
  EXPECT_EQ(p[3].precision, 19);
  EXPECT_TRUE(readFunctionParameters(db.conn(), QStringLiteral("nothing")).empty());
  // A procedure's return value is no parameter anyone fills.
  EXPECT_EQ(readFunctionParameters(db.conn(), QStringLiteral("sp_newdoccode;1")).size(), 3u);
  // The parameter query strips '@' from the names and orders them by ordinal_position. The
  // function name is matched against specific_name.
  EXPECT_EQ(functionParametersSql(QStringLiteral("fn_sales")),
            QStringLiteral("select replace(parameter_name,'@','') as parameter_name,data_type,character_maximum_length,"
                           "numeric_precision,numeric_scale,parameter_mode from INFORMATION_SCHEMA.PARAMETERS where "
                           "specific_name='fn_sales'  order by ordinal_position "));
}

TEST_F(StatisticStatementTest, TextDateIntegerAndMoneyParametersReachAnyCatalogueFunction) {
  const std::vector<FunctionParameter> p = readFunctionParameters(db.conn(), QStringLiteral("fn_pick"));
  const FunctionCall call =
      functionCall(QStringLiteral("fn_pick"), p,
                   {{"store", "S1"}, {"top", "99.5"}, {"day", "2009-01-01"}, {"n", "2"}});
  ASSERT_TRUE(call.ok());
  // Text and date values are quoted, while money and integer values go in bare. Store S1 then
  // gives D2 (qty 5) and D3 (qty 8).
  EXPECT_EQ(call.text, QStringLiteral("fn_pick ('S1',99.5,'2009-01-01',2)"));
  EXPECT_EQ(db.rows(QStringLiteral("select doccode, qty from ") + call.text), (QStringList{"D2|5", "D3|8"}));
}

TEST_F(StatisticStatementTest, HostileParameterValuesAreQuotedOrRefusedBeforeAnythingRuns) {
  const std::vector<FunctionParameter> p = readFunctionParameters(db.conn(), QStringLiteral("fn_pick"));
  const QHash<QString, QString> captions{{"top", "最高金额"}, {"n", "行数"}};
  // A quote in a text value stays inside its literal: the store is looked for as typed.
  const QString hostile = QStringLiteral("S1' or '1'='1");
  FunctionCall call = functionCall(QStringLiteral("fn_pick"), p,
                                   {{"store", hostile}, {"top", "1000"}, {"day", "2000-01-01') --"}, {"n", "9"}});
  ASSERT_TRUE(call.ok());
  // Each single quote is doubled, so every text or date value stays one literal. No store has the
  // hostile name, so the count is 0.
  EXPECT_EQ(call.text, QStringLiteral("fn_pick ('S1'' or ''1''=''1',1000,'2000-01-01'') --',9)"));
  EXPECT_EQ(db.rows(QStringLiteral("select count(*) from ") + call.text), QStringList{"0"});

  // Numbers: empty, words and statement text are refused, naming the parameter.
  struct Case {
    const char* top;
    const char* n;
    const char* refusal;
  };
  // An empty or blank-only number is "不能为空". Any other text that is not a plain number, hex
  // included, is "不是有效的数值" with the value quoted. The captions map replaces the parameter name in
  // both.
  const Case cases[] = {
      {"", "1", "最高金额不能为空，请填写数值！"},
      {"1", "  ", "行数不能为空，请填写数值！"},
      {"1) union select 1", "1", "最高金额“1) union select 1”不是有效的数值！"},
      {"1", "0x10", "行数“0x10”不是有效的数值！"},
  };
  for (const Case& c : cases) {
    call = functionCall(QStringLiteral("fn_pick"), p,
                        {{"store", "S1"}, {"top", QString::fromUtf8(c.top)}, {"day", "2009-01-01"}, {"n", QString::fromUtf8(c.n)}},
                        captions);
    EXPECT_EQ(call.refusal, QString::fromUtf8(c.refusal)) << c.top << " / " << c.n;
    EXPECT_TRUE(call.text.isEmpty());
  }
  // Without a caption the parameter's own name is given; a negative number is kept apart.
  call = functionCall(QStringLiteral("fn_pick"), p, {{"store", "S1"}, {"top", "-5"}, {"day", "x"}, {"n", ""}});
  // The day "x" passes, and the refusal names the empty n. Date values are not checked here.
  EXPECT_EQ(call.refusal, QStringLiteral("n不能为空，请填写数值！"));
  call = functionCall(QStringLiteral("fn_pick"), p, {{"store", "S1"}, {"top", "-5"}, {"day", "x"}, {"n", " 3 "}});
  // A negative number is wrapped in parentheses, and the blanks around " 3 " are trimmed.
  EXPECT_EQ(call.text, QStringLiteral("fn_pick ('S1',(-5),'x',3)"));

  // The plan refuses before reading any cross value.
  StatisticRequest r = request(QStringLiteral("no_such_column"));
  r.values[QStringLiteral("minqty")] = QString();
  r.captions[QStringLiteral("minqty")] = QStringLiteral("最少数量");
  EXPECT_EQ(planStatistic(db.conn(), r).refusal, QStringLiteral("最少数量不能为空，请填写数值！"));
}

TEST_F(StatisticStatementTest, CrossValuesWithQuotesAreQuotedAndCountTheirOwnRows) {
  db.conn().execute(QStringLiteral("update sales set store='O''Brien' where doccode in ('D1','D4')"));
  // A store value holding a quote and statement text. It must stay a single literal in each case
  // branch.
  db.conn().execute(QStringLiteral("update sales set store='x'' end ) as y from sales --' where doccode='D3'"));
  StatisticRequest r = request(QStringLiteral("store"));
  r.items = {{QStringLiteral("month"), QStringLiteral("分组"), QStringLiteral("月"), 40},
             {QStringLiteral("qty"), QStringLiteral("汇总"), QStringLiteral("数量"), 70},
             {QStringLiteral("doccode"), QStringLiteral("个数"), QStringLiteral("笔数"), 50}};
  const StatisticPlan plan = planStatistic(db.conn(), r);
  ASSERT_TRUE(plan.ok());
  // The cross values come back as stored, with quotes single.
  EXPECT_EQ(plan.crossValues, (QVariantList{QStringLiteral("O'Brien"), QStringLiteral("S1"), QStringLiteral("S2"),
                                            QStringLiteral("x' end ) as y from sales --")}));
  // Inside the when literals the quotes are doubled, as in the parameter values.
  EXPECT_TRUE(plan.statement.sql.contains(QStringLiteral("case store when 'O''Brien' then qty")));
  // The captions show the value as stored.
  EXPECT_EQ(captionsOf(plan.statement)[2], QStringLiteral("数量|O'Brien"));
  // month, qty, per store (O'Brien, S1, S2, x'…), doccode, counts per store.
  EXPECT_EQ(run(plan.statement.sql), (QStringList{"01|15|10|5|0|0|2|1|1|0|0", "02|35|20|0|7|8|3|1|0|1|1"}));
}

TEST_F(StatisticStatementTest, ANullCrossValueGetsItsOwnColumn) {
  db.conn().execute(QStringLiteral("update sales set month=NULL where doccode='D2'"));
  const StatisticPlan plan = planStatistic(db.conn(), request(QStringLiteral("month")));
  ASSERT_EQ(plan.crossValues.size(), 3);
  EXPECT_TRUE(plan.crossValues[0].isNull());
  // A NULL value needs the "case when … is null" form, because "case month when NULL" compares
  // with = and never matches.
  EXPECT_TRUE(plan.statement.sql.contains(QStringLiteral(" sum(case when month is null then qty else 0 end ) as qty0")));
  // The NULL value sorts first and gives an empty caption after the bar.
  EXPECT_EQ(captionsOf(plan.statement)[2], QStringLiteral("数量|"));
  // S1's 23 is 5 (NULL) + 10 (01) + 8 (02), and its count 3 splits one per value.
  EXPECT_EQ(run(plan.statement.sql), (QStringList{"S1|23|5|10|8|3|1|1|1", "S2|27|0|0|27|2|0|0|2"}));
}

TEST_F(StatisticStatementTest, AStatementTheDatabaseRefusesRaisesItsError) {
  StatisticRequest r = request(QStringLiteral("no_such_column"));
  // When the database rejects the cross-value query on the missing column, planStatistic lets
  // DbError through instead of returning a refusal.
  EXPECT_THROW(planStatistic(db.conn(), r), DbError);
}

}  // namespace
}  // namespace quorin::test
