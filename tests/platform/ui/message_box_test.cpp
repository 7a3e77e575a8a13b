// The program's message boxes show their whole title: Qt sizes a box by its text, so a short
// text gave a box whose title bar cut the title short ("Quo… 销存").
#include "platform/ui/message_box.h"
#include "window_picture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace quorin::test {
namespace {

TEST(MessageBox, IsWideEnoughForItsWholeTitle) {
  const QString title = QStringLiteral("Quorin进销存");
  const struct {
    QMessageBox::Icon icon;
    const char* text;
    QMessageBox::StandardButtons buttons;
  } cases[] = {
      {QMessageBox::Information, "保存成功", QMessageBox::Ok},
      {QMessageBox::Question, "是否删除?", QMessageBox::Yes | QMessageBox::No},
      {QMessageBox::Critical, "错", QMessageBox::Ok},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::unique_ptr<QMessageBox> box = makeMessageBox(nullptr, c.icon, title, QString::fromUtf8(c.text), c.buttons);
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    EXPECT_GE(box->width(), titleBarWidth(title, box->font()));
    EXPECT_EQ(box->windowTitle(), title);
    EXPECT_EQ(box->text(), QString::fromUtf8(c.text));
    keepPicture(box.get(), QStringLiteral("message_box_%1").arg(int(c.icon)));

    // Qt's own box for the same text is the one whose title was cut.
    QMessageBox plain(c.icon, title, QString::fromUtf8(c.text), c.buttons);
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    EXPECT_LT(plain.width(), titleBarWidth(title, plain.font()));
  }
}

TEST(MessageBox, KeepsItsButtonsDefaultAndLongTextsReadable) {
  std::unique_ptr<QMessageBox> box =
      makeMessageBox(nullptr, QMessageBox::Question, QStringLiteral("Quorin进销存"), QStringLiteral("删除？"),
                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
  QTimer::singleShot(0, box.get(), [&] { box->button(QMessageBox::Yes)->click(); });
  EXPECT_EQ(box->exec(), QMessageBox::Yes);

  // A long text still wraps inside the screen instead of stretching the box.
  const QString longText = QString(QStringLiteral("库存不足，不能出库。")).repeated(40);
  std::unique_ptr<QMessageBox> wide = makeMessageBox(nullptr, QMessageBox::Warning, QStringLiteral("注意"), longText);
  wide->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(wide.get()));
  EXPECT_LE(wide->width(), wide->screen()->availableGeometry().width());
  EXPECT_GE(wide->width(), titleBarWidth(QStringLiteral("注意"), wide->font()));
}

}  // namespace
}  // namespace quorin::test
