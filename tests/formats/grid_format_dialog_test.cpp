// The layout manager driven by its buttons: save, replace, set as default, delete, apply by
// a double click, exit.
#include "formats/formats_fixture.h"
#include "platform/ui/record_set_model.h"
#include "templates/common/grid_format_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace quorin {
namespace {

using test::FormatsFixture;

// Opens a TGridFormat for the fixture's grid, form 7, type 1, and shows it so that clicks and
// visibility checks act on a live dialog. x is declared before dialog because the dialog is built
// from it.
class GridFormatDialogTest : public testing::Test {
 protected:
  GridFormatDialogTest() : dialog(x.f.engine, x.target()) { dialog.show(); }

  QStringList layouts() {
    return x.rows(QStringLiteral("select formatname, formatstr, widthstr, visstr, dcflag from userformat"
                                 " where usercode='u01' and formid=7 and formtype=1 order by formatname"));
  }
  // Each name gets a * when its row's second column, the default check box, is ticked.
  QStringList listed() {
    QStringList out;
    for (int row = 0; row < dialog.DBGridEh1->rowCount(); ++row)
      out << dialog.DBGridEh1->cellText(row, 0) + (dialog.DBGridEh1->model()->isChecked(row, 1) ? "*" : "");
    return out;
  }
  void saveAs(const QString& name) {
    dialog.Edit1->setText(name);
    dialog.Button1->click();
  }
  // An ASSERT here returns only from this helper; the name printed shows which locate failed.
  void goTo(const QString& name) {
    ASSERT_TRUE(dialog.data_format->locate(QStringLiteral("formatname"), name)) << name.toStdString();
  }

  FormatsFixture x;
  TGridFormat dialog;
};

TEST_F(GridFormatDialogTest, ShowsItsControls) {
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("显示格式"));
  EXPECT_TRUE(dialog.isModal());
  EXPECT_EQ(dialog.size(), QSize(325, 398));
  EXPECT_EQ(dialog.Label1->text(), QStringLiteral("格式名称"));
  EXPECT_EQ(dialog.Button1->text(), QStringLiteral("保存格式"));
  EXPECT_EQ(dialog.Button3->text(), QStringLiteral("设置为缺省"));
  EXPECT_EQ(dialog.Button2->text(), QStringLiteral("退出"));
  EXPECT_EQ(dialog.Button4->text(), QStringLiteral("删除格式"));
  EXPECT_EQ(dialog.DBGridEh1->column(0)->title(), QStringLiteral("格式名称"));
  EXPECT_EQ(dialog.DBGridEh1->column(1)->title(), QStringLiteral("缺省"));
  EXPECT_TRUE(dialog.DBGridEh1->column(1)->checkBoxes());
  EXPECT_EQ(dialog.DBGridEh1->allowedOperations(), GridOperations());
}

TEST_F(GridFormatDialogTest, SavesReplacesAndListsTheUsersLayouts) {
  saveAs(QString());  // no name: nothing happens
  EXPECT_TRUE(layouts().isEmpty());

  // Hiding unit by hand, with cost already built hidden, gives this layout the visible flags
  // 1;1;0;1;1;1;0;1;1;.
  showColumn(*x.grid.columnByFieldName(QStringLiteral("unit")), false);
  saveAs(QStringLiteral("无单位"));
  showColumn(*x.grid.columnByFieldName(QStringLiteral("unit")), true);
  x.grid.columnByFieldName(QStringLiteral("code"))->setWidth(99);
  saveAs(QStringLiteral("宽编码"));
  EXPECT_EQ(listed(), (QStringList{"宽编码", "无单位"}));
  EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("宽编码"));  // the cursor stays on the saved one

  // Saving again under the same name replaces that row: there are still two rows, and that
  // layout's widths now start at 55.
  x.grid.columnByFieldName(QStringLiteral("code"))->setWidth(55);
  saveAs(QStringLiteral("宽编码"));
  const QStringList rows = layouts();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_TRUE(rows[0].startsWith(QStringLiteral("宽编码\tcode;name;unit;inqty;outqty;amount;cost;billdate;stop;\t55;")));
  EXPECT_TRUE(rows[1].contains(QStringLiteral("\t1;1;0;1;1;1;0;1;1;\t")));
}

TEST_F(GridFormatDialogTest, MovingToALayoutCopiesItsNameAndSetAsDefaultMarksOnlyIt) {
  saveAs(QStringLiteral("A"));
  saveAs(QStringLiteral("B"));
  goTo(QStringLiteral("A"));
  EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("A"));
  dialog.Button3->click();
  EXPECT_EQ(listed(), (QStringList{"A*", "B"}));
  goTo(QStringLiteral("B"));
  // Marking B clears A's mark, so at most one layout is marked at a time.
  dialog.Button3->click();
  EXPECT_EQ(listed(), (QStringList{"A", "B*"}));

  dialog.Button4->click();  // deletes the current layout, B
  EXPECT_EQ(listed(), QStringList{"A"});
  // With only A left, this click deletes A and the next finds nothing; Button3 then has no layout
  // to mark and writes nothing.
  dialog.Button4->click();
  dialog.Button4->click();  // nothing left to delete
  dialog.Button3->click();
  EXPECT_TRUE(layouts().isEmpty());
  EXPECT_TRUE(x.f.port.entries().empty());
}

TEST_F(GridFormatDialogTest, ADoubleClickAppliesTheLayoutAndCloses) {
  // Inserted straight into the table: fields amount then code, widths 120 and 40, code hidden.
  x.f.db.conn().execute(QStringLiteral("insert into userformat (usercode, formid, formtype, formatname,"
                                       " formatstr, widthstr, visstr) values"
                                       " ('u01', 7, 1, '两列', 'amount;code;', '120;40;', '1;0;')"));
  // The fixture's dialog loaded its list before this row existed, so a new dialog is opened after
  // the insert to list it.
  dialog.hide();
  TGridFormat fresh(x.f.engine, x.target());
  fresh.show();
  ASSERT_EQ(fresh.DBGridEh1->rowCount(), 1);
  QTableView* view = fresh.DBGridEh1->tableView();
  const QRect cell = view->visualRect(view->model()->index(0, 0));
  // A single click makes the first cell current before the double click on it.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());

  // The layout's order, width and hidden flag reach the grid, and the dialog then closes as
  // accepted.
  EXPECT_EQ(x.fieldsShown(), (QStringList{"amount", "code"}));
  EXPECT_EQ(x.grid.column(0)->width(), 120);
  EXPECT_FALSE(x.grid.column(1)->visible());
  EXPECT_EQ(fresh.result(), QDialog::Accepted);
  EXPECT_FALSE(fresh.isVisible());
}

TEST_F(GridFormatDialogTest, ExitClosesWithoutChanges) {
  const QStringList before = x.fieldsShown();
  // Button2, labelled exit, hides the dialog and leaves the grid's columns as they were.
  dialog.Button2->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(x.fieldsShown(), before);
}

}  // namespace
}  // namespace quorin
