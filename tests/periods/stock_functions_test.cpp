// The two computations on the fixture business: movement lines of confirmed documents and
// stock balances of a range, with their filters, and what they leave in the database.
#include "engine/stock_functions.h"
#include "periods/periods_fixture.h"
#include "platform/db/datasets/record_set.h"
#include "platform/db/db_error.h"
#include "support/test_backend.h"

#include <gtest/gtest.h>

namespace quorin::test {
namespace {

using Kind = RecordingUserPort::Kind;

// Every filter is first set to empty, so an unset filter reads as empty rather than absent; the
// given pairs are then inserted over those defaults.
FunctionParams params(std::initializer_list<std::pair<const char*, const char*>> values) {
  FunctionParams p;
  for (const char* name : {"begindate", "enddate", "stcode", "matcode", "matgroup", "rootgroup", "cv1", "cv2",
                           "cv3", "cv4", "cv5"})
    p.insert(QString::fromLatin1(name), QString());
  for (const auto& [name, value] : values) p.insert(QString::fromLatin1(name), QString::fromUtf8(value));
  return p;
}

// Of the variant codes only cv1 is read, since the fixture's own rows use no other code.
QStringList balances(TempDatabase& db, const QString& table) {
  return db.rows(QStringLiteral("select stcode, matcode, cv1, uom, prestock, indigit, outdigit, stock from ") + table +
                 QStringLiteral(" order by stcode, matcode, cv1"));
}

TEST(F8009, ListsOnlyLinesOfConfirmedDocumentsInTheRange) {
  PeriodsDb f;
  const QString t = F8009(f.ctx, params({{"begindate", "2026-03-01"}, {"enddate", "2026-03-31"}}));
  ASSERT_TRUE(t.startsWith(QStringLiteral("temp")));
  // RK4 (status 0) and the April documents are left out.
  EXPECT_EQ(f.db.rows(QStringLiteral("select DocCode, DocItem, MatCode, cv1, indigit, outdigit from ") + t +
                      QStringLiteral(" order by DocCode, DocItem")),
            (QStringList{"CK1|1|M1||0|3", "CK1|2|M2||0|5", "RK1|1|M1||5|0", "RK1|2|M1|A|2|0", "RK2|1|M3||4|0",
                         "RK3|1|M1||3|0", "RK6|1|M1||1|0"}));
  // Apart from its result table, the function leaves no work table behind.
  EXPECT_EQ(workTables(f.db), QStringList{t});
}

// Each case runs on a fresh fixture, so no case sees another case's result tables.
TEST(F8009, FiltersAndQueryConditions) {
  struct Case {
    FunctionParams p;
    QString condition;
    QStringList docs;
  };
  // From 03-02 to 03-10, CK1 (03-05) and RK2 (03-10) are in, while RK1 (03-01) and RK6 (03-12) are
  // out. The store value that carries a quote must match no store, so it gives an empty list.
  const Case cases[] = {
      {params({{"begindate", "2026-03-01"}, {"enddate", "2026-03-31"}, {"stcode", "S2"}}), {},
       {"RK2|1", "RK6|1"}},
      {params({{"begindate", "2026-03-02"}, {"enddate", "2026-03-10"}}), {}, {"CK1|1", "CK1|2", "RK2|1"}},
      {params({{"begindate", "2026-03-01"}, {"enddate", "2026-03-31"}, {"rootgroup", "G2"}}), {}, {"RK2|1"}},
      {params({{"begindate", "2026-03-01"}, {"enddate", "2026-03-31"}, {"matgroup", "G12"}}), {}, {"CK1|2"}},
      {params({{"begindate", "2026-03-01"}, {"enddate", "2026-03-31"}, {"cv1", "A"}}), {}, {"RK1|2"}},
      {params({{"begindate", "2026-03-01"}, {"enddate", "2026-03-31"}, {"matcode", "M1"}}),
       QStringLiteral(" and outdigit>0"), {"CK1|1"}},
      // A value is a value, never a piece of the statement.
      {params({{"begindate", "2026-03-01"}, {"enddate", "2026-03-31"}, {"stcode", "S1' or '1'='1"}}), {}, {}},
  };
  for (const Case& c : cases) {
    PeriodsDb f;
    const QString t = F8009(f.ctx, c.p, c.condition);
    EXPECT_EQ(f.db.rows(QStringLiteral("select DocCode, DocItem from ") + t + QStringLiteral(" order by 1, 2")),
              c.docs)
        << c.condition.toStdString();
  }
}

// For S1/M1 the opening is 10 from February's closing, ins are 5+3=8 (RK1, RK3; RK4 has status 0),
// the out is 3 from CK1, so the closing is 15.
TEST(F8010, RangeFromThePeriodsFirstDayOpensWithThePreviousClosingStock) {
  PeriodsDb f;
  const QString t = F8010(f.ctx, params({{"begindate", "2026-03-01"}, {"enddate", "2026-03-31"}}));
  // S2/M2 did not move: closing = opening. S2/M1 moved without a March balance row.
  EXPECT_EQ(balances(f.db, t), (QStringList{"S1|M1||吨|10|8|3|15", "S1|M1|A|吨|0|2|0|2", "S1|M2||根|5|0|5|0",
                                            "S2|M1||吨|0|1|0|1", "S2|M2||根|6|0|0|6", "S2|M3||袋|0|4|0|4"}));
  // A query that returns no rows still reports the result table's columns, and their names and
  // order are checked.
  RecordSet result;
  f.db.conn().openInto(QStringLiteral("select * from ") + t + QStringLiteral(" where 1=0"), {}, result);
  QStringList columns;
  for (int i = 0; i < result.fieldCount(); ++i) columns << result.fieldDef(i).name;
  EXPECT_EQ(columns,
            (QStringList{"stcode", "matcode", "uom", "cv1", "cv2", "cv3", "cv4", "cv5", "prestock", "indigit",
                         "outdigit", "stock"}));
  // Only the result table is left.
  EXPECT_EQ(workTables(f.db), QStringList{t});
}

TEST(F8010, RangeInsideThePeriodAddsTheMovementsBeforeIt) {
  PeriodsDb f;
  // Only RK3's 3 on 03-20 is left as an S1/M1 movement. S1/M2 opens at 5-5=0.
  const QString t = F8010(f.ctx, params({{"begindate", "2026-03-11"}, {"enddate", "2026-03-31"}}));
  // Opening S1/M1 = 10 + 5 (03-01) - 3 (03-05); S2/M3 = 0 + 4 (03-10).
  EXPECT_EQ(balances(f.db, t), (QStringList{"S1|M1||吨|12|3|0|15", "S1|M1|A|吨|2|0|0|2", "S1|M2||根|0|0|0|0",
                                            "S2|M1||吨|0|1|0|1", "S2|M2||根|6|0|0|6", "S2|M3||袋|4|0|0|4"}));
}

TEST(F8010, ARangeOverTwoPeriodsListsEveryKeyOnce) {
  // April's movements carry April's period id; a key with a March balance row must not come
  // in a second time through them.
  PeriodsDb f;
  // The opening still comes from February, since the range begins on March's first day. S1/M1 outs
  // are 3+6=9 (CK1, CK3), giving 10+8-9=9, and S2/M1 ins are 1+7=8 (RK6, RK5).
  const QString t = F8010(f.ctx, params({{"begindate", "2026-03-01"}, {"enddate", "2026-04-30"}}));
  EXPECT_EQ(balances(f.db, t), (QStringList{"S1|M1||吨|10|8|9|9", "S1|M1|A|吨|0|2|0|2", "S1|M2||根|5|0|5|0",
                                            "S2|M1||吨|0|8|0|8", "S2|M2||根|6|0|0|6", "S2|M3||袋|0|4|0|4"}));
}

// S2/M1 has no balance row and enters only through RK6's movement, so the store and material
// filters must also hold for moved keys.
TEST(F8010, StoreAndGroupFiltersRestrictBalanceAndMovedKeys) {
  struct Case {
    std::pair<const char*, const char*> filter;
    QStringList rows;
  };
  const Case cases[] = {
      {{"stcode", "S2"}, {"S2|M1||吨|0|1|0|1", "S2|M2||根|6|0|0|6", "S2|M3||袋|0|4|0|4"}},
      {{"matgroup", "G12"}, {"S1|M2||根|5|0|5|0", "S2|M2||根|6|0|0|6"}},
      {{"rootgroup", "G2"}, {"S2|M3||袋|0|4|0|4"}},
      {{"matcode", "M1"}, {"S1|M1||吨|10|8|3|15", "S1|M1|A|吨|0|2|0|2", "S2|M1||吨|0|1|0|1"}},
      {{"cv1", "A"}, {"S1|M1|A|吨|0|2|0|2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter.first);
    PeriodsDb f;
    const QString t =
        F8010(f.ctx, params({{"begindate", "2026-03-01"}, {"enddate", "2026-03-31"}, c.filter}));
    EXPECT_EQ(balances(f.db, t), c.rows);
  }
}

TEST(F8010, ARangeOutsideEveryPeriodShowsOnlyMovedKeys) {
  PeriodsDb f;
  // 2025-01-01 lies in no period, so every opening is 0. Up to 03-05, S1/M1 has 5 in and 3 out,
  // and S1/M2 ends at -5; a closing stock may be negative.
  const QString t = F8010(f.ctx, params({{"begindate", "2025-01-01"}, {"enddate", "2026-03-05"}}));
  EXPECT_EQ(balances(f.db, t),
            (QStringList{"S1|M1||吨|0|5|3|2", "S1|M1|A|吨|0|2|0|2", "S1|M2||根|0|0|5|-5"}));
}

// Both form ids must refuse an impossible date, an empty date and a date that reads like statement
// text. Each call gives one warning and returns an empty table name.
TEST(StockFunctions, BadDatesAreRefusedBeforeAnythingRuns) {
  struct Case {
    const char* begin;
    const char* end;
    QString warning;
  };
  const Case cases[] = {
      {"2026-02-30", "2026-03-31", QStringLiteral("开始日期“2026-02-30”不是有效的日期！")},
      {"", "2026-03-31", QStringLiteral("开始日期未填写，请输入日期！")},
      {"2026-03-01", "#1#) or (1=1", QStringLiteral("结束日期“#1#) or (1=1”不是有效的日期！")},
  };
  for (int formid : {8009, 8010}) {
    for (const Case& c : cases) {
      PeriodsDb f;
      // The value stored under nodename 'temp' is read before the call, so the call can be shown
      // to leave it unchanged.
      const QString counter = f.db.rows(QStringLiteral("select nodeid from _sysParameters where nodename='temp'")).value(0);
      EXPECT_TRUE(runStockFunction(f.ctx, formid, params({{"begindate", c.begin}, {"enddate", c.end}})).isEmpty());
      ASSERT_EQ(f.port.entries().size(), 1u);
      EXPECT_EQ(f.port.entries()[0].kind, Kind::Warning);
      EXPECT_EQ(f.port.entries()[0].text, c.warning);
      EXPECT_EQ(workTables(f.db), QStringList{});
      EXPECT_EQ(f.db.rows(QStringLiteral("select nodeid from _sysParameters where nodename='temp'")).value(0), counter);
    }
  }
}

TEST(StockFunctions, AFailingStatementLeavesNoWorkTable) {
  PeriodsDb f;
  // With the movement view gone, a statement in the computation fails partway through.
  f.db.conn().executeScript(QStringLiteral("DROP VIEW vmatdoc"));
  EXPECT_THROW(F8010(f.ctx, params({{"begindate", "2026-03-01"}, {"enddate", "2026-03-31"}})), DbError);
  EXPECT_EQ(workTables(f.db), QStringList{});
  // The function throws, drops what it had built and leaves no transaction open.
  EXPECT_FALSE(f.db.conn().inTransaction());
}

TEST(StockFunctions, DroppingAWorkTableTouchesOnlyWorkTables) {
  PeriodsDb f;
  const QString t = F8010(f.ctx, params({{"begindate", "2026-03-01"}, {"enddate", "2026-03-31"}}));
  // A name that is not a work table, and a work-table name with a further statement after it, are
  // both left alone.
  dropWorkTable(f.ctx, QStringLiteral("imatstbalance"));
  dropWorkTable(f.ctx, t + QStringLiteral("; drop table imatstbalance"));
  // 12 is the fixture's count of balance rows: four for February, five for March, two for April
  // and one for December.
  EXPECT_EQ(f.db.rows(QStringLiteral("select count(*) from imatstbalance")), QStringList{"12"});
  dropWorkTable(f.ctx, t);
  EXPECT_EQ(workTables(f.db), QStringList{});
}

}  // namespace
}  // namespace quorin::test
