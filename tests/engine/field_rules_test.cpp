// Required fields and the clearing of dependent fields, on datasets like the templates'.
#include "engine/field_rules.h"
#include "engine_test_support.h"

namespace quorin::test {
namespace {

class KeyinputTest : public EngineTest {
 protected:
  void SetUp() override {
    // Header fields: code and name are required (keyinput 1), memo is not. Detail fields: qty has
    // keyinput 1, price 2.
    sql(QStringLiteral(
        "insert into gfield (formid, fieldid, headflag, statisid, fieldname, keyinput) values "
        "(1, 'code', 0, 1, '编码', 1), (1, 'name', 0, 2, '名称', 1), (1, 'memo', 0, 3, '备注', 0),"
        "(1, 'qty', 1, 4, '数量', 1), (1, 'price', 1, 5, '单价', 2);"));
    // Rows come in statisid order, which is the order in which fields are tested.
    fields = gfield(1);
  }
  std::unique_ptr<Query> fields;
};

TEST_F(KeyinputTest, FirstEmptyRequiredFieldOfTheCurrentRowIsReported) {
  const struct {
    QVariantList row;  // code, name, memo
    bool missing;
    QStringList texts;
  } cases[] = {
      {{"A1", "", "x"}, true, {"名称是必录数据，没有录入"}},
      {{QVariant(), QVariant(), "x"}, true, {"编码是必录数据，没有录入"}},
      {{"A1", "甲", QVariant()}, false, {}},  // memo is not required
      {{"0", " ", ""}, false, {}},           // "0" and a blank are values
  };
  for (const auto& c : cases) {
    // The port is cleared for each case, so its texts come only from this call.
    port.clear();
    auto master = makeTable({{"code", FieldType::Text}, {"name", FieldType::Text},
                             {"memo", FieldType::Text}},
                            {c.row});
    // keyinputcheck returns true when a required field is empty and reports only the first such
    // field. In the second case both code and name are null, yet only code is named.
    EXPECT_EQ(keyinputcheck(*master, *fields, 0, port), c.missing) << c.row[0].toString().toStdString();
    EXPECT_EQ(port.texts(), c.texts);
  }
}

TEST_F(KeyinputTest, DetailLevelTestsOnlyItsCurrentRowAndOnlyFlagOne) {
  auto detail = makeTable({{"qty", FieldType::Float}, {"price", FieldType::Float}},
                          {{QVariant(), 1.0}, {2.0, QVariant()}});
  // On the last row qty is 2 and price is empty; price's keyinput 2 does not make it required, so
  // the check passes.
  detail->last();  // qty 2, price empty: price's flag 2 counts as off
  EXPECT_FALSE(keyinputcheck(*detail, *fields, 1, port));
  detail->first();
  // On the first row qty is null, so it is reported.
  EXPECT_TRUE(keyinputcheck(*detail, *fields, 1, port));
  EXPECT_EQ(port.texts(), QStringList{"数量是必录数据，没有录入"});
}

TEST_F(KeyinputTest, EmptyDatasetPassesSilentlyAndTheTemplatesFilterStays) {
  auto detail = makeTable({{"qty", FieldType::Float}});
  fields->setFilter(QStringLiteral("headflag=1"));
  fields->setFiltered(true);
  fields->last();
  const int bookmark = fields->bookmark();
  // An empty detail dataset returns false and posts no text.
  EXPECT_FALSE(keyinputcheck(*detail, *fields, 1, port));
  auto master = makeTable({{"code", FieldType::Text}, {"name", FieldType::Text}}, {{"A", ""}});
  // The field rows are filtered to headflag=1, yet the level-0 check still finds code and name, so
  // the check does not depend on the caller's filter.
  EXPECT_TRUE(keyinputcheck(*master, *fields, 0, port));  // headflag 0 rows though filtered out
  EXPECT_EQ(port.texts(), QStringList{"名称是必录数据，没有录入"});
  EXPECT_TRUE(fields->filtered());
  EXPECT_EQ(fields->recordCount(), 2);
  // The filter, its two visible rows and the position are all as they were before the calls.
  EXPECT_EQ(fields->bookmark(), bookmark);
}

class EmptyrefdataTest : public EngineTest {
 protected:
  void SetUp() override {
    // Each field lists the fields to clear. custcode, matcode and lot clear named fields of the
    // current row. The '|' entries also empty datasets: stcode with structure 2 empties detail,
    // and with structure 3 detail and the third level too. batch empties the third level's visible
    // rows.
    sql(QStringLiteral(
        "insert into gfield (formid, fieldid, headflag, statisid, emptyrefdata) values "
        "(2, 'custcode', 0, 1, 'custname;addr'),"
        "(2, 'stcode', 0, 2, '|DTtable;memo'),"
        "(2, 'matcode', 1, 3, 'matname;price'),"
        "(2, 'batch', 1, 4, '|Detailtable;price'),"
        "(2, 'lot', 2, 5, 'lotname'),"
        "(2, 'plain', 0, 6, '');"));
    fields = gfield(2);
    resetData();
  }

