// Column descriptions applied to a real grid: formats shared by cells and footers, hidden sum
// columns, the footer colour, gridvisible and the hook of writable columns.
#include "frame/frame_fixture.h"
#include "platform/ui/record_set_model.h"
#include "templates/common/grid_builder.h"

#include <gtest/gtest.h>

namespace quorin {
namespace {

// Expected sums: amount is 1234.5 + 2000 = 3234.5 and cost is 2 + 3.25 = 5.25. cost has showongrid
// 0 but sumfield 1. stop holds '1' and '0'.
const char* kGridBuilderFixture =
    "create table goods (rowid text, code text, name text, unit text, stop text, amount real,"
    " cost real);"
    "insert into goods values ('1', 'G1', '螺丝', '个', '1', 1234.5, 2),"
    " ('2', 'G2', '螺母', '箱', '0', 2000, 3.25);"
    "insert into _sysdict (dictid, dictvalue) values ('UNIT', '个'), ('UNIT', '箱');"
    "insert into gfield (formid, fieldid, headflag, statisid, fieldname, gridlength, displayformat,"
    " readonly, keyinput, showongrid, sumfield, GridControlType, ft) values"
    " (7, 'code',   0, 1, '编码',   80, null,       0, 1, 1, 0, 1, null),"
    " (7, 'name',   0, 2, '名称',  120, null,       1, 0, 1, 0, 3, '12'),"
    " (7, 'unit',   0, 3, '单位',   50, null,       0, 0, 1, 0, 2, 'UNIT'),"
    " (7, 'stop',   0, 4, '停用',   40, null,       0, 0, 1, 0, 6, null),"
    " (7, 'amount', 0, 5, '金额',   90, '#,##0.00', 0, 0, 1, 1, 1, null),"
    " (7, 'cost',   0, 6, '成本',   90, '0.00',     0, 0, 0, 1, 1, null);";

class GridBuilderTest : public testing::Test {
 protected:
  // The grid is given its data set before columns are added, and the column list is built from the
  // headflag 0 rows.
  GridBuilderTest() : f(QString::fromUtf8(kGridBuilderFixture)), picks(f.engine.scratch()) {
    goods = &f.query(QStringLiteral("select * from goods order by rowid"));
    grid.setDataSet(goods);
    Query& gfield = f.query(QStringLiteral("select * from gfield where formid=7 order by statisid"));
    addSpecColumns(grid, buildColumns(gfield, 0, colors, picks));
  }

