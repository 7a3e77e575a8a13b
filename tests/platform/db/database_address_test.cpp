// Addresses of databases: a password in any form is found (so the connection refuses it before
// anything connects) and hidden wherever an address is shown.
#include "platform/db/connection.h"
#include "platform/db/database_address.h"
#include "platform/db/db_error.h"

#include <gtest/gtest.h>

namespace quorin {
namespace {

TEST(DatabaseAddress, PasswordsInEveryFormAreFoundAndMasked) {
  struct Case {
    const char* address;
    const char* shown;  // as the program shows it
    bool carriesPassword;
  };
  const Case cases[] = {
      {"postgresql://quorin@localhost/x", "postgresql://quorin@localhost/x", false},
      {"postgresql://quorin:pw@localhost/x", "postgresql://quorin:***@localhost/x", true},
      {"POSTGRESQL://quorin:pw@localhost/x", "POSTGRESQL://quorin:***@localhost/x", true},
      {"Postgres://quorin:pw@localhost:5433/x", "Postgres://quorin:***@localhost:5433/x", true},
      {"postgresql://quorin:p@ss/w@localhost/x", "postgresql://quorin:***@localhost/x", true},  // '@' and '/' in it
      {"postgresql://quorin:@localhost/x", "postgresql://quorin:***@localhost/x", true},       // empty, still given
      {"postgresql://localhost:5432/x", "postgresql://localhost:5432/x", false},              // a port, no password
      {"postgresql://%2Ftmp%2Fsock:5432/x?user=q", "postgresql://%2Ftmp%2Fsock:5432/x?user=q", false},
      {"postgresql://localhost/x?user=q&password=pw", "postgresql://localhost/x?user=q&password=***", true},
      {"postgresql://localhost/x?PassWord=pw&sslmode=off", "postgresql://localhost/x?PassWord=***&sslmode=off", true},
      {"postgresql://localhost/x?pass%77ord=pw", "postgresql://localhost/x?pass%77ord=***", true},
      {"host=localhost password=pw dbname=x", "host=localhost password=*** dbname=x", true},
      {"host=localhost password = 'p w\\' x' dbname=x", "host=localhost password = *** dbname=x", true},
      {"/home/clerk/db/data2000.db", "/home/clerk/db/data2000.db", false},
      {"/home/clerk/passwords/data.db", "/home/clerk/passwords/data.db", false},
  };
  for (const Case& c : cases) {
    const QString address = QString::fromUtf8(c.address);
    SCOPED_TRACE(c.address);
    EXPECT_EQ(maskedAddress(address), QString::fromUtf8(c.shown));
    EXPECT_EQ(addressCarriesPassword(address), c.carriesPassword);
  }
}

// The connection refuses before it reads or creates anything, and its text holds no password.
TEST(DatabaseAddress, AConnectionRefusesAnAddressWithAPasswordWithoutShowingIt) {
  for (const char* address : {"POSTGRESQL://quorin:pw-9f3@localhost/x", "postgres://quorin:pw-9f3@localhost/x",
                              "postgresql:///x?password=pw-9f3", "host=localhost password=pw-9f3 dbname=x"}) {
    SCOPED_TRACE(address);
    Connection conn;
    try {
      conn.open(QString::fromUtf8(address));
      ADD_FAILURE() << "opened";
    } catch (const DbError& e) {
      EXPECT_EQ(e.text(), passwordInAddressMessage());
      EXPECT_FALSE(e.text().contains(QLatin1String("pw-9f3")));
    }
    EXPECT_FALSE(conn.isOpen());
  }
}

}  // namespace
}  // namespace quorin
