#pragma once
// A database of its own on the test server for one test: created empty through the server's
// maintenance database ($QUORIN_PG_TEST_URI, set by the test-server fixture), dropped when the
// test ends. Without the variable the test fails: a server run never passes by skipping.
#include "platform/db/connection.h"
#include "platform/db/connection_backend.h"
#include "platform/db/sql/schema_script.h"

#include <QCoreApplication>
#include <QString>
#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

namespace quorin::test {

inline QString pgMaintenanceUri() {
  const char* uri = std::getenv("QUORIN_PG_TEST_URI");
  return uri ? QString::fromUtf8(uri) : QString();
}

// The URI of the test server's database of that name.
inline QString pgUriOf(const QString& name) {
  QString uri = pgMaintenanceUri();
  const int slash = int(uri.lastIndexOf(u'/'));
  return uri.left(slash + 1) + name;
}

class PgTestDatabase {
 public:
  PgTestDatabase() {
    static std::atomic<int> counter{0};
    name_ = QStringLiteral("quorin_t%1_%2").arg(getpid()).arg(++counter);
    if (pgMaintenanceUri().isEmpty()) {
      ADD_FAILURE() << "QUORIN_PG_TEST_URI is not set: run through ctest, which starts the test server";
      return;
    }
    Connection admin;
    admin.open(pgMaintenanceUri());
    admin.backend()->executeScript(QStringLiteral("drop database if exists %1").arg(name_));
    admin.backend()->executeScript(
        QStringLiteral("create database %1 template template0 encoding 'UTF8'").arg(name_));
    created_ = true;
    // What every server database of the program holds first: citext, the legacy functions.
    Connection fresh;
    fresh.open(uri());
    fresh.backend()->executeScript(postgresSupportScript());
  }
  ~PgTestDatabase() {
    if (!created_) return;
    try {
      Connection admin;
      admin.open(pgMaintenanceUri());
      admin.backend()->executeScript(QStringLiteral("drop database if exists %1 with (force)").arg(name_));
    } catch (...) {
    }
  }
  PgTestDatabase(const PgTestDatabase&) = delete;
  PgTestDatabase& operator=(const PgTestDatabase&) = delete;

  QString uri() const { return pgUriOf(name_); }
  const QString& name() const { return name_; }

 private:
  QString name_;
  bool created_ = false;
};

}  // namespace quorin::test