  // Every case changes the datasets, so each one starts from fresh copies.
  void resetData() {
    master = makeTable({{"custcode", FieldType::Text}, {"custname", FieldType::Text},
                        {"addr", FieldType::Text}, {"stcode", FieldType::Text},
                        {"memo", FieldType::Text}},
                       {{"C1", "客户", "北京", "S1", "备注"}});
    detail = makeTable({{"matcode", FieldType::Text}, {"matname", FieldType::Text},
                        {"price", FieldType::Float}, {"batch", FieldType::Text}},
                       {{"M1", "螺丝", 2.5, "B1"}, {"M2", "螺母", 1.5, "B2"}});
    third = makeTable({{"lot", FieldType::Text}, {"lotname", FieldType::Text},
                       {"batch", FieldType::Text}},
                      {{"L1", "批一", "B1"}, {"L2", "批二", "B2"}, {"L3", "批三", "B1"}});
  }

  // Every row of a dataset as "v1|v2|..." (null as "~").
  static QStringList dump(RecordSet& rs) {
    // Reads cells by row and column index, so the result does not depend on the current row.
    QStringList rows;
    for (int r = 0; r < rs.recordCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < rs.fieldCount(); ++c)
        cells << (rs.cell(r, c).isNull() ? QStringLiteral("~") : rs.text(r, c));
      rows << cells.join(u'|');
    }
    return rows;
  }

  std::unique_ptr<Query> fields;
  std::unique_ptr<RecordSet> master, detail, third;
};

TEST_F(EmptyrefdataTest, ClearsByStructureAndLevel) {
  const struct {
    int structure;
    int level;
    const char* fieldid;
    QStringList master, detail, third;
  } cases[] = {
      {1, 0, "custcode", {"C1|~|~|S1|备注"}, {"M1|螺丝|2.5|B1", "M2|螺母|1.5|B2"},
       {"L1|批一|B1", "L2|批二|B2", "L3|批三|B1"}},
      {1, 0, "CUSTCODE", {"C1|~|~|S1|备注"}, {"M1|螺丝|2.5|B1", "M2|螺母|1.5|B2"},
       {"L1|批一|B1", "L2|批二|B2", "L3|批三|B1"}},
      {2, 0, "stcode", {"C1|客户|北京|S1|~"}, {}, {"L1|批一|B1", "L2|批二|B2", "L3|批三|B1"}},
      {2, 1, "matcode", {"C1|客户|北京|S1|备注"}, {"M1|~|~|B1", "M2|螺母|1.5|B2"},
       {"L1|批一|B1", "L2|批二|B2", "L3|批三|B1"}},
      {3, 0, "stcode", {"C1|客户|北京|S1|~"}, {}, {}},
      // the third level shows the current detail row's lots: only those go
      {3, 1, "batch", {"C1|客户|北京|S1|备注"}, {"M1|螺丝|~|B1", "M2|螺母|1.5|B2"}, {"L2|批二|B2"}},
      {3, 2, "lot", {"C1|客户|北京|S1|备注"}, {"M1|螺丝|2.5|B1", "M2|螺母|1.5|B2"},
       {"L1|~|B1", "L2|批二|B2", "L3|批三|B1"}},
      // a field without emptyrefdata, or without a gfield row at that level: nothing
      {2, 0, "plain", {"C1|客户|北京|S1|备注"}, {"M1|螺丝|2.5|B1", "M2|螺母|1.5|B2"},
       {"L1|批一|B1", "L2|批二|B2", "L3|批三|B1"}},
      {2, 1, "custcode", {"C1|客户|北京|S1|备注"}, {"M1|螺丝|2.5|B1", "M2|螺母|1.5|B2"},
       {"L1|批一|B1", "L2|批二|B2", "L3|批三|B1"}},
  };
  for (const auto& c : cases) {
    resetData();
    // The third level shows the lots of the current detail row only.
    third->setFilter(QStringLiteral("batch='B1'"));
    third->setFiltered(true);
    emptyrefdata(master.get(), detail.get(), third.get(), c.structure, *fields,
                 QString::fromUtf8(c.fieldid), c.level);
    // Any dataset left in edit is posted, so the comparison sees finished rows.
    for (RecordSet* rs : {master.get(), detail.get(), third.get()})
      if (rs->isEditing()) rs->post();
    // The filter is removed so that dump sees every third-level row.
    third->setFiltered(false);
    SCOPED_TRACE(testing::Message() << c.structure << "/" << c.level << " " << c.fieldid);
    EXPECT_EQ(dump(*master), c.master);
    EXPECT_EQ(dump(*detail), c.detail);
    EXPECT_EQ(dump(*third), c.third);
  }
}

TEST_F(EmptyrefdataTest, EmptyDetailHasNothingToClear) {
  auto emptyDetail = makeTable({{"matcode", FieldType::Text}, {"matname", FieldType::Text},
                                {"price", FieldType::Float}});
  // With an empty detail and no third level there is no row to clear, and the detail must not be
  // left in edit.
  emptyrefdata(master.get(), emptyDetail.get(), nullptr, 2, *fields, QStringLiteral("matcode"), 1);
  EXPECT_TRUE(emptyDetail->isEmpty());
  EXPECT_FALSE(emptyDetail->isEditing());
}

}  // namespace
}  // namespace quorin::test
