// Named grid layouts per user and form: what is stored, replacing, the default mark,
// deleting, the default applied at opening, and freezing columns.
#include "formats/formats_fixture.h"

#include <QRegularExpression>
#include <QTableView>
#include <gtest/gtest.h>

namespace quorin {
namespace {

using test::FormatsFixture;

// Each test gets a fresh fixture and a GridFormatStore over its engine. stored() reads userformat
// rows back as tab-separated text, and layout() builds a GridLayout from the same strings the
// table holds.
class GridLayoutsTest : public testing::Test {
 protected:
  GridLayoutsTest() : store(x.f.engine) {}

  // The default condition 1=1 selects every row, of every user.
  QStringList stored(const QString& where = QStringLiteral("1=1")) {
    return x.rows(QStringLiteral("select usercode, username, formid, formtype, formatname, formatstr,"
                                 " widthstr, visstr, dcflag from userformat where ") +
                  where + QStringLiteral(" order by usercode, formtype, formatname"));
  }
  GridLayout layout(const QString& name, const QString& fields, const QString& widths,
                    const QString& visible) {
    return GridLayout::fromStored(name, fields, widths, visible);
  }

  FormatsFixture x;
  GridFormatStore store;
};

TEST_F(GridLayoutsTest, SavesTheGridAsItLooksAndAppliesItAgain) {
  x.grid.columnByFieldName(QStringLiteral("name"))->setWidth(150);
  // After the move the grid order is name, code, unit and so on, and the stored field list follows
  // it.
  x.grid.moveColumn(1, 0);  // the user dragged the name before the code
  showColumn(*x.grid.columnByFieldName(QStringLiteral("unit")), false);
  GridLayout now = currentLayout(x.grid);
  now.name = QStringLiteral("窄表");
  store.save(7, 1, now);

  const QStringList rows = stored();
  ASSERT_EQ(rows.size(), 1);
  const QStringList row = rows[0].split(u'\t');
  EXPECT_EQ(row.mid(0, 6), (QStringList{"u01", "张三", "7", "1", "窄表",
                                        "name;code;unit;inqty;outqty;amount;cost;billdate;stop;"}));
  // The cost column is built hidden: the table may have taken its width (stored as 0, read
  // back as the field's own), so only the columns the user touched are compared exactly.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^150;80;50;70;70;90;(0|90);90;40;$")).match(row.value(6)).hasMatch())
      << row.value(6).toStdString();
  // Visible flags: the two zeros are unit, hidden by hand, and cost, built hidden from showongrid
  // 0. dcflag is 0 because saving alone marks no default.
  EXPECT_EQ(row.mid(7), (QStringList{"1;1;0;1;1;1;0;1;1;", "0"}));

  // Rebuilding from gfield first undoes the move, the width and the hidden flag, so the checks
  // below can only come from the stored layout; all nine fields are expected applied.
  x.buildFromFields();
  ASSERT_EQ(applyLayout(x.f.engine, x.target(), store.layouts(7, 1).value(0)), 9);
  EXPECT_EQ(x.fieldsShown().mid(0, 2), (QStringList{"name", "code"}));
  EXPECT_EQ(x.grid.columnByFieldName(QStringLiteral("name"))->width(), 150);
  EXPECT_FALSE(x.grid.columnByFieldName(QStringLiteral("unit"))->visible());
  // While hidden, unit still reports its stored 50, and showing it puts 50 back in the view.
  EXPECT_EQ(x.grid.columnByFieldName(QStringLiteral("unit"))->width(), 50);
  EXPECT_TRUE(x.grid.columnByFieldName(QStringLiteral("code"))->visible());
  EXPECT_EQ(x.grid.columnByFieldName(QStringLiteral("cost"))->width(), 90);

  // Shown again, the column has its width back.
  showColumn(*x.grid.columnByFieldName(QStringLiteral("unit")), true);
  EXPECT_EQ(x.grid.columnByFieldName(QStringLiteral("unit"))->width(), 50);
  // unit is third after name and code, so its view column is 2.
  EXPECT_EQ(x.grid.tableView()->columnWidth(2), 50);
}

TEST_F(GridLayoutsTest, AppliedColumnsFollowTheLayoutOrderAndKeepTheirFieldSettings) {
  store.save(7, 1, layout("金额在前", "amount;unit;code;", "100;60;85;", "1;1;1;"));
  ASSERT_EQ(applyLayout(x.f.engine, x.target(), store.layouts(7, 1).value(0)), 3);

  EXPECT_EQ(x.fieldsShown(), (QStringList{"amount", "unit", "code"}));
  const GridColumn* amount = x.grid.column(0);
  EXPECT_EQ(amount->width(), 100);
  EXPECT_EQ(amount->title(), QStringLiteral("金额"));
  EXPECT_EQ(amount->footerKind(), GridColumn::FooterKind::Sum);
  // The footer shows the sum in the column's own format, as when the form builds the column.
  EXPECT_EQ(amount->footerDisplayFormat(), QStringLiteral("#,##0.00"));
  // The amounts 1234.5 + 2000 + 0.125 sum to 3234.625, which the #,##0.00 format shows as
  // 3,234.63.
  EXPECT_EQ(x.grid.footerText(0), QStringLiteral("3,234.63"));
  // The pick list comes from the two UNIT dictionary rows, as for the built column.
  EXPECT_EQ(x.grid.column(1)->pickList(), (QStringList{"个", "箱"}));
  EXPECT_EQ(x.grid.column(2)->color(), QColor(208, 208, 255));  // required colour
}

TEST_F(GridLayoutsTest, ApplyingSkipsGoneFieldsAndKeepsHiddenFieldsHidden) {
  struct Case {
    const char* fields;
    const char* widths;
    const char* visible;
    QStringList columns;
    QList<bool> shown;
    QList<int> widthsAfter;
  };
  const Case cases[] = {
      // A field the form no longer has is skipped.
      {"gone;code;", "30;66;", "1;1;", {"code"}, {true}, {66}},
      // showongrid 0 hides the column whatever the layout says.
      {"cost;code;", "50;50;", "1;1;", {"cost", "code"}, {false, true}, {50, 50}},
      // Widths and flags missing at the end: the field's own settings.
      {"code;name;", "61;", "0;", {"code", "name"}, {false, true}, {61, 120}},
      // A width no one could see the column at, or no number: the field's own.
      {"code;name;", "0;x;", "1;1;", {"code", "name"}, {true, true}, {80, 120}},
      // The detail field of the same name is not a column of this grid.
      {"code;", "12;", "1;", {"code"}, {true}, {12}},
  };
  // Each case starts from a grid freshly built from gfield, so one case's layout cannot carry into
  // the next; the apply result must equal the number of expected columns.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    x.buildFromFields();
    ASSERT_EQ(applyLayout(x.f.engine, x.target(), layout("L", c.fields, c.widths, c.visible)),
              c.columns.size());
    EXPECT_EQ(x.fieldsShown(), c.columns);
    for (int i = 0; i < c.columns.size(); ++i) {
      EXPECT_EQ(x.grid.column(i)->visible(), c.shown[i]) << i;
      EXPECT_EQ(x.grid.column(i)->width(), c.widthsAfter[i]) << i;
    }
  }
}

TEST_F(GridLayoutsTest, ALayoutWithNoKnownFieldLeavesTheGridAlone) {
  const QStringList before = x.fieldsShown();
  // Neither field is on the form, so the result is 0 and the built columns stay.
  EXPECT_EQ(applyLayout(x.f.engine, x.target(), layout("L", "gone;lost;", "1;2;", "1;1;")), 0);
  EXPECT_EQ(x.fieldsShown(), before);
}

TEST_F(GridLayoutsTest, WithoutTheFormsGfieldDatasetTheFieldsAreReadFromTheDatabase) {
  GridFormatTarget t = x.target();
  // With no gfield dataset the fields come from the database; the capital CODE in the layout still
  // ends up as the code column.
  t.gfield = nullptr;
  ASSERT_EQ(applyLayout(x.f.engine, t, layout("L", "name;CODE;", "90;70;", "1;1;")), 2);
  EXPECT_EQ(x.fieldsShown(), (QStringList{"name", "code"}));
  EXPECT_EQ(x.grid.column(1)->title(), QStringLiteral("编码"));  // headflag 0, not the detail field
}

TEST_F(GridLayoutsTest, SavingUnderAnExistingNameReplacesItAndDropsItsDefaultMark) {
  store.save(7, 1, layout("甲", "code;", "10;", "1;"));
  store.save(7, 1, layout("乙", "name;", "20;", "1;"));
  store.setDefault(7, 1, QStringLiteral("甲"));
  // Resaving 甲 replaces its fields, widths and flags and puts its dcflag back to 0, as the
  // expected rows show.
  store.save(7, 1, layout("甲", "code;name;", "11;22;", "1;0;"));

  EXPECT_EQ(stored(), (QStringList{"u01\t张三\t7\t1\t乙\tname;\t20;\t1;\t0",
                                   "u01\t张三\t7\t1\t甲\tcode;name;\t11;22;\t1;0;\t0"}));
}

TEST_F(GridLayoutsTest, LayoutsBelongToOneUserFormAndFormType) {
  store.save(7, 1, layout("我的", "code;", "10;", "1;"));
  store.save(7, 10, layout("我的", "name;", "20;", "1;"));
  x.f.engine.setCurrentUser(QStringLiteral("u02"), QStringLiteral("李四"));
  // A second user saving the same name for form 7, type 1, adds a row instead of replacing the
  // first user's row.
  store.save(7, 1, layout("我的", "unit;", "30;", "1;"));
  store.setDefault(7, 1, QStringLiteral("我的"));

  // layouts() and remove act only on the current user's rows: the second user sees one layout, and
  // removing it leaves the first user's two rows.
  EXPECT_EQ(store.layouts(7, 1).size(), 1);
  EXPECT_EQ(store.layouts(7, 1).value(0).fields, QStringList{"unit"});
  store.remove(7, 1, QStringLiteral("我的"));
  EXPECT_TRUE(store.layouts(7, 1).isEmpty());

  x.f.engine.setCurrentUser(QStringLiteral("u01"), QStringLiteral("张三"));
  EXPECT_EQ(stored(QStringLiteral("usercode='u01'")),
            (QStringList{"u01\t张三\t7\t1\t我的\tcode;\t10;\t1;\t0", "u01\t张三\t7\t10\t我的\tname;\t20;\t1;\t0"}));
  EXPECT_TRUE(stored(QStringLiteral("usercode='u02'")).isEmpty());
}

TEST_F(GridLayoutsTest, SettingADefaultClearsTheMarkOnTheUsersOtherLayoutsOnly) {
  store.save(7, 1, layout("A", "code;", "10;", "1;"));
  store.save(7, 1, layout("B", "code;", "10;", "1;"));
  store.save(7, 2, layout("C", "code;", "10;", "1;"));
  store.setDefault(7, 2, QStringLiteral("C"));
  x.f.engine.setCurrentUser(QStringLiteral("u02"), QStringLiteral("李四"));
  store.save(7, 1, layout("A", "code;", "10;", "1;"));
  store.setDefault(7, 1, QStringLiteral("A"));
  x.f.engine.setCurrentUser(QStringLiteral("u01"), QStringLiteral("张三"));

  // Marking A then B for one user, form and type leaves only B marked; C, of form type 2, and the
  // other user's A keep their marks.
  store.setDefault(7, 1, QStringLiteral("A"));
  store.setDefault(7, 1, QStringLiteral("B"));
  EXPECT_EQ(x.rows(QStringLiteral("select usercode, formtype, formatname, dcflag from userformat"
                                  " order by usercode, formtype, formatname")),
            (QStringList{"u01\t1\tA\t0", "u01\t1\tB\t1", "u01\t2\tC\t1", "u02\t1\tA\t1"}));
  EXPECT_EQ(store.defaultLayout(7, 1)->name, QStringLiteral("B"));
}

TEST_F(GridLayoutsTest, QuotesInNamesAndUserCodesAreValuesNotStatement) {
  x.f.engine.setCurrentUser(QStringLiteral("o'neil"), QStringLiteral("O'Neil"));
  const QString name = QStringLiteral("x' or '1'='1");
  // The name holds quotes and a condition. The expected rows show that save, setDefault and remove
  // each took it as one name, and that a user code with a quote was stored as given.
  store.save(7, 1, layout(name, "code;", "10;", "1;"));
  store.save(7, 1, layout(QStringLiteral("other"), "code;", "10;", "1;"));
  store.setDefault(7, 1, name);
  EXPECT_EQ(store.defaultLayout(7, 1)->name, name);
  store.remove(7, 1, name);
  EXPECT_EQ(x.rows(QStringLiteral("select usercode, username, formatname from userformat")),
            QStringList{"o'neil\tO'Neil\tother"});
}

TEST_F(GridLayoutsTest, InitgridAppliesExactlyOneDefault) {
  // built is the column list from gfield; it is compared after each refused call to show initgrid
  // left the grid alone.
  const QStringList built = x.fieldsShown();
  EXPECT_FALSE(initgrid(x.f.engine, x.target()));  // no layout at all
  EXPECT_EQ(x.fieldsShown(), built);

  store.save(7, 1, layout("A", "name;code;", "90;70;", "1;0;"));
  EXPECT_FALSE(initgrid(x.f.engine, x.target()));  // a layout, but no default
  store.setDefault(7, 1, QStringLiteral("A"));
  x.f.engine.setCurrentUser(QStringLiteral("u02"), QStringLiteral("李四"));
  EXPECT_FALSE(initgrid(x.f.engine, x.target()));  // another user's default
  EXPECT_EQ(x.fieldsShown(), built);

  x.f.engine.setCurrentUser(QStringLiteral("u01"), QStringLiteral("张三"));
  EXPECT_FALSE(initgrid(x.f.engine, x.target(10)));  // another form type
  // Only the current user's default for form 7, type 1, applies: name before code, with code
  // hidden.
  EXPECT_TRUE(initgrid(x.f.engine, x.target()));
  EXPECT_EQ(x.fieldsShown(), (QStringList{"name", "code"}));
  EXPECT_FALSE(x.grid.column(1)->visible());

  // Two layouts marked as default (written by another program): none applies.
  x.buildFromFields();
  // A is still marked from before, so with B there are two marked rows for the same user, form and
  // type.
  x.f.db.conn().execute(QStringLiteral("insert into userformat (usercode, formid, formtype, formatname,"
                                       " formatstr, widthstr, visstr, dcflag) values"
                                       " ('u01', 7, 1, 'B', 'unit;', '50;', '1;', 1)"));
  EXPECT_FALSE(initgrid(x.f.engine, x.target()));
  EXPECT_EQ(x.fieldsShown(), built);
}

TEST_F(GridLayoutsTest, ADefaultNamingOnlyGoneFieldsIsNotApplied) {
  x.f.db.conn().execute(QStringLiteral("insert into userformat (usercode, formid, formtype, formatname,"
                                       " formatstr, widthstr, visstr, dcflag) values"
                                       " ('u01', 7, 1, 'old', 'gone;', '50;', '1;', 1)"));
  const QStringList built = x.fieldsShown();
  // The only default names a field the form lacks, so nothing is applied and initgrid returns
  // false.
  EXPECT_FALSE(initgrid(x.f.engine, x.target()));
  EXPECT_EQ(x.fieldsShown(), built);
}

TEST_F(GridLayoutsTest, FreezingKeepsTheColumnsLeftOfTheCurrentOne) {
  struct Case {
    int current;
    QStringList hidden;
    bool changed;
    int frozen;
  };
  // current is a column index, changed is what freezeLeftOfCurrent should return, and frozen is
  // the count expected afterwards. At index 3 the three columns to its left are frozen; at the
  // last shown column the count stays at 2.
  const Case cases[] = {
      {3, {}, true, 3},
      {0, {}, true, 0},
      {8, {}, false, 2},            // the last column: nothing changes
      {7, {"stop"}, false, 2},      // the last column shown
      {5, {"stop"}, true, 5},       // a shown column follows (cost between them is hidden)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    x.buildFromFields();
    // Each case starts at two frozen columns, so a call that changes nothing is visible as an
    // unchanged 2.
    x.grid.setFrozenColumnCount(2);
    for (const QString& name : c.hidden) x.grid.columnByFieldName(name)->setVisible(false);
    x.grid.setCurrentColumn(c.current);
    // Checks that the grid took the current column, so a wrong count points at freezing and not at
    // the move.
    ASSERT_EQ(x.grid.currentColumn(), c.current);
    EXPECT_EQ(freezeLeftOfCurrent(x.grid), c.changed);
    EXPECT_EQ(x.grid.frozenColumnCount(), c.frozen);
  }
  // After the loop the last case's five frozen columns remain, and unfreezing brings the count to
  // 0.
  unfreezeColumns(x.grid);
  EXPECT_EQ(x.grid.frozenColumnCount(), 0);
}

TEST_F(GridLayoutsTest, ApplyingALayoutKeepsTheFrozenCountWithinTheNewColumns) {
  x.grid.setFrozenColumnCount(2);
  // Four columns with two frozen: the count stays at 2.
  applyLayout(x.f.engine, x.target(), layout("L", "amount;code;name;unit;", "1;2;3;4;", "1;1;1;1;"));
  EXPECT_EQ(x.grid.frozenColumnCount(), 2);
  x.grid.setFrozenColumnCount(3);
  // Only two columns now, so three frozen is cut to 1, leaving one column unfrozen.
  applyLayout(x.f.engine, x.target(), layout("L", "amount;code;", "1;2;", "1;1;"));
  EXPECT_EQ(x.grid.frozenColumnCount(), 1);
}

}  // namespace
}  // namespace quorin
