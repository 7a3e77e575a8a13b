// The default error display: what an event handler throws reaches the error box with the
// database's own text, and the window that raised it stays open.
#include "app/error_report.h"
#include "platform/db/db_error.h"
#include "platform/db/connection.h"
#include "support/recording_user_port.h"
#include "support/temp_database.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace quorin::test {
namespace {

// Each kind of throw yields false and exactly one error: the DbError's text, a standard
// exception's message, or a fixed text for anything else; work that returns normally yields true
// and shows nothing.
TEST(ErrorDisplay, ShowsTheTextOfWhatWasThrown) {
  struct Case {
    std::function<void()> work;
    QString text;
  };
  const std::vector<Case> cases = {
      {[] { throw DbError(QStringLiteral("no such table: 客户")); }, "no such table: 客户"},
      {[] { throw std::runtime_error("disk full"); }, "disk full"},
      {[] { throw 42; }, "未知错误"},
  };
  for (const Case& c : cases) {
    RecordingUserPort port;
    EXPECT_FALSE(runReportingErrors(port, c.work));
    EXPECT_EQ(port.texts(RecordingUserPort::Kind::Error), QStringList{c.text});
  }
  RecordingUserPort port;
  EXPECT_TRUE(runReportingErrors(port, [] {}));
  EXPECT_TRUE(port.texts().isEmpty());
}

TEST(ErrorDisplay, ADatabaseErrorInAClickHandlerLeavesTheWindowUsable) {
  TempDatabase db;
  RecordingUserPort port;
  QWidget window;
  auto* button = new QPushButton(QStringLiteral("查询"), &window);
  int clicks = 0;
  // The slot wraps its work in runReportingErrors, so the failing statement never escapes the
  // click handler.
  QObject::connect(button, &QPushButton::clicked, &window, [&] {
    runReportingErrors(port, [&] {
      ++clicks;
      db.conn().execute(QStringLiteral("select * from no_such_table"));
    });
  });
  window.show();
  QTest::mouseClick(button, Qt::LeftButton);
  QTest::mouseClick(button, Qt::LeftButton);
  // Both clicks ran and both reported, so the first failure left the button and window working.
  EXPECT_EQ(clicks, 2);
  ASSERT_EQ(port.texts(RecordingUserPort::Kind::Error).size(), 2);
  EXPECT_TRUE(port.texts(RecordingUserPort::Kind::Error).first().contains(QStringLiteral("no_such_table")));
  EXPECT_TRUE(window.isVisible());
}

}  // namespace
}  // namespace quorin::test