  test::FrameFixture f;
  GridColors colors;
  SysdictPickLists picks;
  Query* goods = nullptr;
  // grid is declared last, so it is destroyed before f and the query it points to.
  DataGrid grid;
};

TEST_F(GridBuilderTest, ColumnsTakeTheirSettings) {
  // All six rows become columns, including the hidden summed cost.
  ASSERT_EQ(grid.columnCount(), 6);
  GridColumn* code = grid.column(0);
  EXPECT_EQ(code->fieldName(), QStringLiteral("code"));
  EXPECT_EQ(code->title(), QStringLiteral("编码"));
  EXPECT_EQ(code->width(), 80);
  EXPECT_TRUE(code->titleButton());
  // code has keyinput 1, so it takes the required colour of a default GridColors.
  EXPECT_EQ(code->color(), QColor(208, 208, 255));
  EXPECT_FALSE(code->readOnly());

  GridColumn* name = grid.columnByFieldName(QStringLiteral("name"));
  EXPECT_TRUE(name->readOnly());
  EXPECT_EQ(name->color(), QColor(231, 231, 231));
  EXPECT_TRUE(name->editButton());

  GridColumn* unit = grid.columnByFieldName(QStringLiteral("unit"));
  EXPECT_EQ(unit->pickList(), (QStringList{"个", "箱"}));
  EXPECT_FALSE(unit->color().isValid());

  GridColumn* stop = grid.columnByFieldName(QStringLiteral("stop"));
  EXPECT_TRUE(stop->checkBoxes());
  // The check box stores "1" for checked and "0" for unchecked, matching the stop values.
  EXPECT_EQ(stop->keyList(), (QStringList{"1", "0"}));
  EXPECT_EQ(stop->checkedKey(), QStringLiteral("1"));
}

TEST_F(GridBuilderTest, CellsAndSumFooterShareTheDisplayFormat) {
  const int amount = grid.columnIndex(grid.columnByFieldName(QStringLiteral("amount")));
  // '#,##0.00' turns 1234.5 into "1,234.50"; the footer shows the same format on the sum 3234.5.
  EXPECT_EQ(grid.cellText(0, amount), QStringLiteral("1,234.50"));
  EXPECT_EQ(grid.cellText(1, amount), QStringLiteral("2,000.00"));
  EXPECT_EQ(grid.footerText(amount), QStringLiteral("3,234.50"));
  EXPECT_DOUBLE_EQ(grid.footerValue(QStringLiteral("amount")), 3234.5);
  EXPECT_EQ(grid.footerColor(), QColor(212, 208, 200));

  // A summed column that is not shown exists, hidden, and keeps summing.
  GridColumn* cost = grid.columnByFieldName(QStringLiteral("cost"));
  ASSERT_NE(cost, nullptr);
  EXPECT_FALSE(cost->visible());
  EXPECT_EQ(cost->footerKind(), GridColumn::FooterKind::Sum);
  EXPECT_EQ(cost->footerDisplayFormat(), QStringLiteral("0.00"));
  // The hidden column's footer sums 2 + 3.25 = 5.25 in its own '0.00' format.
  EXPECT_DOUBLE_EQ(grid.footerValue(QStringLiteral("cost")), 5.25);
}

TEST_F(GridBuilderTest, GridvisibleHidesTheNamedColumns) {
  gridvisible(grid, nullptr, 7);  // no hidden-field list: nothing happens
  EXPECT_TRUE(grid.columnByFieldName(QStringLiteral("name"))->visible());

  RecordSet hidedata;
  hidedata.addField(QStringLiteral("formid"), FieldType::Integer);
  hidedata.addField(QStringLiteral("hidefields"), FieldType::Text);
  hidedata.createDataSet();
  hidedata.append();
  hidedata.fieldByName(QStringLiteral("formid")).setValue(7);
  // nosuchfield matches no column and is passed over. UNIT hides the unit column, so names match
  // regardless of case.
  hidedata.fieldByName(QStringLiteral("hidefields")).setValue(QStringLiteral("name;nosuchfield;UNIT"));
  hidedata.post();
  gridvisible(grid, &hidedata, 7);
  EXPECT_FALSE(grid.columnByFieldName(QStringLiteral("name"))->visible());
  EXPECT_FALSE(grid.columnByFieldName(QStringLiteral("unit"))->visible());
  EXPECT_TRUE(grid.columnByFieldName(QStringLiteral("code"))->visible());
}

TEST_F(GridBuilderTest, WritableColumnsReportTheirEdits) {
  QStringList edited;
  QObject context;
  // Only edits to columns that are not read-only reach the callback.
  onWritableColumnEdited(grid, &context, [&](const QString& field) { edited << field; });
  const int code = grid.columnIndex(grid.columnByFieldName(QStringLiteral("code")));
  const int name = grid.columnIndex(grid.columnByFieldName(QStringLiteral("name")));
  ASSERT_TRUE(grid.model()->setData(grid.model()->index(0, code), QStringLiteral("G9"), Qt::EditRole));
  // name is read-only, so the model refuses the edit and no call is made.
  EXPECT_FALSE(grid.model()->setData(grid.model()->index(0, name), QStringLiteral("x"), Qt::EditRole));
  EXPECT_EQ(edited, QStringList{"code"});
  // The accepted edit is written through to the goods query's current field.
  EXPECT_EQ(goods->fieldByName(QStringLiteral("code")).asString(), QStringLiteral("G9"));
}

}  // namespace
}  // namespace quorin
