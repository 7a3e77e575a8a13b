// Per-user access rules: the conditions each user's rules add, what they leave visible of the
// detail table, and the field-row statement with CASE and two-argument isnull.
#include "engine/access_rules.h"
#include "engine/named_field_rows.h"
#include "trees_hd_fixture.h"

namespace quorin::test {
namespace {

struct RuleCase {
  const char* usercode;
  int formid;
  const char* conditions;
  const char* table;
  QStringList visible;  // rowids left of the table
};

class AccessRulesTest : public TreesHdTest {};

TEST_F(AccessRulesTest, EachUserSeesTheRowsHisPrefixesAllow) {
  const RuleCase cases[] = {
      // No rule for the user: nothing narrows.
      {"zs", 20, "", "org", {"100001", "100002", "100003", "100004", "100005", "100006", "100007"}},
      // One prefix.
      {"ls", 20, " and unitcode like 'D%'", "org", {"100001", "100003", "100004", "100007"}},
      {"ls", 30, " and matgroup like '01%'", "vprice", {"300001", "300002", "300003", "300006", "300007"}},
      // An empty list: nothing at all.
      {"ww", 20, " and 1=2 ", "org", {}},
      // Two prefixes of one row must both match: only nested ones agree.
      {"ww", 30, " and matgroup like '01%' and matgroup like '0101%'", "vprice", {"300002", "300006"}},
      // A rule of another form is not applied.
      {"ls", 21, "", "mgroup", {"200001", "200002", "200003", "200004", "200005"}},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(std::string(c.usercode) + " " + std::to_string(c.formid));
    const QString conditions = accessConditions(db.conn(), c.formid, QString::fromLatin1(c.usercode));
    EXPECT_EQ(conditions, QString::fromLatin1(c.conditions));
    EXPECT_EQ(rows(QStringLiteral("select rowid from ") + QLatin1String(c.table) + QStringLiteral(" where 1=1 ") +
                   conditions + QStringLiteral(" order by rowid")),
              c.visible);
  }
}

TEST_F(AccessRulesTest, QuotesInUserCodesAndPrefixesStayInsideTheirLiterals) {
  db.conn().execute(QStringLiteral(
      "insert into _sysuseraccessdetail values ('o''b', 30, 'matgroup', 'X'' or ''1''=''1;01')"));
  EXPECT_EQ(accessRuleSql(30, QStringLiteral("o'b")),
            QStringLiteral("select a.formid,a.fieldid,b.modfvalues from gfield  a left join  vsysuseraccessdetail b  "
                           "on a.fieldid=b.fieldid and a.formid=b.formid where a.blcheckauth=1 and "
                           "b.usercode='o''b' and a.formid=30"));
  const QString conditions = accessConditions(db.conn(), 30, QStringLiteral("o'b"));
  EXPECT_EQ(conditions, QStringLiteral(" and matgroup like 'X'' or ''1''=''1%' and matgroup like '01%'"));
  EXPECT_TRUE(rows(QStringLiteral("select rowid from vprice where 1=1 ") + conditions).isEmpty());
}

TEST_F(AccessRulesTest, FieldRowStatementRunsThroughTheDialectLayer) {
  Query q(db.conn());
  q.setSql(namedFieldRowsSql(20));
  q.open();
  QStringList got;
  for (int r = 0; r < q.recordCount(); ++r)
    got << q.text(r, q.fieldIndex(QStringLiteral("fieldid"))) + u'|' +
               q.text(r, q.fieldIndex(QStringLiteral("fieldname2"))) + u'|' +
               q.text(r, q.fieldIndex(QStringLiteral("gridlength2")));
  // An empty name gives the field id; an empty length 100, any other ten times it.
  EXPECT_EQ(got, (QStringList{"cltcode|客户|800", "rowid|行|600", "treecontrol|treecontrol|100", "parentrowid|上级|600",
                              "cltcode|客户|600", "unitcode|编号|600", "unitname|名称|800", "phone|电话|800"}));
}

}  // namespace
}  // namespace quorin::test
