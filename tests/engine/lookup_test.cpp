// Field look-up requests (premise values, expanded filter) and the copying of returned rows.
#include "engine/lookup_request.h"
#include "engine_test_support.h"
#include "platform/db/db_error.h"

namespace quorin::test {
namespace {

// Form 7 has four gfield rows: custcode (headflag 0, with a filter), matcode (headflag 1, premise
// fields and a filter), memo (ControlType 7) and lot (FTFormType 20). Master, detail and third
// each hold one row.
class LookupTest : public EngineTest {
 protected:
  void SetUp() override {
    // matcode's spremissfield names one real field and one unknown one. Its efilter mixes a quoted
    // placeholder and a bare one.
    sql(QStringLiteral(
        "insert into gfield (formid, fieldid, headflag, statisid, ControlType, GridControlType, ft,"
        " FTFormType, fK, seekgroupid, spremissfield, dpremissfield, efilter) values "
        "(7, 'custcode', 0, 1, 3, 1, '30', 0, 'custcode;custname', 'custcode;custname', '', '',"
        " 'area=''&area&'''),"
        "(7, 'matcode', 1, 2, 1, 3, '20', 10, 'matcode;matname;price', 'matcode;matname;price',"
        " 'stcode;nosuch', 'stcode;x', 'stcode=''&stcode&'' and qty>&qty&'),"
        "(7, 'memo', 0, 3, 7, 1, '', 0, '', '', '', '', ''),"
        "(7, 'lot', 0, 4, 1, 3, '40', 20, 'lot', 'lot', '', '', '');"));
    fields = gfield(7);
    master = makeTable({{"custcode", FieldType::Text}, {"area", FieldType::Text},
                        {"stcode", FieldType::Text}, {"memo", FieldType::Text}},
                       {{"C1", "华北", "S1", "长文本"}});
    // The detail's stcode S9 differs from the master's S1, so the tests can see which dataset a
    // name was read from.
    detail = makeTable({{"matcode", FieldType::Text}, {"matname", FieldType::Text},
                        {"price", FieldType::Float}, {"qty", FieldType::Float},
                        {"stcode", FieldType::Text}},
                       {{"M", QVariant(), QVariant(), 3.0, "S9"}});
    third = makeTable({{"lot", FieldType::Text}, {"lotname", FieldType::Text}}, {{"L1", "批一"}});
  }

  // Structure decides which datasets are consulted (1 leaves the detail out, per the premise
  // cases). In these tests, level 1 made the detail the look-up target and level 0 the master.
  CallerDatasets caller(int structure, int level) {
    return {master.get(), detail.get(), third.get(), structure, level};
  }

