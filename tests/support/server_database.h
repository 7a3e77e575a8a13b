#pragma once
// A fresh database of its own on the test server for one test. The system schema is built once
// per server into a template database (its name carries a digest of the schema text, so a
// changed schema gets a new template); each test then gets CREATE DATABASE … TEMPLATE, which
// copies files instead of replaying the schema. The database is dropped when the test ends.
//
// The administrative statements go straight through libpq: they are about the test server,
// not about the program's database, and must not depend on the connection under test.
#include "support/test_backend.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QString>
#include <functional>
#include <libpq-fe.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace quorin::test {

// The URI with its database name replaced (query parameters kept).
inline QString uriWithDatabase(const QString& uri, const QString& name) {
  const int scheme = uri.indexOf(QLatin1String("://"));
  const int query = uri.indexOf(u'?');
  const QString params = query < 0 ? QString() : uri.mid(query);
  const QString head = query < 0 ? uri : uri.left(query);
  const int slash = head.indexOf(u'/', scheme < 0 ? 0 : scheme + 3);
  return (slash < 0 ? head : head.left(slash)) + u'/' + name + params;
}

class ServerAdmin {
 public:
  ServerAdmin() {
    base_ = testServerUri();
    if (base_.isEmpty())
      throw std::runtime_error("the server run needs QUORIN_PG_TEST_URI (the test server's address); "
                               "run it through ctest, whose server fixture starts the server");
    const QByteArray admin = uriWithDatabase(base_, QStringLiteral("postgres")).toUtf8();
    conn_ = PQconnectdb(admin.constData());
    if (PQstatus(conn_) != CONNECTION_OK) {
      const std::string why = PQerrorMessage(conn_);
      PQfinish(conn_);
      conn_ = nullptr;
      throw std::runtime_error("cannot reach the test server " + admin.toStdString() + ": " + why);
    }
    // "does not exist, skipping" and the like are no news to a test's output.
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
  }
  ~ServerAdmin() {
    if (conn_) PQfinish(conn_);
  }
  ServerAdmin(const ServerAdmin&) = delete;
  ServerAdmin& operator=(const ServerAdmin&) = delete;

  const QString& baseUri() const { return base_; }

  void run(const QString& sql) {
    PGresult* r = PQexec(conn_, sql.toUtf8().constData());
    const ExecStatusType st = PQresultStatus(r);
    const std::string why = PQresultErrorMessage(r);
    PQclear(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
      throw std::runtime_error("test server: " + sql.toStdString() + ": " + why);
  }
  bool exists(const QString& database) {
    const QByteArray name = database.toUtf8();
    const char* values[] = {name.constData()};
    PGresult* r = PQexecParams(conn_, "select 1 from pg_database where datname = $1", 1, nullptr, values,
                               nullptr, nullptr, 0);
    const bool found = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0;
    PQclear(r);
    return found;
  }

  // The template called `name`, built by `build` (given the template's URI) unless another test
  // process has built it already; processes building at once wait on one advisory lock.
  void ensureTemplate(const QString& name, const std::function<void(const QString& uri)>& build) {
    run(QStringLiteral("select pg_advisory_lock(7301517)"));
    try {
      if (!exists(name)) {
        const QString building = name + QStringLiteral("_new");
        run(QStringLiteral("drop database if exists %1 with (force)").arg(building));
        run(QStringLiteral("create database %1 template template0 encoding 'UTF8'").arg(building));
        build(uriWithDatabase(base_, building));
        // Renamed only when complete: a template is never seen half built.
        run(QStringLiteral("alter database %1 rename to %2").arg(building, name));
        run(QStringLiteral("alter database %1 with is_template true").arg(name));
      }
    } catch (...) {
      run(QStringLiteral("select pg_advisory_unlock(7301517)"));
      throw;
    }
    run(QStringLiteral("select pg_advisory_unlock(7301517)"));
  }

 private:
  QString base_;
  PGconn* conn_ = nullptr;
};

// One test's database; its URI opens it like a file path opens the embedded one.
class ServerDatabase {
 public:
  // fromTemplate: a template made by ServerAdmin::ensureTemplate.
  explicit ServerDatabase(const QString& fromTemplate) {
    static int counter = 0;
    name_ = QStringLiteral("quorin_t%1_%2_%3")
                .arg(getpid())
                .arg(++counter)
                .arg(QRandomGenerator::global()->generate() & 0xffff, 4, 16, QLatin1Char('0'));
    admin_.run(QStringLiteral("create database %1 template %2").arg(name_, fromTemplate));
    uri_ = uriWithDatabase(admin_.baseUri(), name_);
  }
  ~ServerDatabase() {
    try {
      admin_.run(QStringLiteral("drop database if exists %1 with (force)").arg(name_));
    } catch (...) {
      // The server run's data folder goes at the end anyway.
    }
  }
  ServerAdmin& admin() { return admin_; }
  const QString& uri() const { return uri_; }
  const QString& name() const { return name_; }

 private:
  ServerAdmin admin_;
  QString name_, uri_;
};

// A template's name for the given content: a digest keeps templates of different schemas apart.
inline QString templateName(const QString& kind, const QString& content) {
  const QByteArray digest = QCryptographicHash::hash(content.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
  return QStringLiteral("quorin_tpl_") + kind + u'_' + QString::fromLatin1(digest);
}

}  // namespace quorin::test
