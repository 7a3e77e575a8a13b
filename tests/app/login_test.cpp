// The login window driven by typed keys and clicks: who gets in, the text shown to the others.
#include "app/login_form.h"
#include "app/shell_fixture.h"
#include "support/recording_user_port.h"
#include "support/temp_database.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace quorin::test {
namespace {

// One text for an unknown code and a wrong password alike, so a refusal does not tell which one
// was wrong.
const QString kWrong = QStringLiteral("用户名或密码错误");

// Replaces the text of an edit box by typing.
void typeInto(QLineEdit* edit, const QString& text) {
  // Select-all then Backspace clears the box through key events before the new text is typed.
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  typeText(edit, text);
}

// A user beyond the schema's admin (whose psword is the empty text). The password is stored
// hashed, or as it stands when `clear` (a value that is not a hash), or as NULL when `unset`.
struct User {
  QString code, password, name;
  bool clear = false;
  bool unset = false;
};

// loginok is 1 on success and 0 on refusal; loginname is checked only on success.
struct LoginCase {
  const char* name;
  std::vector<User> users;
  QString adminPassword;   // set as a hash for admin unless empty
  QString typedCode;
  QString typedPassword;
  int loginok;
  QString loginname;
};

class LoginTest : public ::testing::TestWithParam<LoginCase> {};

TEST_P(LoginTest, ChecksCodeAndPasswordAgainstTheUserTable) {
  const LoginCase& c = GetParam();
  TempDatabase db;
  // Without adminPassword, admin keeps the schema's empty stored password.
  if (!c.adminPassword.isEmpty()) setPassword(db.conn(), QStringLiteral("admin"), c.adminPassword);
  for (const User& u : c.users) {
    // A user is stored with NULL when unset, with the raw text when clear, and otherwise with a
    // hash of the password.
    db.conn().execute(QStringLiteral("insert into _sysuser (usercode,psword,username) values (:c,:p,:n)"),
                      Params{{QStringLiteral("c"), u.code},
                             {QStringLiteral("p"), u.unset   ? QVariant()
                                                   : u.clear ? QVariant(u.password)
                                                             : QVariant(hashPassword(u.password))},
                             {QStringLiteral("n"), u.name}});
  }
  RecordingUserPort port;
  TloginForm login(db.path(), port);
  login.show();

  // The code box starts as admin and stays editable, so admin cases type only the password.
  EXPECT_EQ(login.ED_usercode->text(), QStringLiteral("admin"));
  EXPECT_FALSE(login.ED_usercode->isReadOnly());
  if (c.typedCode != QStringLiteral("admin")) typeInto(login.ED_usercode, c.typedCode);
  typeText(login.ED_password, c.typedPassword);
  QSignalSpy finished(&login, &QDialog::finished);
  QTest::mouseClick(login.BT_enter, Qt::LeftButton);

  EXPECT_EQ(login.loginok, c.loginok);
  ASSERT_EQ(finished.count(), 1);
  EXPECT_EQ(finished.at(0).at(0).toInt(), int(QDialog::Accepted));  // shown again by the loop
  if (c.loginok == 1) {
    EXPECT_EQ(login.loginname, c.loginname);
    // A successful login shows nothing to the user and leaves a connection string to open.
    EXPECT_TRUE(port.texts().isEmpty()) << port.texts().join('|').toStdString();
    EXPECT_FALSE(login.connstr.isEmpty());
  } else {
    // A refusal shows exactly the one message and never an error box.
    EXPECT_EQ(port.texts(RecordingUserPort::Kind::Message), QStringList{kWrong});
    EXPECT_TRUE(port.texts(RecordingUserPort::Kind::Error).isEmpty());
  }
}

// An empty stored password admits only an empty typed one; comparisons are exact; quotes in the
// code or password are plain text; with a shared code the first row whose password matches wins; a
// NULL or clear-text stored password never matches.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoginTest,
    ::testing::Values(
        LoginCase{"AdminWithEmptyStoredPasswordAndNothingTyped", {}, {}, "admin", "", 1, "系统管理员"},
        LoginCase{"EmptyStoredPasswordRefusesATypedOne", {}, {}, "admin", "x", 0, {}},
        LoginCase{"RightPassword", {}, "秘密1", "admin", "秘密1", 1, "系统管理员"},
        LoginCase{"WrongPassword", {}, "秘密1", "admin", "秘密2", 0, {}},
        LoginCase{"PasswordsCompareExactly", {}, "Abc", "admin", "abc", 0, {}},
        LoginCase{"EmptyTypedAgainstAHash", {}, "abc", "admin", "", 0, {}},
        LoginCase{"AnotherUserCode", {{"clerk", "pw", "张三"}}, {}, "clerk", "pw", 1, "张三"},
        LoginCase{"UnknownUser", {}, {}, "nobody", "", 0, {}},
        LoginCase{"QuoteInTheCodeIsJustText", {}, {}, "x' or '1'='1", "", 0, {}},
        LoginCase{"QuoteInThePasswordIsJustText", {}, "abc", "admin", "' or ''='", 0, {}},
        LoginCase{"TwoRowsSameCodeFirstMatchingRowsName",
                  {{"dup", "pw", "first"}, {"dup", "pw", "second"}}, {}, "dup", "pw", 1,
                  "first"},
        LoginCase{"TwoRowsSameCodeTheOneWhosePasswordMatches",
                  {{"dup", "one", "first"}, {"dup", "two", "second"}}, {}, "dup", "two", 1,
                  "second"},
        LoginCase{"UserWithoutAnyPasswordSetCannotLogIn",
                  {{"nopw", "", "无密码", false, true}}, {}, "nopw", "", 0, {}},
        LoginCase{"PasswordStoredInTheClearNeverMatches",
                  {{"old", "secret", "旧", true}}, {},
                  "old", "secret", 0, {}}),
    [](const ::testing::TestParamInfo<LoginCase>& info) { return std::string(info.param.name); });