  std::unique_ptr<Query> fields;
  std::unique_ptr<RecordSet> master, detail, third;
};

// premiseText reads each ';'-separated name from the first consulted dataset that has it, master
// before detail before third. It keeps the name itself when no dataset has it, and keeps every
// position, including empty items. Under structure 3, "lotname;qty" takes lotname from third and
// qty 3 from the detail.
TEST_F(LookupTest, PremiseValuesComeFromTheFirstDatasetThatHasTheField) {
  const struct {
    int structure;
    const char* names;
    const char* premise;
  } cases[] = {
      {2, "stcode;nosuch", "S1;nosuch"},        // master before detail; unknown names are literal
      {2, "matcode;;custcode", "M;;C1"},        // an empty item stays a value
      {1, "matcode;custcode", "matcode;C1"},    // a single table has no detail
      {3, "lotname;qty", "批一;3"},
      {2, "", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(premiseText(QString::fromUtf8(c.names), caller(c.structure, 0)),
              QString::fromUtf8(c.premise))
        << c.names;
}

// expandedFilter returns nullopt plus one message when a name is unknown to the consulted
// datasets, an & is unclosed, or a bare placeholder holds non-numeric text. An empty filter gives
// an empty string, not nullopt. Under structure 1 "&qty&" fails because qty is only in the detail.
TEST_F(LookupTest, FilterPlaceholdersAndTheStructuresMessages) {
  const struct {
    int structure;
    const char* efilter;
    std::optional<QString> expanded;
    QStringList texts;
  } cases[] = {
      {2, "stcode='&stcode&' and qty>&qty&", QStringLiteral("stcode='S1' and qty>3"), {}},
      {2, "", QString(), {}},
      {1, "a=&qty&", std::nullopt, {"单表结构自定义条件设置错误"}},
      {2, "a=&nosuch&", std::nullopt, {"主从结构自定义条件设置错误"}},
      {3, "a='&lotname", std::nullopt, {"三表结构自定义条件设置错误"}},
      {2, "a=&area&", std::nullopt, {"字段“area”的值必须是数字：华北"}},
  };
  for (const auto& c : cases) {
    port.clear();
    const auto got = expandedFilter(QString::fromUtf8(c.efilter), caller(c.structure, 0), port);
    // Presence is compared first, so a mismatch never dereferences an empty optional.
    EXPECT_EQ(got.has_value(), c.expanded.has_value()) << c.efilter;
    if (got && c.expanded) {
      EXPECT_EQ(*got, *c.expanded);
    }
    EXPECT_EQ(port.texts(), c.texts) << c.efilter;
  }
}

// Each ' in the value of a quoted placeholder is doubled, so the typed text stays inside one
// string literal.
TEST_F(LookupTest, QuotesInTypedValuesAreDoubledInsideTheFilter) {
  master->edit();
  master->fieldByName("area").setValue("x' or '1'='1");
  const auto got = expandedFilter(QStringLiteral("area='&area&'"), caller(2, 0), port);
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, QStringLiteral("area='x'' or ''1''=''1'"));
}

TEST_F(LookupTest, PlanOfAGridLookUp) {
  // Upper-case MATCODE still finds the matcode row. At level 1 the target is the detail, and
  // controlKind is GridControlType (3) rather than ControlType (1). formid comes from ft, and
  // templateType from FTFormType.
  const auto plan = prepareLookup(caller(2, 1), *fields, QStringLiteral("MATCODE"), true, false,
                                  nullptr, port);
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->controlKind, 3);
  EXPECT_EQ(plan->target, detail.get());
  EXPECT_EQ(plan->templateType, 10);
  EXPECT_EQ(plan->formid, 20);
  const FormRequest& r = plan->request;
  EXPECT_TRUE(r.returnMode);
  EXPECT_EQ(r.fklist, QStringLiteral("matcode;matname;price"));
  EXPECT_EQ(r.seeklist, QStringLiteral("matcode;matname;price"));
  // S1 comes from the master even though the detail's stcode is S9, as in premiseText.
  // premissfields is copied from dpremissfield.
  EXPECT_EQ(r.premissvalues, QStringLiteral("S1;nosuch"));
  EXPECT_EQ(r.premissfields, QStringLiteral("stcode;x"));
  EXPECT_EQ(r.efiltertext, QString());  // the header-and-detail template takes no filter
  // typedtext is the target row's current matcode.
  EXPECT_EQ(r.typedtext, QStringLiteral("M"));
  EXPECT_EQ(r.callerfield, QStringLiteral("MATCODE"));
  EXPECT_EQ(r.callerdataset, detail.get());
  EXPECT_EQ(r.callergfield, fields.get());
  EXPECT_TRUE(port.texts().isEmpty());
}

TEST_F(LookupTest, PlanOfAHeaderLookUpAndOfOtherKinds) {
  // At level 0 the plan uses ControlType, and FTFormType 0 maps to template type 1. The custcode
  // filter is expanded with area from the master, and the two flag arguments show up as returnMode
  // and frombutton.
  auto plan = prepareLookup(caller(2, 0), *fields, QStringLiteral("custcode"), false, true,
                            nullptr, port);
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->templateType, 1);  // FTFormType 0 opens the single-table list
  EXPECT_EQ(plan->formtype, 0);
  EXPECT_EQ(plan->request.efiltertext, QStringLiteral("area='华北'"));
  EXPECT_FALSE(plan->request.returnMode);
  EXPECT_TRUE(plan->request.frombutton);

  // memo's ControlType 7 gives a plan whose typedtext is the master's memo value.
  plan = prepareLookup(caller(2, 0), *fields, QStringLiteral("memo"), true, true, nullptr, port);
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->controlKind, 7);
  EXPECT_EQ(plan->typedtext, QStringLiteral("长文本"));

  plan = prepareLookup(caller(2, 0), *fields, QStringLiteral("lot"), true, true, nullptr, port);
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->templateType, 20);  // the tree template takes neither filter nor typed text
  EXPECT_TRUE(plan->request.typedtext.isEmpty());
  EXPECT_TRUE(plan->request.callerfield.isEmpty());
}

