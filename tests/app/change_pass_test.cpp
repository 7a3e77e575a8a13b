// The change-password dialog driven by typed keys: its two refusals, the hash it stores.
#include "app/change_pass.h"
#include "app/shell_fixture.h"
#include "platform/db/password_hash.h"
#include "support/recording_user_port.h"
#include "support/temp_database.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace quorin::test {
namespace {

// Reads one user's psword through a bound parameter, so codes containing quotes, such as o'neil,
// need no escaping.
QString storedPassword(Connection& conn, const QString& usercode) {
  return conn.scalar(QStringLiteral("select psword from _sysuser where usercode=:c"),
                     Params{{QStringLiteral("c"), usercode}}).toString();
}

struct ChangeCase {
  const char* name;
  QString first, second;
  // Empty means the change must succeed; otherwise it is the one text the refusal must show.
  QString message;  // empty: the password is changed
};

class ChangePassword : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangePassword, RefusesEmptyOrDifferingEntriesAndStoresAHash) {
  const ChangeCase& c = GetParam();
  TempDatabase db;
  // A known old password is stored first, so a refusal can be shown to keep it and a success to
  // replace it.
  setPassword(db.conn(), QStringLiteral("admin"), QStringLiteral("old"));
  RecordingUserPort port;
  TchangePass dialog(db.conn(), port);
  dialog.setCurrentUser(QStringLiteral("admin"), QStringLiteral("系统管理员"));
  dialog.showCleared();
  typeText(dialog.Edit2, c.first);
  typeText(dialog.Edit3, c.second);
  // Both entries are typed as keys and the confirm button is clicked, as a user would do it.
  QTest::mouseClick(dialog.Button1, Qt::LeftButton);

  const QString stored = storedPassword(db.conn(), QStringLiteral("admin"));
  // A refusal shows exactly the expected text, keeps the dialog open and leaves the old hash
  // verifying.
  if (!c.message.isEmpty()) {
    EXPECT_EQ(port.texts(), QStringList{c.message});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(verifyPassword(QStringLiteral("old"), stored));
  } else {
    EXPECT_TRUE(port.texts().isEmpty()) << port.texts().join('|').toStdString();
    EXPECT_FALSE(dialog.isVisible());
    // Success closes the dialog and stores an Argon2id hash of the new text; the old password no
    // longer verifies against it.
    EXPECT_NE(stored, c.first);  // never in the clear
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_TRUE(verifyPassword(c.first, stored));
    EXPECT_FALSE(verifyPassword(QStringLiteral("old"), stored));
  }
}

