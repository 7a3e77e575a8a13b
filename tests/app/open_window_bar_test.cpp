// The open-window list: button captions cut in double-byte widths, hints, pressed state
// following activation, buttons leaving with their windows.
#include "app/open_window_bar.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace quorin::test {
namespace {

struct CaptionCase {
  const char* name;
  QString formname;
  QString caption;
};

class OpenWindowCaption : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(OpenWindowCaption, CutAtFourteenBytesHintWhole) {
  OpenWindowBar bar;
  QWidget window;
  QToolButton* button = bar.addWindow(&window, GetParam().formname);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), GetParam().caption);
  EXPECT_EQ(button->toolTip(), GetParam().formname);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenWindowCaption,
    ::testing::Values(CaptionCase{"Short", "客户资料", "客户资料"},
                      CaptionCase{"SevenChineseFit", "一二三四五六七", "一二三四五六七"},
                      CaptionCase{"EightChineseCut", "一二三四五六七八", "一二三四五六七"},
                      CaptionCase{"AsciiCut", "abcdefghijklmnop", "abcdefghijklmn"},
                      // 13 bytes of ASCII then a Chinese character: it is not cut in half.
                      CaptionCase{"NeverHalfACharacter", "abcdefghijklm客户", "abcdefghijklm"},
                      CaptionCase{"MixedCut", "a一二三四五六七", "a一二三四五六"},
                      CaptionCase{"Empty", "", ""}),
    [](const ::testing::TestParamInfo<CaptionCase>& info) { return std::string(info.param.name); });

TEST(OpenWindowBar, OneButtonPerWindowGoneWithItsWindow) {
  OpenWindowBar bar;
  auto first = std::make_unique<QWidget>();
  auto second = std::make_unique<QWidget>();
  bar.addWindow(first.get(), QStringLiteral("进货单"));
  bar.addWindow(second.get(), QStringLiteral("进货单"));
  bar.addWindow(second.get(), QStringLiteral("进货单"));  // the same window again: no second button
  EXPECT_EQ(bar.windows(), (QList<QWidget*>{first.get(), second.get()}));
  QToolButton* firstButton = bar.buttonFor(first.get());
  ASSERT_NE(firstButton, nullptr);
  first.reset();
  EXPECT_EQ(bar.windows(), QList<QWidget*>{second.get()});
  EXPECT_EQ(bar.buttonFor(second.get())->text(), QStringLiteral("进货单"));
  bar.removeWindow(second.get());
  EXPECT_TRUE(bar.windows().isEmpty());
  EXPECT_EQ(bar.buttonFor(second.get()), nullptr);
}

// A document names its document on its button: the whole caption, no hint, wide enough to read.
TEST(OpenWindowBar, RenamedButtonShowsTheWholeCaption) {
  OpenWindowBar bar;
  QWidget window, other;
  bar.addWindow(&window, QStringLiteral("采购入库单"));
  bar.renameWindow(&window, QStringLiteral("采购入库单--RK00000007"));
  bar.renameWindow(&other, QStringLiteral("没有按钮"));  // a window without a button: nothing
  QToolButton* button = bar.buttonFor(&window);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), QStringLiteral("采购入库单--RK00000007"));
  EXPECT_TRUE(button->toolTip().isEmpty());
  EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()));
  EXPECT_EQ(bar.windows(), QList<QWidget*>{&window});
}

TEST(OpenWindowBar, ButtonPressedWhileItsWindowIsActive) {
  OpenWindowBar bar;
  bar.show();
  QWidget a, b;
  a.show();
  b.show();
  QToolButton* ba = bar.addWindow(&a, QStringLiteral("甲"));
  QToolButton* bb = bar.addWindow(&b, QStringLiteral("乙"));
  QApplication::setActiveWindow(&a);
  EXPECT_TRUE(ba->isChecked());
  EXPECT_FALSE(bb->isChecked());
  QApplication::setActiveWindow(&b);
  EXPECT_FALSE(ba->isChecked());
  EXPECT_TRUE(bb->isChecked());

  // A click gives its window the focus; the button's state follows the window, not the click.
  QTest::mouseClick(ba, Qt::LeftButton);
  QApplication::processEvents();  // the platform delivers the activation as an event
  EXPECT_TRUE(a.isActiveWindow());
  EXPECT_TRUE(ba->isChecked());
  EXPECT_FALSE(bb->isChecked());
}

TEST(OpenWindowBar, ClickShowsAMinimisedWindow) {
  OpenWindowBar bar;
  bar.show();
  QWidget a;
  a.showMinimized();
  QToolButton* button = bar.addWindow(&a, QStringLiteral("甲"));
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_FALSE(a.isMinimized());
  EXPECT_TRUE(a.isVisible());
}

}  // namespace
}  // namespace quorin::test