TEST_F(LookupTest, FieldWithoutGfieldRowIsReported) {
  // An unknown field fails with the same single message under every structure; port is cleared so
  // each round counts only its own call.
  for (int structure : {1, 2, 3}) {
    port.clear();
    EXPECT_FALSE(prepareLookup(caller(structure, 1), *fields, QStringLiteral("nosuch"), true,
                               true, nullptr, port));
    EXPECT_EQ(port.texts(), QStringList{"窗体调用时候，查找不到字段"});
  }
}

// source has three rows. callerRows has one row whose matname, price and pricenote are null and
// whose qty is 2.
class ReturnTest : public EngineTest {
 protected:
  void SetUp() override {
    source = makeTable({{"matcode", FieldType::Text}, {"matname", FieldType::Text},
                        {"price", FieldType::Float}, {"pricetext", FieldType::Text}},
                       {{"M1", "螺丝", 1234.5, "12.50"},
                        {"M2", "螺母", 0.25, "abc"},
                        {"M3", "垫圈", 3.0, "3"}});
    callerRows = makeTable({{"matcode", FieldType::Text}, {"matname", FieldType::Text},
                            {"price", FieldType::Float}, {"pricenote", FieldType::Text},
                            {"qty", FieldType::Float}},
                           {{"old", QVariant(), QVariant(), QVariant(), 2.0}});
  }
  std::unique_ptr<RecordSet> source, callerRows;
};

TEST_F(ReturnTest, SinglePickGivesFloatTargetsTheNumber) {
  source->moveTo(0);
  // The two lists pair up by position, so price is copied twice: as the number 1234.5 into the
  // float price and as the text "1234.5" into pricenote.
  returnSingleRow(*source, *callerRows, QStringLiteral("matcode;matname;price;price"),
                  QStringLiteral("matcode;matname;price;pricenote"));
  EXPECT_EQ(callerRows->fieldByName("matcode").asString(), QStringLiteral("M1"));
  EXPECT_EQ(callerRows->fieldByName("price").rawValue(), QVariant(1234.5));
  EXPECT_EQ(callerRows->fieldByName("pricenote").asString(), QStringLiteral("1234.5"));
  EXPECT_EQ(callerRows->fieldByName("qty").asFloat(), 2.0);  // untouched

  // The text "12.50" written into a float field is stored as the number 12.5, and copying a single
  // row never adds one.
  returnSingleRow(*source, *callerRows, QStringLiteral("pricetext"), QStringLiteral("price"));
  EXPECT_EQ(callerRows->fieldByName("price").rawValue(), QVariant(12.5));
  EXPECT_EQ(callerRows->recordCount(), 1);
}

TEST_F(ReturnTest, MissingFieldsRaise) {
  // An unknown name in either list throws DbError instead of being skipped.
  EXPECT_THROW(returnSingleRow(*source, *callerRows, QStringLiteral("nosuch"),
                               QStringLiteral("matcode")),
               DbError);
  EXPECT_THROW(returnSingleRow(*source, *callerRows, QStringLiteral("matcode"),
                               QStringLiteral("nosuch")),
               DbError);
}

TEST_F(ReturnTest, MultiplePickFillsTheCurrentRowThenAppends) {
  // Bookmarks are taken in pick order 2, 0, 1, and the rows come back in that order.
  std::vector<int> picked;
  for (int row : {2, 0, 1}) {
    source->moveTo(row);
    picked.push_back(source->bookmark());
  }
  returnSelectedRows(*source, *callerRows, QStringLiteral("matcode;matname;price"),
                     QStringLiteral("matcode;matname;price"), picked);
  // The last appended row may still be in edit state, so it is posted before the rows are counted.
  if (callerRows->isEditing()) callerRows->post();
  ASSERT_EQ(callerRows->recordCount(), 3);
  const QStringList expected{"M3|垫圈|3", "M1|螺丝|1234.5", "M2|螺母|0.25"};
  for (int r = 0; r < 3; ++r)
    EXPECT_EQ(callerRows->text(r, 0) + u'|' + callerRows->text(r, 1) + u'|' + callerRows->text(r, 2),
              expected[r]);
  EXPECT_EQ(callerRows->text(0, 4), QStringLiteral("2"));  // the first pick keeps the row's other fields
}

}  // namespace
}  // namespace quorin::test
