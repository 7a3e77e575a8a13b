// Computed fields: dependent formulas evaluated by the database after a field changes,
// cascading through the templates' change hooks.
#include "engine/formulas.h"
#include "engine_test_support.h"
#include "platform/db/db_error.h"

namespace quorin::test {
namespace {

class FormulaTest : public EngineTest {
 protected:
  // Each test starts with a mat look-up table in which M2's price is null, a one-row master with
  // rate 0.1, and a one-row detail where qty is 3 and price 2.5. Every other detail field starts
  // null, which is how the tests tell whether a formula wrote it.
  void SetUp() override {
    sql(QStringLiteral(
        "create table mat (matcode text, matname text, price money);"
        "insert into mat values ('M1', '螺丝', 2.5), ('M2', '螺母', null);"));
    // rate exists only in the master, so a formula naming &rate& has to reach past the detail to
    // find its value.
    master = makeTable({{"doccode", FieldType::Text}, {"rate", FieldType::Float}},
                       {{"CG00000001", 0.1}});
    // Only matcode, matname, qty and price get values here; amount, tax, qty1, amount1, code and
    // namelen stay null until a formula sets them.
    detail = makeTable({{"matcode", FieldType::Text}, {"matname", FieldType::Text},
                        {"qty", FieldType::Float}, {"price", FieldType::Float},
                        {"amount", FieldType::Float}, {"tax", FieldType::Float},
                        {"qty1", FieldType::Float}, {"amount1", FieldType::Float},
                        {"code", FieldType::Text}, {"namelen", FieldType::Float}},
                       {{"M1", "螺丝", 3.0, 2.5}});
  }

  // gfield rows (fieldid, formula) of form 5's detail, in this order.
  void formulas(std::initializer_list<std::pair<const char*, const char*>> rows) {
    // statisid is numbered 1, 2, 3… in list order, and the formulas run in that order, as
    // SetUpErrorStopsTheFormulasAfterIt relies on.
    int order = 0;
    for (const auto& [field, formula] : rows) {
      // Every row belongs to form 5 with headflag 1 and calcuField 1, so the later gfield(5) load
      // includes it.
      db.conn().execute(QStringLiteral("insert into gfield (formid, fieldid, headflag, statisid, "
                                       "calcuField, formula) values (5, :f, 1, :o, 1, :formula)"),
                        {{"f", QString::fromUtf8(field)}, {"o", ++order},
                         {"formula", QString::fromUtf8(formula)}});
    }
    // The query is reloaded after the inserts, so formulas() must come before changed() or
    // hookDetail(). A second call appends to the earlier rows rather than replacing them.
    fields = gfield(5);
  }

  // Runs the formulas for one changed detail field, passing its current text as the new value and
  // no third dataset. The result is false when a formula has a set-up error.
  bool changed(const char* field) {
    return calctotal(ctx, QString::fromUtf8(field), detail->fieldByName(field).asString(),
                     master.get(), detail.get(), nullptr, *fields, 1);
  }

  // The templates' change hook: every field set in the detail runs the formulas again.
  void hookDetail() {
    // calctotal's own writes emit fieldChanged again, so one edit cascades through every formula
    // that depends on the written field. The connection uses detail as its context object.
    QObject::connect(detail.get(), &RecordSet::fieldChanged, detail.get(), [this](const QString& f) {
      calctotal(ctx, f, detail->fieldByName(f).asString(), master.get(), detail.get(), nullptr,
                *fields, 1);
    });
  }

  // rawValue keeps null visible: a field no formula wrote stays an invalid QVariant.
  QVariant value(const char* field) { return detail->fieldByName(field).rawValue(); }

