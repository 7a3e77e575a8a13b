// Password hashes: what verifies and what never does.
#include "platform/db/password_hash.h"

#include <gtest/gtest.h>

namespace quorin {
namespace {

// The hash carries the argon2id prefix and none of the password's text. Two hashes of the same
// password differ because of the salt. Dropping a character, changing letter case, or an empty
// password all fail.
TEST(PasswordHash, VerifiesOnlyTheHashedPassword) {
  const QString hash = hashPassword(QStringLiteral("秘密 pw'1"));
  EXPECT_TRUE(hash.startsWith(QStringLiteral("$argon2id$")));
  EXPECT_FALSE(hash.contains(QStringLiteral("秘密")));
  EXPECT_NE(hash, hashPassword(QStringLiteral("秘密 pw'1")));  // salted
  struct Case {
    QString password;
    bool ok;
  };
  for (const Case& c : {Case{"秘密 pw'1", true}, Case{"秘密 pw'", false}, Case{"秘密 PW'1", false},
                        Case{"", false}}) {
    EXPECT_EQ(verifyPassword(c.password, hash), c.ok) << c.password.toStdString();
  }
}

// An empty stored value accepts only the empty password, and a stored value equal to the password
// in clear text still fails. A broken argon2id string and a run of 200 "$" both fail. The empty
// password also verifies against its own real hash.
TEST(PasswordHash, EmptyStoredValueIsTheEmptyPasswordAndClearTextNeverMatches) {
  struct Case {
    QString password, stored;
    bool ok;
  };
  const Case cases[] = {
      {"", "", true},
      {"x", "", false},
      {"secret", "secret", false},
      {"", "$argon2id$broken", false},
      {"x", QString(200, QLatin1Char('$')), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(verifyPassword(c.password, c.stored), c.ok) << c.stored.toStdString();
  }
  EXPECT_TRUE(verifyPassword(QString(), hashPassword(QString())));
}

}  // namespace
}  // namespace quorin
