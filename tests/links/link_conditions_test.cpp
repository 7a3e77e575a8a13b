// The conditions a link target adds to its list: every value goes in as a quoted literal.
#include "engine/link_conditions.h"
#include "links/links_fixture.h"

#include <gtest/gtest.h>

namespace quorin {
namespace {

TEST(LinkConditions, Text) {
  struct Case {
    const char* name;
    QStringList fields;
    QStringList values;
    const char* expected;
  };
  const Case cases[] = {
      {"none", {}, {}, ""},
      {"one", {"custcode"}, {"C01"}, " and custcode = 'C01'"},
      {"two in order", {"custcode", "stcode"}, {"C01", "S2"},
       " and custcode = 'C01' and stcode = 'S2'"},
      {"a quote is doubled", {"custname"}, {"O'Brien"}, " and custname = 'O''Brien'"},
      {"empty value", {"custname"}, {""}, " and custname = ''"},
      // A field without a value still restricts: to the empty text.
      {"value missing", {"custcode", "stcode"}, {"C01"}, " and custcode = 'C01' and stcode = ''"},
      {"extra values are unused", {"custcode"}, {"C01", "S2"}, " and custcode = 'C01'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(linkConditions(c.fields, c.values), QString::fromUtf8(c.expected));
  }
}

TEST(LinkConditions, ValuesCannotChangeTheStatement) {
  test::LinksFixture f(QStringLiteral(
      "create table customer (custcode text, custname text);"
      "insert into customer values ('C01', 'O''Brien'), ('C02', '甲公司'), ('C03', 'x');"));
  struct Case {
    const char* value;
    QStringList codes;
  };
  const Case cases[] = {
      {"O'Brien", {"C01"}},
      {"甲公司", {"C02"}},
      {"x' or '1'='1", {}},          // would list every row if written bare
      {"x'; delete from customer; --", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Query& q = f.query(QStringLiteral("select * from customer where 1=1 ") +
                       linkConditions({QStringLiteral("custname")}, {QString::fromUtf8(c.value)}));
    QStringList codes;
    for (q.first(); !q.eof(); q.next()) codes << q.fieldByName(QStringLiteral("custcode")).asString();
    EXPECT_EQ(codes, c.codes);
  }
  EXPECT_EQ(f.db.conn().scalar(QStringLiteral("select count(*) from customer")).toInt(), 3);
}

}  // namespace
}  // namespace quorin
