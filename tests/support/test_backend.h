#pragma once
// Which database a test program proves: the embedded file (the default) or the PostgreSQL
// server. The same tests run against both; ctest registers the database-side programs a second
// time with QUORIN_TEST_BACKEND set to the throw-away server's maintenance database
// (postgresql://USER@HOST:PORT/postgres, no password). QUORIN_TEST_BACKEND=postgresql with the
// address in QUORIN_PG_TEST_URI does the same by hand.
#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

namespace quorin::test {

enum class TestBackend { Embedded, Postgres };

inline TestBackend testBackend() {
  const QByteArray b = qgetenv("QUORIN_TEST_BACKEND").toLower();
  return b.startsWith("postgres") ? TestBackend::Postgres : TestBackend::Embedded;
}

inline bool onServer() { return testBackend() == TestBackend::Postgres; }

// The server a test run was given; empty when none.
inline QString testServerUri() {
  const QString b = QString::fromUtf8(qgetenv("QUORIN_TEST_BACKEND"));
  if (b.contains(QLatin1String("://"))) return b;
  return QString::fromUtf8(qgetenv("QUORIN_PG_TEST_URI"));
}

}  // namespace quorin::test

// Marks a test (or a fixture's SetUp) as proving only the embedded file, with the reason: on the
// server run it is reported as skipped with that reason, never passed silently.
#define QUORIN_EMBEDDED_ONLY(reason)                                           \
  do {                                                                         \
    if (::quorin::test::onServer()) GTEST_SKIP() << "embedded only: " reason; \
  } while (0)

