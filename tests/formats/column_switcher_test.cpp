// The column switcher: ticks follow what the grid shows, confirming shows and hides columns,
// and nothing is written to gfield.
#include "formats/formats_fixture.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/ui/record_set_model.h"
#include "templates/common/grid_column_switcher.h"

#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace quorin {
namespace {

using test::FormatsFixture;

class ColumnSwitcherTest : public testing::Test {
 protected:
  // Each listed field with "+" when ticked, "-" when not.
  static QStringList ticks(Tgridcontrol& dialog) {
    QStringList out;
    for (int row = 0; row < dialog.DBGridEh1->rowCount(); ++row)
      out << dialog.DBGridEh1->cellText(row, 0) + (dialog.DBGridEh1->model()->isChecked(row, 1) ? "+" : "-");
    return out;
  }
  QStringList gfieldShown() {
    return x.rows(QStringLiteral("select fieldid, showongrid from gfield where formid=7 and headflag=0 order by statisid"));
  }

  FormatsFixture x;
};

TEST_F(ColumnSwitcherTest, TicksShowWhatTheGridShowsAndConfirmAppliesThem) {
  const QStringList gfieldBefore = gfieldShown();
  showColumn(*x.grid.columnByFieldName(QStringLiteral("unit")), false);
  Tgridcontrol dialog(x.f.engine, &x.grid, 7, 1, 0);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("窗体格式控制"));
  EXPECT_EQ(dialog.size(), QSize(378, 429));
  EXPECT_EQ(dialog.Button1->text(), QStringLiteral("确认"));
  EXPECT_EQ(dialog.DBGridEh1->column(0)->title(), QStringLiteral("字段名"));
  EXPECT_EQ(dialog.DBGridEh1->column(1)->title(), QStringLiteral("显示"));
  EXPECT_TRUE(dialog.DBGridEh1->column(0)->readOnly());
  // Fields with showongrid 0 (the hidden sum column) are not offered.
  EXPECT_EQ(ticks(dialog), (QStringList{"编码+", "名称+", "单位-", "数量|入库+", "数量|出库+", "金额+",
                                        "日期+", "停用+"}));
  EXPECT_EQ(dialog.client_format->currentRow(), 0);

  // The user ticks 单位 and clears 名称 with clicks on the check boxes.
  QTableView* view = dialog.DBGridEh1->tableView();
  for (int row : {1, 2}) {
    const QRect box = view->visualRect(view->model()->index(row, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
  }
  EXPECT_EQ(ticks(dialog).mid(1, 2), (QStringList{"名称-", "单位+"}));
  dialog.Button1->click();

  EXPECT_FALSE(x.grid.columnByFieldName(QStringLiteral("name"))->visible());
  EXPECT_TRUE(x.grid.columnByFieldName(QStringLiteral("unit"))->visible());
  EXPECT_EQ(x.grid.tableView()->columnWidth(2), 50);  // shown at its width
  EXPECT_TRUE(x.grid.columnByFieldName(QStringLiteral("code"))->visible());
  EXPECT_FALSE(x.grid.columnByFieldName(QStringLiteral("cost"))->visible());
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(gfieldShown(), gfieldBefore);
}

TEST_F(ColumnSwitcherTest, ALayoutsHiddenColumnIsShownUnticked) {
  applyLayout(x.f.engine, x.target(), GridLayout::fromStored(QStringLiteral("L"), QStringLiteral("code;name;"),
                                                             QStringLiteral("80;90;"), QStringLiteral("1;0;")));
  Tgridcontrol dialog(x.f.engine, &x.grid, 7, 1, 0);
  dialog.show();
  // Fields without a column in the grid are unticked and skipped on confirming.
  EXPECT_EQ(ticks(dialog).mid(0, 3), (QStringList{"编码+", "名称-", "单位-"}));
  // Ticking the field without a column changes nothing; ticking 名称 shows it at the
  // layout's width.
  for (const char* field : {"unit", "name"}) {
    ASSERT_TRUE(dialog.client_format->locate(QStringLiteral("fieldid"), QString::fromUtf8(field)));
    dialog.client_format->fieldByName(QStringLiteral("showongrid")).setValue(1);
  }
  dialog.Button1->click();
  EXPECT_EQ(x.fieldsShown(), (QStringList{"code", "name"}));
  EXPECT_TRUE(x.grid.column(1)->visible());
  EXPECT_EQ(x.grid.tableView()->columnWidth(1), 90);
}

TEST_F(ColumnSwitcherTest, TheDetailGridListsTheDetailFields) {
  Tgridcontrol dialog(x.f.engine, &x.grid, 7, 10, 1);
  dialog.show();
  EXPECT_EQ(ticks(dialog), QStringList{"明细编码+"});  // the list grid has a code column shown
}

}  // namespace
}  // namespace quorin
