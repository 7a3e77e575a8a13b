// Filters of in-memory datasets, run over a few rows built directly as cells: which rows
// each expression lets through, and the errors for malformed texts.
#include "platform/db/db_error.h"
#include "platform/db/datasets/filter_expression.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace quorin;

namespace {

// Builds a field definition with only a name and a type; the name is converted from UTF-8, so the
// non-ASCII column 金额 keeps its characters.
FieldDef field(const char* name, FieldType type) {
  FieldDef f;
  f.name = QString::fromUtf8(name);
  f.type = type;
  return f;
}

// Fixture with a nine-field schema and four rows. Each test compiles an expression against the
// schema, then checks which rows pass or which error text compiling raises.
class FilterExpressionTest : public ::testing::Test {
 protected:
  // Each row carries one cell per field. The cells are listed in the same order as fields_, and
  // matches is handed them through a raw pointer.
  static constexpr int kFields = 9;
  using Row = std::array<Cell, kFields>;

  // Field order matters because the row cells below follow it. The id is therefore cell 0, which
  // matchingIds reports for each passing row.
  void SetUp() override {
    fields_ = {field("id", FieldType::Integer),        field("name", FieldType::Text),
               field("treecontrol", FieldType::Text),  field("amount", FieldType::Float),
               field("docdate", FieldType::DateTime),  field("note", FieldType::Text),
               field("numtext", FieldType::Text),      field("docstatus", FieldType::Integer),
               field("金额", FieldType::Float)};
    // A default Cell is the null the is-null cases find. Row 1's note, row 3's amount, docdate and
    // 金额, and row 4's numtext and docstatus are null.
    const Cell null;
    // The values are chosen so cases give distinct answers. For example, docstatus is 2, 3, 1 and
    // null, so "docstatus < 3" gives ids 1 and 3, and row 4's null matches neither side of a
    // comparison.
    rows_ = {
        Row{Cell::integer(1), text("Apple"), text("000001"), Cell::real(10.5), text("2024-01-05"), null,
            text("2"), Cell::integer(2), Cell::real(1)},
        Row{Cell::integer(2), text("banana"), text("000001000002"), Cell::real(3), text("2024-02-10 08:30:00"),
            text("it's"), text("10"), Cell::integer(3), Cell::real(2)},
        Row{Cell::integer(3), text("Cherry pie"), text("000002"), null, null, text(""), text("abc"),
            Cell::integer(1), null},
        Row{Cell::integer(4), text("苹果汁"), text("000001000003"), Cell::real(-2.25), text("2023-12-31"),
            text("100%"), null, null, Cell::real(4)},
    };
  }

  // A text cell is built from what arena_ stores plus the length in bytes. s.size() counts UTF-8
  // bytes, so "苹果汁" gives 9, not 3.
  Cell text(std::string_view s) { return Cell::text(arena_.store(s), uint32_t(s.size())); }

  // Compiles once, then runs the filter over the rows in order. Expected id lists are therefore in
  // row order.
  std::vector<int64_t> matchingIds(const QString& expression) {
    const auto filter = FilterExpression::compile(expression, fields_);
    std::vector<int64_t> ids;
    for (const Row& r : rows_)
      if (filter->matches(r.data())) ids.push_back(r[0].i);
    return ids;
  }

  // Returns the text of the DbError that compile throws, or an empty string when the expression
  // compiles. The error tests only look for fragments in this text.
  QString errorOf(const QString& expression) {
    try {
      FilterExpression::compile(expression, fields_);
    } catch (const DbError& e) {
      return e.text();
    }
    return QString();
  }

