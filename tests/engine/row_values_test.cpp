// Values a new row starts with, and the values a link hands its target form.
#include "engine/initial_values.h"
#include "engine/link_values.h"
#include "engine_test_support.h"

namespace quorin::test {
namespace {

using R = InitialValueRules;

// List rows expand @user and @day, and head rows expand @date, @datetime and @user; any other
// token stays literal. A name is read from a dataset in the rules' second member, ignoring case.
// With the dataset only in the third member, the same name gives nullopt.
TEST_F(EngineTest, InitialValueTokensPerTemplate) {
  auto header = makeTable({{"custcode", FieldType::Text}}, {{"C1"}});
  const struct {
    R rules;
    const char* text;
    std::optional<QString> value;
  } cases[] = {
      {R::listRow(), "@user", QStringLiteral("张三")},
      {R::listRow(), "@day", QStringLiteral("2024-03-05 10:20:30")},
      {R::listRow(), "@date", QStringLiteral("@date")},  // not a token of list rows
      {R::listRow(), "@datetime", QStringLiteral("@datetime")},
      {R::listRow(), "北京", QStringLiteral("北京")},
      {R::headRow(), "@date", QStringLiteral("2024-03-05")},
      {R::headRow(), "@datetime", QStringLiteral("2024-03-05 10:20:30")},
      {R::headRow(), "@user", QStringLiteral("张三")},
      {R::headRow(), "@day", QStringLiteral("@day")},
      {R::headRow(), "custcode", QStringLiteral("custcode")},
      {{R::Day | R::User, {header.get()}, {}}, "custcode", QStringLiteral("C1")},
      {{R::Day | R::User, {header.get()}, {}}, "CUSTCODE", QStringLiteral("C1")},
      {{R::Date | R::User, {}, {header.get()}}, "custcode", std::nullopt},
      {{R::Date | R::User, {}, {header.get()}}, "@user", QStringLiteral("张三")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(initialValue(QString::fromUtf8(c.text), c.rules, ctx), c.value) << c.text;
}

// Each call fills only the gfield rows whose headflag matches its argument, using the rules given;
// an empty initValue leaves the field null. Head fields here get tokens, while detail fields get
// custcode C1 from header and the literal unit.
TEST_F(EngineTest, InitialValuesGoIntoTheNewRowByHeadflag) {
  sql(QStringLiteral(
      "insert into gfield (formid, fieldid, headflag, statisid, initValue) values "
      "(3, 'maker', 0, 2, '@user'), (3, 'made', 0, 1, '@date'), (3, 'state', 0, 3, ''),"
      "(3, 'custcode', 1, 4, 'custcode'), (3, 'unit', 1, 5, '个');"));
  auto fields = gfield(3);
  auto header = makeTable({{"custcode", FieldType::Text}}, {{"C1"}});
  auto rows = makeTable({{"maker", FieldType::Text}, {"made", FieldType::Text},
                         {"state", FieldType::Text}, {"custcode", FieldType::Text},
                         {"unit", FieldType::Text}});
  // The row is appended before both calls and posted only after them.
  rows->append();
  applyInitialValues(*rows, *fields, 0, R::headRow(), ctx);
  applyInitialValues(*rows, *fields, 1, {R::Day | R::User, {header.get()}, {}}, ctx);
  rows->post();
  EXPECT_EQ(rows->fieldByName("maker").asString(), QStringLiteral("张三"));
  EXPECT_EQ(rows->fieldByName("made").asString(), QStringLiteral("2024-03-05"));
  EXPECT_TRUE(rows->fieldByName("state").isNull());
  EXPECT_EQ(rows->fieldByName("custcode").asString(), QStringLiteral("C1"));
  EXPECT_EQ(rows->fieldByName("unit").asString(), QStringLiteral("个"));

  auto list = makeTable({{"maker", FieldType::Text}, {"made", FieldType::Text},
                         {"state", FieldType::Text}, {"custcode", FieldType::Text},
                         {"unit", FieldType::Text}});
  list->append();
  // list rows don't expand @date and don't read fields, so both values stay literal.
  applyInitialValues(*list, *fields, -1, R::listRow(), ctx);  // every row, whatever its headflag
  EXPECT_EQ(list->fieldByName("made").asString(), QStringLiteral("@date"));
  EXPECT_EQ(list->fieldByName("custcode").asString(), QStringLiteral("custcode"));
}

// linkValueList expands @day, @user and @formid (here the passed 42). Any other item is read as a
// field, or kept literal when no dataset has it, and positions and empty items are kept. Form type
// 1 reads a shared name from the header, and 18 from the detail.
TEST_F(EngineTest, LinkValueListKeepsPositions) {
  auto header = makeTable({{"custcode", FieldType::Text}, {"both", FieldType::Text},
                           {"amount", FieldType::Float}},
                          {{"C1", "from header", 12.5}});
  auto detail = makeTable({{"matcode", FieldType::Text}, {"both", FieldType::Text}},
                          {{"M1", "from detail"}});
  const struct {
    const char* origfields;
    int origformtype;
    const char* list;
  } cases[] = {
      {"@day;@user;@formid;custcode", 1, "2024-03-05 10:20:30;张三;42;C1"},
      {"matcode;nosuch;amount", 1, "M1;nosuch;12.5"},
      {"both", 1, "from header"},
      {"both", 18, "from detail"},
      {"custcode;;matcode", 1, "C1;;M1"},
      {"", 1, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(linkValueList(ctx, QString::fromUtf8(c.origfields), c.origformtype, 42, header.get(),
                            detail.get()),
              QString::fromUtf8(c.list))
        << c.origfields;
  // With no detail dataset, a detail-only name comes back as the literal.
  EXPECT_EQ(linkValueList(ctx, QStringLiteral("matcode"), 1, 42, header.get(), nullptr),
            QStringLiteral("matcode"));
  // linkFieldOrLiteral tries header, then detail, and returns the text itself, such as "5", when
  // neither has the field.
  EXPECT_EQ(linkFieldOrLiteral(QStringLiteral("custcode"), header.get(), detail.get()),
            QStringLiteral("C1"));
  EXPECT_EQ(linkFieldOrLiteral(QStringLiteral("matcode"), header.get(), detail.get()),
            QStringLiteral("M1"));
  EXPECT_EQ(linkFieldOrLiteral(QStringLiteral("5"), header.get(), detail.get()), QStringLiteral("5"));
}

}  // namespace
}  // namespace quorin::test
