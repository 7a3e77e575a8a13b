#pragma once
// Server benchmarks run against a local PostgreSQL given in QUORIN_BENCH_PG_URI
// (postgresql://USER@HOST:PORT/NAME of any database the user may connect to; no password on
// the command line: PGPASSWORD or ~/.pgpass). Each program makes a database of its own there
// and drops it at the end. Without the variable the program says so and runs nothing.
#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <libpq-fe.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace quorin::bench {

inline QString benchServerUri() { return QString::fromUtf8(qgetenv("QUORIN_BENCH_PG_URI")); }

// True when a server was given; otherwise prints why nothing ran.
inline bool serverGiven(const char* program) {
  if (!benchServerUri().isEmpty()) return true;
  std::printf("%s: skipped: no server given (set QUORIN_BENCH_PG_URI=postgresql://USER@HOST:PORT/postgres)\n",
              program);
  return false;
}

// The URI with its database name replaced.
inline QString withDatabase(const QString& uri, const QString& name) {
  const int scheme = uri.indexOf(QLatin1String("://"));
  const int query = uri.indexOf(u'?');
  const QString params = query < 0 ? QString() : uri.mid(query);
  const QString head = query < 0 ? uri : uri.left(query);
  const int slash = head.indexOf(u'/', scheme < 0 ? 0 : scheme + 3);
  return (slash < 0 ? head : head.left(slash)) + u'/' + name + params;
}

inline PGconn* connectOrDie(const QString& uri) {
  PGconn* c = PQconnectdb(uri.toUtf8().constData());
  if (PQstatus(c) != CONNECTION_OK) {
    std::fprintf(stderr, "cannot connect to %s: %s", qPrintable(uri), PQerrorMessage(c));
    std::exit(1);
  }
  PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
  return c;
}

inline void execOrDie(PGconn* c, const char* sql) {
  PGresult* r = PQexec(c, sql);
  if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK) {
    std::fprintf(stderr, "%s: %s", sql, PQresultErrorMessage(r));
    std::exit(1);
  }
  PQclear(r);
}

// A database of the benchmark's own for its owner's lifetime.
class BenchDatabase {
 public:
  BenchDatabase() {
    // One name per database: a program may make several, and making one drops its namesake.
    static int made = 0;
    name_ = QStringLiteral("quorin_bench_%1_%2").arg(getpid()).arg(++made);
    admin_ = connectOrDie(benchServerUri());
    execOrDie(admin_, ("drop database if exists " + name_.toStdString() + " with (force)").c_str());
    execOrDie(admin_, ("create database " + name_.toStdString() + " template template0 encoding 'UTF8'").c_str());
    uri_ = withDatabase(benchServerUri(), name_);
  }
  ~BenchDatabase() {
    PGresult* r = PQexec(admin_, ("drop database if exists " + name_.toStdString() + " with (force)").c_str());
    PQclear(r);
    PQfinish(admin_);
  }
  const QString& uri() const { return uri_; }

 private:
  QString name_, uri_;
  PGconn* admin_ = nullptr;
};

}  // namespace quorin::bench