  // Declared before rows_, so it is destroyed after them and anything the text cells take from it
  // outlives those cells.
  TextArena arena_;
  std::vector<FieldDef> fields_;
  std::vector<Row> rows_;
};

using Ids = std::vector<int64_t>;

// Each case pairs an expression with the ids it lets through. For example, "name > 'b'" ignores
// ASCII case, so "Apple" compares as "apple" below "b", while "banana", "Cherry pie" and 苹果汁 sort
// above it, giving 2, 3, 4.
TEST_F(FilterExpressionTest, SelectsTheMatchingRows) {
  const struct {
    const char* expression;
    Ids ids;
  } cases[] = {
      // numbers and the document list's status filters
      {"docstatus = 2", {1}},
      {" ( docstatus = 2 ) or (  docstatus = 3)", {1, 2}},
      {"docstatus <> 2", {2, 3}},
      {"docstatus != 2", {2, 3}},
      {"docstatus < 3", {1, 3}},
      {"docstatus <= 1", {3}},
      {"docstatus > 2", {2}},
      {"docstatus >= 2", {1, 2}},
      {"DocStatus=2", {1}},
      {"[docstatus] = 2", {1}},
      {"2 = docstatus", {1}},
      {"3 > docstatus", {1, 3}},
      {"docstatus = -1", {}},
      {"docstatus = null", {}},
      {"amount = 3", {2}},
      {"amount > 3", {1}},
      {"amount >= 3.0", {1, 2}},
      {"amount = -2.25", {4}},
      {"amount > -3", {1, 2, 4}},
      {"金额 >= 2", {2, 4}},
      {"id = '2'", {2}},
      // texts: ASCII case ignored, quotes doubled inside
      {"name = 'apple'", {1}},
      {"name = 'APPLE'", {1}},
      {"name <> 'apple'", {2, 3, 4}},
      {"name > 'b'", {2, 3, 4}},
      {"name = '苹果汁'", {4}},
      {"note = 'it''s'", {2}},
      {"note = ''", {3}},
      {"note <> ''", {2, 4}},
      // a text field holding a number compares with a number numerically
      {"numtext = 2", {1}},
      {"numtext = 10", {2}},
      {"numtext < 5", {1}},
      {"numtext = '2'", {1}},
      // prefixes: 'abc*' with =, and like with %
      {"treecontrol = '000001*'", {1, 2, 4}},
      {"treecontrol ='000001000002*'", {2}},
      {"treecontrol <> '000001*'", {3}},
      {"treecontrol = '000001'", {1}},
      {"treecontrol like '000001%'", {1, 2, 4}},
      {"name like 'b%'", {2}},
      {"name like 'APPLE'", {1}},
      {"name like '%PIE'", {3}},
      {"name like '_anana'", {2}},
      {"name like '苹_汁'", {4}},
      {"name like '%a%a%a%'", {2}},
      {"name like '%'", {1, 2, 3, 4}},
      {"name not like '%a%'", {3, 4}},
      {"note like '100%'", {4}},
      {"note like '%''%'", {2}},
      {"id like '1%'", {1}},
      {"amount like '10.%'", {1}},
      // dates are ISO texts; a loosely written date is read as the same date
      {"docdate >= '2024-01-01'", {1, 2}},
      {"docdate < '2024-1-6'", {1, 4}},
      {"docdate = '2024/01/05'", {1}},
      // nulls
      {"note is null", {1}},
      {"note is not null", {2, 3, 4}},
      {"NOTE IS NOT NULL and docstatus is null", {4}},
      {"not (docstatus = 2)", {2, 3, 4}},
      // logic and precedence
      {"docstatus = 2 and name = 'apple' or id = 4", {1, 4}},
      {"docstatus = 2 and (name = 'banana' or id = 1)", {1}},
      {"not docstatus = 2 and id < 3", {2}},
      {"not not id = 1", {1}},
      {"(id = 1 or id = 2) and (id = 2 or id = 3)", {2}},
      {"((((id = 3))))", {3}},
      {"id = 1 or id = 2 or id = 3 or id = 4", {1, 2, 3, 4}},
      {"id > 1 and id < 4 and name like '%a%'", {2}},
      {"id < amount", {1, 2}},
      {"amount > id", {1, 2}},
      // constant parts
      {"1=1", {1, 2, 3, 4}},
      {"1=2", {}},
      {"1=1 and id = 3", {3}},
      {"1=2 or id = 3", {3}},
      {"1=1 or id = 3", {1, 2, 3, 4}},
      {"not 1=2 and id = 4", {4}},
      {"'abc' = 'ABC'", {1, 2, 3, 4}},
      {"'abcdef' = 'abc*'", {1, 2, 3, 4}},
      {"", {1, 2, 3, 4}},
      {"   ", {1, 2, 3, 4}},
  };
  // The expression is streamed into the failure message, which tells which of the many cases
  // failed.
  for (const auto& c : cases) EXPECT_EQ(matchingIds(QString::fromUtf8(c.expression)), c.ids) << c.expression;
}

// Positions in the messages count characters from 1, not bytes. "docstatus = " has 12 characters,
// so the missing operand is at character 13. In "金额 = = 1" the second "=" is the 6th character
// even though 金额 takes six UTF-8 bytes.
TEST_F(FilterExpressionTest, ReportsMalformedTexts) {
  const struct {
    const char* expression;
    const char* mentions;
  } cases[] = {
      {"nosuch = 1", "'nosuch'"},
      {"名称 = 1", "'名称'"},
      {"docstatus = ", "第 13 个字符"},
      {"(docstatus = 2", "缺少右括号"},
      {"docstatus = 2)", "第 14 个字符"},
      {"docstatus = 2 docstatus = 3", "第 15 个字符"},
      {"name = 'abc", "引号没有结束"},
      {"[name = 'abc'", "没有结束"},
      {"name like name", "like 的模式"},
      {"docstatus ! 2", "'!'"},
      {"docstatus", "比较运算符"},
      {"docstatus = 2 and", "第 18 个字符"},
      {"金额 = = 1", "第 6 个字符"},
      {"note is 1", "null"},
      {"id = 1 ; id = 2", "第 8 个字符"},
  };
  for (const auto& c : cases) {
    const QString error = errorOf(QString::fromUtf8(c.expression));
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.mentions))) << c.expression << " gave: " << error.toStdString();
    // Besides the fragment, every message must repeat the whole expression, so the user sees which
    // filter failed.
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.expression))) << "the message shows the filter: " << c.expression;
  }
}

// Nesting deep enough to exhaust the stack is refused with a clear error; ordinary nesting
// still works.
TEST_F(FilterExpressionTest, DeepNestingIsRefused) {
  const QString parens = QString(8000, u'(') + QStringLiteral("id = 1") + QString(8000, u')');
  QString nots;
  for (int i = 0; i < 20000; ++i) nots += QStringLiteral("not ");
  nots += QStringLiteral("id = 1");
  // The third input is 8000 opening parentheses with nothing after them. It must still report the
  // nesting limit rather than a missing right parenthesis.
  for (const QString& deep : {parens, nots, QString(8000, u'(')})
    EXPECT_TRUE(errorOf(deep).contains(QStringLiteral("嵌套太深"))) << errorOf(deep).left(80).toStdString();
  // Fifty levels of parentheses around a double not stays within the limit and still selects row
  // 1.
  const QString ok = QString(50, u'(') + QStringLiteral("not not id = 1") + QString(50, u')');
  EXPECT_EQ(matchingIds(ok), Ids({1}));
}

}  // namespace
