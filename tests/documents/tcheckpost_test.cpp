// The posting-warnings dialog as the user sees it: every column title whole, however narrow
// the check-box columns are.
#include "documents/tcheckpost.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/grid_column.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <gtest/gtest.h>

namespace quorin::test {
namespace {

TEST(TcheckpostTest, EveryColumnTitleIsShownWhole) {
  Tcheckpost dialog;
  dialog.Init({{true, QStringLiteral("物料 M1 库存不足")}, {false, QStringLiteral("物料 M1 低于成本")}});
  dialog.show();
  QApplication::processEvents();
  QHeaderView* header = dialog.DBGridEh1->tableView()->horizontalHeader();
  // The title cell keeps 3 pixels clear on either side of its text.
  for (const char* title : {"报警", "错误", "错误提示"}) {
    const QString text = QString::fromUtf8(title);
    GridColumn* column = nullptr;
    for (int c = 0; c < dialog.DBGridEh1->columnCount(); ++c)
      if (dialog.DBGridEh1->column(c)->title() == text) column = dialog.DBGridEh1->column(c);
    ASSERT_NE(column, nullptr) << title;
    const int width = header->sectionSize(dialog.DBGridEh1->columnIndex(column));
    EXPECT_EQ(header->fontMetrics().elidedText(text, Qt::ElideRight, width - 6), text) << title << " in " << width;
  }
  // The message column keeps its width.
  EXPECT_EQ(header->sectionSize(2), 305);
  if (qEnvironmentVariableIsSet("QUORIN_SCREENSHOTS"))
    dialog.grab().save(QString::fromLocal8Bit(qgetenv("QUORIN_SCREENSHOTS")) + QStringLiteral("/tcheckpost.png"));
}

}  // namespace
}  // namespace quorin::test
