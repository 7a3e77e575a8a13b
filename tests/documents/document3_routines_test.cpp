// The routines behind the three-level and header-only documents, where the exact statement
// matters: the after-save procedure's text, bare markers in general number format, and the
// posting check of checkdocpost with hostile header values.
#include "documents3_fixture.h"
#include "engine/after_save_procedure.h"
#include "engine/posting_checks.h"
#include "engine/step_statement.h"

namespace quorin::test {
namespace {

class Document3RoutineTest : public ThreeLevelTest {
 protected:
  RecordSet& feeRow(const QString& memo, const QString& amount = QStringLiteral("12.5")) {
    db.conn().execute(QStringLiteral("delete from fee_h"));
    db.conn().execute(QStringLiteral("insert into fee_h (doccode, formid, docdate, deptcode, amount, memo, docstatus) "
                                     "values ('FY1', 1601, '2024-03-04', :d, :a, :m, 0)"),
                      {{"d", memo}, {"a", amount}, {"m", memo}});
    db.conn().openInto(QStringLiteral("select * from fee_h"), {}, header);
    return header;
  }
  RecordSet header;
};

TEST_F(Document3RoutineTest, AfterSaveStatementTypesEachParameter) {
  struct Case {
    QString setting;
    QString statement;
  };
  const QList<Case> cases = {
      {QString(), QString()},  // no procedure: nothing runs
      {QStringLiteral("  "), QString()},
      // char, decimal, datetime, varchar, and sql_variant (unknown: as text); a token that
      // names no header column is its own value.
      {QStringLiteral("fee_after_save doccode amount docdate memo 加急"),
       QStringLiteral("exec fee_after_save 'FY1',12.5,'2024-03-04','a''b','加急'")},
      // Missing tokens: an empty text, and 0 for a number.
      {QStringLiteral("fee_after_save doccode"), QStringLiteral("exec fee_after_save 'FY1',0,'','',''")},
  };
  RecordSet& h = feeRow(QStringLiteral("a'b"));
  for (const Case& c : cases)
    EXPECT_EQ(afterSaveStatement(db.conn(), c.setting, h).toStdString(), c.statement.toStdString()) << c.setting.toStdString();
  // A numeric parameter whose value is not a number stops before anything runs.
  feeRow(QStringLiteral("1 or 1=1"));
  try {
    afterSaveStatement(db.conn(), QStringLiteral("fee_after_save doccode memo"), header);
    ADD_FAILURE() << "a text went bare into the statement";
  } catch (const StepError& e) {
    EXPECT_EQ(e.text().toStdString(), std::string("保存后处理过程 fee_after_save 的参数“memo”必须是数字：1 or 1=1"));
  }
}

TEST_F(Document3RoutineTest, BareMarkersOfThreeLevelStepsUseGeneralFormat) {
  RecordSet rows;
  db.conn().openInto(QStringLiteral("select 0.1 + 0.2 as a, 1.0 / 3 as b, 12 as c, 1e20 as d, null as e, '7.50' as f, "
                                    "'x''y' as t"),
                     {}, rows);
  struct Case {
    const char* sqlTemplate;
    const char* general;  // three-level document
    const char* plain;    // the others (empty: refused)
  };
  const Case cases[] = {
      {"select &a& || '&t&'", "select 0.3 || 'x''y'", "select 0.30000000000000004 || 'x''y'"},
      {"select &b&, &c&, &e& x", "select 0.333333333333333, 12, 0 x", "select 0.3333333333333333, 12, 0 x"},
      {"select &d&, &f& x", "select 1e+20, 7.5 x", "select 100000000000000000000, 7.50 x"},
      {"select &c&&&+1 x", "select 12+1 x", ""},
  };
  for (const Case& c : cases) {
    StepOptions general;
    general.generalNumbers = true;
    StepStatement eight(db.conn(), QLatin1String(c.sqlTemplate), rows, general);
    EXPECT_EQ(eight.textForCurrentRow().toStdString(), std::string(c.general)) << c.sqlTemplate;
    if (*c.plain == 0) {
      EXPECT_THROW(StepStatement(db.conn(), QLatin1String(c.sqlTemplate), rows), StepError) << c.sqlTemplate;
    } else {
      StepStatement five(db.conn(), QLatin1String(c.sqlTemplate), rows);
      EXPECT_EQ(five.textForCurrentRow().toStdString(), std::string(c.plain)) << c.sqlTemplate;
    }
  }
}

TEST_F(Document3RoutineTest, CheckdocpostMessagesWithHostileHeaderValues) {
  const QString check = DocumentForm::load(db.conn(), 1601).checkdocpost;
  feeRow(QStringLiteral("D1' union all select 1, 'forged"), QStringLiteral("20000"));
  std::vector<CheckMessage> messages = evaluateDocPostCheck(db.conn(), QStringLiteral("fee_h"), check, QStringLiteral("FY1"));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_FALSE(messages[0].errorflag);
  EXPECT_EQ(messages[0].infomessage, QStringLiteral("部门 D1' union all select 1, 'forged 金额超过一万"));
  feeRow(QStringLiteral("D1"), QStringLiteral("-3"));
  messages = evaluateDocPostCheck(db.conn(), QStringLiteral("fee_h"), check, QStringLiteral("FY1"));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].errorflag);
  EXPECT_EQ(messages[0].infomessage, QStringLiteral("金额必须大于零"));
  // No check configured, or no rows: no messages.
  EXPECT_TRUE(evaluateDocPostCheck(db.conn(), QStringLiteral("fee_h"), QString(), QStringLiteral("FY1")).empty());
  EXPECT_TRUE(evaluateDocPostCheck(db.conn(), QStringLiteral("fee_h"), check, QStringLiteral("NONE")).empty());
}

}  // namespace
}  // namespace quorin::test