TEST(LoginWindow, AnUnopenableDatabaseShowsTheDatabaseErrorAndTheWindowComesBack) {
  QTemporaryDir dir;
  const QString notADatabase = dir.filePath(QStringLiteral("data2000.db"));
  {
    // 4096 bytes of 'x' make a file that exists but is no database.
    QFile f(notADatabase);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
  }
  RecordingUserPort port;
  TloginForm login(notADatabase, port);
  login.show();
  QSignalSpy finished(&login, &QDialog::finished);
  QTest::mouseClick(login.BT_enter, Qt::LeftButton);

  // The open failure refuses the login, shows one non-empty error and finishes Accepted, like any
  // other refusal.
  EXPECT_EQ(login.loginok, 0);
  ASSERT_EQ(port.texts(RecordingUserPort::Kind::Error).size(), 1);
  EXPECT_FALSE(port.texts(RecordingUserPort::Kind::Error).first().isEmpty());
  ASSERT_EQ(finished.count(), 1);
  EXPECT_EQ(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
}

// A path in a folder that does not exist must be reported as an error, and no file may be created
// there.
TEST(LoginWindow, AMissingDatabaseIsNotCreated) {
  QTemporaryDir dir;
  const QString missing = dir.filePath(QStringLiteral("db/data2000.db"));
  RecordingUserPort port;
  TloginForm login(missing, port);
  login.show();
  QTest::mouseClick(login.BT_enter, Qt::LeftButton);
  EXPECT_EQ(login.loginok, 0);
  EXPECT_EQ(port.texts(RecordingUserPort::Kind::Error).size(), 1);
  EXPECT_FALSE(QFile::exists(missing));
}

TEST(LoginWindow, CaptionCarriesTitleVersionAndBuildDate) {
  TempDatabase db;
  RecordingUserPort port;
  TloginForm login(db.path(), port);
  // The pattern requires a three-part version, two spaces and the build date in full-width
  // parentheses.
  const QRegularExpression shape(QStringLiteral("^Quorin进销存V\\d+\\.\\d+\\.\\d+  （\\d{4}-\\d{2}-\\d{2}）$"));
  EXPECT_TRUE(shape.match(login.windowTitle()).hasMatch()) << login.windowTitle().toStdString();
  EXPECT_EQ(login.size(), QSize(357, 205));
  EXPECT_EQ(login.ED_password->echoMode(), QLineEdit::Password);
  // The exit button is not shown on the login window.
  EXPECT_FALSE(login.BT_exit->isVisible());
}

TEST(LoginWindow, NamesTheDatabaseItWillOpen) {
  TempDatabase db;
  RecordingUserPort port;
  TloginForm file(db.path(), port);
  EXPECT_EQ(file.LB_database->toolTip(), QStringLiteral("数据库文件：") + QDir::toNativeSeparators(db.path()));
  EXPECT_TRUE(file.LB_database->text().startsWith(QStringLiteral("数据库文件："))) << file.LB_database->text().toStdString();
  // A server database is named, not opened, until the user confirms.
  TloginForm server(QStringLiteral("postgresql://clerk@db.example:5433/shop"), port);
  EXPECT_EQ(server.LB_database->text(), QStringLiteral("数据库服务器：postgresql://clerk@db.example:5433/shop"));
  // Building either window recorded nothing in port, so naming a server makes no attempt to reach
  // it.
  EXPECT_TRUE(port.entries().empty());
}

}  // namespace
}  // namespace quorin::test
