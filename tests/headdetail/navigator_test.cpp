// The record navigator of the header-and-detail window's status strip: first, previous, next
// and last row of the detail, each enabled only where it can move and none without rows; the
// row counter follows every move, and a row being edited is posted by the move.
#include "headdetail_fixture.h"
#include "support/navigator_driving.h"

namespace quorin::test {
namespace {

TEST_F(HeadDetailTest, TheNavigatorMovesThroughTheDetailAndStopsAtItsEnds) {
  Ttype10* w = open(30);
  ASSERT_NE(w, nullptr);
  RecordNavigator* nav = w->DBNavigator1;
  ASSERT_NE(nav, nullptr);
  EXPECT_TRUE(nav->isVisible());
  EXPECT_EQ(nav->parentWidget(), w->Panel1);
  EXPECT_EQ(enabledButtons(nav), QStringLiteral("0000"));  // the detail is not open yet

  typeHeader(w, "custcode", QStringLiteral("C01"));
  EXPECT_EQ(w->Label1->text(), QStringLiteral("1 / 3"));
  EXPECT_EQ(enabledButtons(nav), QStringLiteral("0011"));
  press(nav->Next);
  EXPECT_EQ(w->Label1->text(), QStringLiteral("2 / 3"));
  EXPECT_EQ(enabledButtons(nav), QStringLiteral("1111"));
  press(nav->Last);
  EXPECT_EQ(w->Label1->text(), QStringLiteral("3 / 3"));
  EXPECT_EQ(enabledButtons(nav), QStringLiteral("1100"));
  press(nav->Prior);
  EXPECT_EQ(w->Label1->text(), QStringLiteral("2 / 3"));
  press(nav->First);
  EXPECT_EQ(w->Label1->text(), QStringLiteral("1 / 3"));
  EXPECT_EQ(enabledButtons(nav), QStringLiteral("0011"));

  // The row being edited is posted by the move and stays in the change log for 保存.
  w->client_dttable->fieldByName(QStringLiteral("price")).setValue(11);
  ASSERT_TRUE(w->client_dttable->isEditing());
  press(nav->Next);
  EXPECT_FALSE(w->client_dttable->isEditing());
  EXPECT_EQ(w->client_dttable->changeCount(), 1);
  paint(w, QStringLiteral("type10_navigator"));

  // A customer without prices: nothing to move through.
  typeHeader(w, "custcode", QStringLiteral("C09"));
  EXPECT_TRUE(w->client_dttable->isEmpty());
  EXPECT_EQ(enabledButtons(nav), QStringLiteral("0000"));
  EXPECT_TRUE(w->Label1->text().isEmpty());
}

}  // namespace
}  // namespace quorin::test
