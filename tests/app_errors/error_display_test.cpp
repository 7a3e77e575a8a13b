// A database error raised inside any handler reaches the user in the default error box with
// the database's own text, and the window that raised it stays usable.
#include "app/quorin_application.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "support/recording_user_port.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace quorin;

TEST(ErrorDisplay, HandlerErrorsShowTheDatabasesTextAndTheWindowStaysUsable) {
  auto* app = qobject_cast<QuorinApplication*>(QCoreApplication::instance());
  ASSERT_NE(app, nullptr);
  test::RecordingUserPort port;
  app->setUserPort(&port);

  Connection conn;
  conn.open(":memory:", Connection::OpenMode::Create);
  QWidget window;
  auto* button = new QPushButton("保存", &window);
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&] {
    ++clicks;
    conn.execute("insert into nosuchtable values (1)");
  });
  window.show();

  QTest::mouseClick(button, Qt::LeftButton);
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(clicks, 2);  // the second click still reaches the handler
  ASSERT_EQ(port.texts(test::RecordingUserPort::Kind::Error).size(), 2);
  EXPECT_EQ(port.texts(test::RecordingUserPort::Kind::Error).first(), "no such table: nosuchtable");
  EXPECT_TRUE(window.isVisible());
  app->setUserPort(nullptr);
}