// DifferingInLetterCase shows that the two entries are compared case-sensitively; an empty first
// entry is refused as empty even when the second is filled; quotes reach the hash as plain
// characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangePassword,
    ::testing::Values(ChangeCase{"Empty", "", "", "密码不可为空"},
                      ChangeCase{"EmptyFirstWithASecond", "", "abc", "密码不可为空"},
                      ChangeCase{"Differing", "abc", "abd", "两次输入密码不同"},
                      ChangeCase{"DifferingInLetterCase", "abc", "ABC", "两次输入密码不同"},
                      ChangeCase{"Same", "新密码1", "新密码1", ""},
                      ChangeCase{"QuotesAreJustCharacters", "a'b\"c", "a'b\"c", ""}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

TEST(ChangePasswordDialog, OnlyTheCurrentUsersPasswordChanges) {
  TempDatabase db;
  // The quote in o'neil is doubled only inside this SQL literal; the dialog must find that row by
  // its real code and leave admin's stored password empty.
  db.conn().execute(QStringLiteral("insert into _sysuser (usercode,psword,username) values ('o''neil',null,'O')"));
  RecordingUserPort port;
  TchangePass dialog(db.conn(), port);
  dialog.setCurrentUser(QStringLiteral("o'neil"), QStringLiteral("O"));
  dialog.showCleared();
  typeText(dialog.Edit2, QStringLiteral("pw"));
  typeText(dialog.Edit3, QStringLiteral("pw"));
  QTest::mouseClick(dialog.Button1, Qt::LeftButton);
  EXPECT_TRUE(verifyPassword(QStringLiteral("pw"), storedPassword(db.conn(), QStringLiteral("o'neil"))));
  EXPECT_TRUE(storedPassword(db.conn(), QStringLiteral("admin")).isEmpty());
}

// Two rows share the code dup; only the row whose username matches the logged-in name may change,
// so the code alone does not pick the row.
TEST(ChangePasswordDialog, OfTwoUsersSharingACodeOnlyTheLoggedInOneChanges) {
  TempDatabase db;
  db.conn().execute(QStringLiteral("insert into _sysuser (usercode,psword,username) values"
                                   " ('dup',:a,'张三'), ('dup',:b,'李四')"),
                    Params{{QStringLiteral("a"), hashPassword(QStringLiteral("one"))},
                           {QStringLiteral("b"), hashPassword(QStringLiteral("two"))}});
  RecordingUserPort port;
  TchangePass dialog(db.conn(), port);
  dialog.setCurrentUser(QStringLiteral("dup"), QStringLiteral("李四"));
  dialog.showCleared();
  typeText(dialog.Edit2, QStringLiteral("new"));
  typeText(dialog.Edit3, QStringLiteral("new"));
  QTest::mouseClick(dialog.Button1, Qt::LeftButton);
  auto passwordOf = [&](const char* name) {
    return db.conn().scalar(QStringLiteral("select psword from _sysuser where username=:n"),
                            Params{{QStringLiteral("n"), QString::fromUtf8(name)}}).toString();
  };
  EXPECT_TRUE(verifyPassword(QStringLiteral("one"), passwordOf("张三")));
  EXPECT_TRUE(verifyPassword(QStringLiteral("new"), passwordOf("李四")));
}

// Closing without saving and reopening must clear both boxes; the title and the masked echo mode
// are checked on the reopened dialog.
TEST(ChangePasswordDialog, ReopeningClearsBothBoxesAndExitCloses) {
  TempDatabase db;
  RecordingUserPort port;
  TchangePass dialog(db.conn(), port);
  dialog.showCleared();
  typeText(dialog.Edit2, QStringLiteral("x"));
  typeText(dialog.Edit3, QStringLiteral("y"));
  QTest::mouseClick(dialog.Button2, Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  dialog.showCleared();
  EXPECT_TRUE(dialog.Edit2->text().isEmpty());
  EXPECT_TRUE(dialog.Edit3->text().isEmpty());
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("修改密码"));
  EXPECT_EQ(dialog.Edit2->echoMode(), QLineEdit::Password);
}

TEST(ChangePasswordDialog, ADatabaseFailureIsShownAndTheDialogStaysOpen) {
  TempDatabase db;
  // Dropping _sysuser makes the save fail; the error must name the table and the dialog must stay
  // open for another try.
  db.conn().execute(QStringLiteral("drop table _sysuser"));
  RecordingUserPort port;
  TchangePass dialog(db.conn(), port);
  dialog.setCurrentUser(QStringLiteral("admin"), QStringLiteral("系统管理员"));
  dialog.showCleared();
  typeText(dialog.Edit2, QStringLiteral("pw"));
  typeText(dialog.Edit3, QStringLiteral("pw"));
  QTest::mouseClick(dialog.Button1, Qt::LeftButton);
  ASSERT_EQ(port.texts(RecordingUserPort::Kind::Error).size(), 1);
  EXPECT_TRUE(port.texts(RecordingUserPort::Kind::Error).first().contains(QStringLiteral("_sysuser")));
  EXPECT_TRUE(dialog.isVisible());
}

TEST(ChangePasswordDialog, AVanishedUserIsReportedNotClosedAsDone) {
  TempDatabase db;
  RecordingUserPort port;
  TchangePass dialog(db.conn(), port);
  // No user 'gone' exists, so nothing can be updated; that must show an error instead of closing
  // as if the password were saved.
  dialog.setCurrentUser(QStringLiteral("gone"));
  dialog.showCleared();
  typeText(dialog.Edit2, QStringLiteral("pw"));
  typeText(dialog.Edit3, QStringLiteral("pw"));
  QTest::mouseClick(dialog.Button1, Qt::LeftButton);
  EXPECT_EQ(port.texts(RecordingUserPort::Kind::Error).size(), 1);
  EXPECT_TRUE(dialog.isVisible());
}

}  // namespace
}  // namespace quorin::test
