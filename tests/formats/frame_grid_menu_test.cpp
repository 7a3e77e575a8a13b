// The frame's grid pop-up menu and the print drop-down's export, on a window whose main grid
// shows the goods list.
#include "formats/formats_fixture.h"
#include "formats/xlsx_reader.h"
#include "platform/db/datasets/client_dataset.h"
#include "templates/common/grid_column_switcher.h"
#include "templates/common/grid_format_dialog.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <functional>

namespace quorin {
namespace {

using test::FormatsFixture;

// Puts a TemplateFrame for form 7, type 1, around a DataGrid that shows the goods query with
// columns built from gfield, like the fixture's own grid.
class FrameGridMenuTest : public testing::Test {
 protected:
  FrameGridMenuTest() {
    frame = new TemplateFrame(x.f.services);
    frame->setForm(7, 1);
    frame->initFrame();
    // The grid is a child widget of the frame's body, so deleting the frame in the destructor
    // removes it too.
    grid = new DataGrid(frame->body());
    frame->bodyLayout->addWidget(grid);
    frame->setMainGrid(grid);
    grid->setDataSet(x.goods);
    addSpecColumns(*grid, buildColumns(*x.gfield, 0, x.colors, x.picks));
  }
  ~FrameGridMenuTest() override { delete frame; }

  // Runs `work` on the modal dialog the next menu item opens, once its event loop runs.
  template <typename Dialog>
  void onDialog(std::function<void(Dialog&)> work) {
    // The timer is queued before the menu item is triggered and fires only once the modal dialog's
    // event loop runs, so work acts on the open dialog. Rejecting a dialog that work left open
    // lets the trigger call return.
    QTimer::singleShot(0, frame, [work] {
      auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
      // A failed assert leaves only this lambda, not the test.
      ASSERT_NE(dialog, nullptr);
      work(*dialog);
      if (dialog->isVisible()) dialog->reject();
    });
  }

  FormatsFixture x;
  TemplateFrame* frame = nullptr;
  DataGrid* grid = nullptr;
};

TEST_F(FrameGridMenuTest, FreezeAndUnfreeze) {
  // With column 3 current the test expects three frozen columns; with the last column current the
  // count stays at the 0 left before.
  grid->setCurrentColumn(3);
  frame->N1->trigger();
  EXPECT_EQ(grid->frozenColumnCount(), 3);
  frame->N2->trigger();
  EXPECT_EQ(grid->frozenColumnCount(), 0);
  grid->setCurrentColumn(grid->columnCount() - 1);
  frame->N1->trigger();
  EXPECT_EQ(grid->frozenColumnCount(), 0);
}

TEST_F(FrameGridMenuTest, TheLayoutManagerSavesTheWindowsGrid) {
  // The stored widths should start with 80 for code, taken from gfield, then this 200 for name.
  grid->columnByFieldName(QStringLiteral("name"))->setWidth(200);
  // In the dialog, the layout is named, then the buttons labelled save, set as default and exit
  // are clicked in that order.
  onDialog<TGridFormat>([](TGridFormat& d) {
    d.Edit1->setText(QStringLiteral("宽名称"));
    d.Button1->click();
    d.Button3->click();
    d.Button2->click();
  });
  frame->N4->trigger();
  EXPECT_EQ(x.rows(QStringLiteral("select formid, formtype, formatname, dcflag from userformat")),
            QStringList{"7\t1\t宽名称\t1"});
  EXPECT_TRUE(x.rows(QStringLiteral("select widthstr from userformat")).value(0).startsWith(QStringLiteral("80;200;")));
}

TEST_F(FrameGridMenuTest, TheColumnSwitcherHidesAColumnOfTheWindowsGrid) {
  // The switcher's format dataset is edited directly: the unit row's showongrid goes to 0 before
  // Button1 is clicked.
  onDialog<Tgridcontrol>([](Tgridcontrol& d) {
    ASSERT_TRUE(d.client_format->locate(QStringLiteral("fieldid"), QStringLiteral("unit")));
    d.client_format->fieldByName(QStringLiteral("showongrid")).setValue(0);
    d.Button1->click();
  });
  frame->N3->trigger();
  EXPECT_FALSE(grid->columnByFieldName(QStringLiteral("unit"))->visible());
  EXPECT_TRUE(grid->columnByFieldName(QStringLiteral("name"))->visible());
}

TEST_F(FrameGridMenuTest, TheExportItemWritesTheGridAndLogsTheFormsName) {
  QTemporaryDir dir;
  // The path is given without a suffix, and the file is read back as frame.xlsx.
  x.f.port.chooseNextFile(dir.filePath(QStringLiteral("frame")));
  frame->excle1->trigger();
  test::XlsxReader book(dir.filePath(QStringLiteral("frame.xlsx")));
  // The sheet's third row, second cell, should hold the name of the first goods row.
  EXPECT_EQ(book.rows().value(2).value(1), QStringLiteral("螺丝"));
  EXPECT_EQ(x.rows(QStringLiteral("select formid, formname, usercode, event from log_excelout")),
            QStringList{"7\t商品资料\tu01\t导出xls"});
}

}  // namespace
}  // namespace quorin