  std::unique_ptr<RecordSet> master, detail;
  // Holds the gfield rows that formulas() loads and every calctotal call reads.
  std::unique_ptr<Query> fields;
};

// qty 3 and price 2.5 are pasted into the text as numbers, giving one statement, 3*2.5, whose
// result 7.5 is stored; no message is shown.
TEST_F(FormulaTest, QuantityTimesPriceRunsOneSelect) {
  formulas({{"amount", "&qty&*&price&"}});
  EXPECT_TRUE(changed("qty"));
  EXPECT_EQ(ctx.scratch().sql(), QStringLiteral("select 3*2.5 as myvalue "));
  EXPECT_DOUBLE_EQ(value("amount").toDouble(), 7.5);
  EXPECT_TRUE(port.texts().isEmpty());
}

// &qty1& and &QTY& show that placeholders match whole names, ignoring case. On the qty change,
// amount's formula computes 0+3=3 from its own null value.
TEST_F(FormulaTest, DependsOnlyThroughTheExactPlaceholderAndNeverOnItself) {
  formulas({{"amount1", "&qty1&*2"}, {"amount", "&amount&+&qty&"}, {"tax", "&QTY&*10"}});
  EXPECT_TRUE(changed("qty"));
  EXPECT_FALSE(value("amount1").isValid());  // &qty1& is not &qty&
  EXPECT_DOUBLE_EQ(value("tax").toDouble(), 30);  // placeholders ignore case
  EXPECT_DOUBLE_EQ(value("amount").toDouble(), 3);  // null amount counts as 0
  detail->fieldByName("amount").setValue(5.0);
  // Had amount's formula run on its own change it would give 5+3=8; the value staying 5 shows it
  // was skipped.
  EXPECT_TRUE(changed("amount"));  // its own formula does not run
  EXPECT_DOUBLE_EQ(value("amount").toDouble(), 5);
}

// qty 4 gives amount 4*2.5=10 through the hook, and that write fires the hook again, so tax
// becomes 10*0.1=1.
TEST_F(FormulaTest, CascadesThroughChangeHooks) {
  formulas({{"amount", "&qty&*&price&"}, {"tax", "&amount&*&rate&"}});
  hookDetail();
  detail->edit();
  detail->fieldByName("qty").setValue(4.0);
  EXPECT_DOUBLE_EQ(value("amount").toDouble(), 10);
  EXPECT_DOUBLE_EQ(value("tax").toDouble(), 1);  // rate 0.1 from the master
}

TEST_F(FormulaTest, CyclicFormulasEndInsteadOfRecursingForever) {
  // The amount follows the price and the price the amount: each change would start the other.
  formulas({{"amount", "&qty&*&price&"}, {"price", "&amount&*0.5"}});
  hookDetail();
  detail->edit();
  detail->fieldByName("qty").setValue(4.0);
  // qty 4 makes amount 10, which makes price 5. That price change would set amount to 4*5=20, but
  // the chain ends first and the values stay 10 and 5.
  EXPECT_DOUBLE_EQ(value("amount").toDouble(), 10);
  EXPECT_DOUBLE_EQ(value("price").toDouble(), 5);
  EXPECT_DOUBLE_EQ(value("qty").toDouble(), 4);
  // The cascade leaves nothing behind in ctx.formulaChain().
  EXPECT_TRUE(ctx.formulaChain().isEmpty());
}

TEST_F(FormulaTest, MultiValueFormulaFillsFieldsByPositionAndIsSkippedWhenItWritesTheChange) {
  // The "(select …)|matname;price" form runs the sub-select and copies its columns, by position,
  // into the listed fields. Its &price& is still the old 2.5 when the statement is built.
  formulas({{"matname",
             "(select matname, price from mat where matcode='&matcode&' and &price&>=0)|matname;price"},
            {"amount", "&qty&*&price&"}});
  detail->edit();
  detail->fieldByName("matcode").setValue("M2");
  EXPECT_TRUE(changed("matcode"));
  EXPECT_EQ(ctx.scratch().sql(),
            QStringLiteral("select * from (select matname, price from mat where matcode='M2' and 2.5>=0)"));
  EXPECT_EQ(value("matname").toString(), QStringLiteral("螺母"));
  EXPECT_DOUBLE_EQ(value("price").toDouble(), 0);  // a null money column gives "0"

  // Typing the price must not be undone by the look-up formula; the formulas after it run.
  detail->fieldByName("price").setValue(5.0);
  // price is one of the look-up formula's targets, so that formula is skipped. The scratch
  // statement is then amount's 3*5, and amount becomes 15.
  EXPECT_TRUE(changed("price"));
  EXPECT_EQ(ctx.scratch().sql(), QStringLiteral("select 3*5 as myvalue "));
  EXPECT_DOUBLE_EQ(value("price").toDouble(), 5);
  EXPECT_DOUBLE_EQ(value("amount").toDouble(), 15);
}

TEST_F(FormulaTest, SetUpErrorStopsTheFormulasAfterIt) {
  // amount runs first and keeps its 7.5. tax names a field no dataset has, so the run stops with
  // one message, and tax and amount1 stay null.
  formulas({{"amount", "&qty&*&price&"}, {"tax", "&qty&*&nosuch&"}, {"amount1", "&qty&+1"}});
  EXPECT_FALSE(changed("qty"));
  EXPECT_EQ(port.texts(), QStringList{"公式设置错误"});
  EXPECT_DOUBLE_EQ(value("amount").toDouble(), 7.5);  // already set: stays
  EXPECT_FALSE(value("tax").isValid());
  EXPECT_FALSE(value("amount1").isValid());
}

TEST_F(FormulaTest, UnpairedAmpersandIsASetUpError) {
  // The last & has no closing partner; this is reported as a set-up message, not sent to the
  // database.
  formulas({{"amount", "&qty&*&price"}});
  EXPECT_FALSE(changed("qty"));
  EXPECT_EQ(port.texts(), QStringList{"公式设置错误"});
}

TEST_F(FormulaTest, DatabaseRejectionRaises) {
  // The formula expands to "select 3* as myvalue", which the database refuses. The DbError comes
  // out of calctotal instead of becoming a message.
  formulas({{"amount", "&qty&*"}});
  EXPECT_THROW(changed("qty"), DbError);
}

TEST_F(FormulaTest, TypedValuesNeverChangeTheStatement) {
  // matname sits inside quotes, and code stands bare where a number is expected. O'Brien's length
  // 7 shows the quote was doubled. The third name's length, 20, shows the whole text stayed one
  // literal. " 5 " is read as 5 (10), while "1 or 1" and "" are refused with a message.
  formulas({{"namelen", "length('&matname&')"}, {"amount", "&code&*2"}});
  const struct {
    const char* matname;
    const char* code;
    double namelen;
    QVariant amount;
    QStringList texts;
  } cases[] = {
      {"螺丝", "4", 2, 8.0, {}},
      {"O'Brien", "-4", 7, -8.0, {}},
      {"x') + 100 + length('", " 5 ", 20, 10.0, {}},
      {"ok", "1 or 1", 2, QVariant(), {"字段“code”的值必须是数字：1 or 1"}},
      {"ok", "", 2, QVariant(), {"字段“code”的值必须是数字："}},
  };
  // amount is cleared each round, so a refused code leaves it null instead of keeping the previous
  // round's result.
  for (const auto& c : cases) {
    port.clear();
    detail->edit();
    detail->fieldByName("matname").setValue(QString::fromUtf8(c.matname));
    detail->fieldByName("code").setValue(QString::fromUtf8(c.code));
    detail->fieldByName("amount").clear();
    changed("matname");
    changed("code");
    EXPECT_DOUBLE_EQ(value("namelen").toDouble(), c.namelen) << c.matname;
    EXPECT_EQ(value("amount"), c.amount) << c.code;
    EXPECT_EQ(port.texts(), c.texts) << c.code;
  }
}

// -2 is wrapped as (-2), so the statement is 2.5-(-2)=4.5. Left unwrapped, it would read 2.5--2,
// where -- starts an SQL comment.
TEST_F(FormulaTest, NegativeNumbersStayNumbers) {
  formulas({{"amount", "&price&-&qty&"}});
  detail->edit();
  detail->fieldByName("qty").setValue(-2.0);
  EXPECT_TRUE(changed("qty"));
  EXPECT_EQ(ctx.scratch().sql(), QStringLiteral("select 2.5-(-2) as myvalue "));
  EXPECT_DOUBLE_EQ(value("amount").toDouble(), 4.5);
}

// Formulas whose placeholders are all bare numbers run prepared, with the numbers bound: the
// result must be the one the statement text gives.
TEST_F(FormulaTest, PreparedFormulasAgreeWithTheirText) {
  // For each qty, calctotal stores amount and records its statement text; that text is then run on
  // its own and the two results must agree. For example, 10/4 gives 2 as integer division and
  // 10.5/4 gives 2.625, "1&qty&" with 25 reads 125, and "&qty&e1" with 3 reads 30.
  const struct {
    const char* formula;
    std::vector<double> quantities;
  } cases[] = {
      {"&qty&*&price&", {3, -2, 0.1, 1e20}},
      {"&qty&/4", {10, 10.5, -7}},  // whole numbers divide as integers, as in the text
      {"&price&-&qty&", {-2, 4}},
      {"case when &qty&>2 then 1 else 0 end", {3, 2}},
      {"abs(&qty&)+&qty&", {-1.5, 7}},
      {"1&qty&", {3, 25}},  // glued to a number: runs as its text
      {"&qty&e1", {3}},
      {"&qty&", {123456789012345}},
  };
  for (const auto& c : cases) {
    // formulas() appends, so gfield is emptied per case; otherwise earlier formulas for amount
    // would still run.
    db.conn().execute(QStringLiteral("delete from gfield"));
    formulas({{"amount", c.formula}});
    for (double qty : c.quantities) {
      detail->edit();
      detail->fieldByName("qty").setValue(qty);
      ASSERT_TRUE(changed("qty"));
      // Runs the recorded statement text directly, giving the value the text alone produces.
      const QVariant text = db.conn().scalar(ctx.scratch().sql());
      EXPECT_DOUBLE_EQ(value("amount").toDouble(), text.toDouble())
          << c.formula << " with " << qty << ": " << ctx.scratch().sql().toStdString();
    }
  }
}

TEST_F(FormulaTest, NullNumberCountsAsZeroAndNullResultGivesZero) {
  // The null price counts as 0, so amount is 3*0=0. tax's literal null makes its select return
  // null, which is stored as 0.0. Because tax runs last, the scratch statement is tax's.
  formulas({{"amount", "&qty&*&price&"}, {"tax", "&qty&+null"}});
  detail->edit();
  detail->fieldByName("price").clear();
  EXPECT_TRUE(changed("qty"));
  EXPECT_EQ(ctx.scratch().sql(), QStringLiteral("select 3+null as myvalue "));
  EXPECT_DOUBLE_EQ(value("amount").toDouble(), 0);
  EXPECT_EQ(value("tax"), QVariant(0.0));
}

}  // namespace
}  // namespace quorin::test
