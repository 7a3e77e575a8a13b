#pragma once
// A database of its own for one test, with the system schema and an optional fixture, removed
// when the test ends: a file in a temporary folder, or on the server run (QUORIN_TEST_BACKEND=
// postgresql) a fresh database on the test server made from a template that holds the schema.
// path() is what opens it again: the file's path or the server database's URI.
#include "platform/db/assets.h"
#include "platform/db/connection.h"
#include "platform/db/datasets/query.h"
#include "platform/db/server_database.h"
#include "support/server_database.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace quorin::test {

class TempDatabase {
 public:
  // withSchema: load db/schema.sql first; fixture: more SQL (trusted, several statements).
  explicit TempDatabase(const QString& fixture = QString(), bool withSchema = true) {
    conn_ = std::make_unique<Connection>();
    if (onServer()) {
      server_ = std::make_unique<ServerDatabase>(serverTemplate(withSchema));
      path_ = server_->uri();
      conn_->open(path_, Connection::OpenMode::ReadWrite);
    } else {
      path_ = dir_.filePath(QStringLiteral("test.db"));
      conn_->open(path_, Connection::OpenMode::Create);
    }
    // One transaction: a file database commits each statement to disk otherwise.
    conn_->beginTrans();
    if (withSchema && !server_) conn_->executeScript(assetText(QStringLiteral("schema.sql")));
    if (!fixture.isEmpty()) conn_->executeScript(fixture);
    conn_->commitTrans();
    conn_->reloadCatalog();
  }
  ~TempDatabase() {
    // The server drops a database only once nobody is connected to it.
    conn_.reset();
  }
  Connection& conn() { return *conn_; }
  const QString& path() const { return path_; }
  QString folder() const { return dir_.path(); }

  // What a statement reads, one text per row with its columns joined by the separator:
  // for comparing with what a test expects the database to hold.
  QStringList rows(const QString& sql, QChar separator = u'|') {
    Query q(*conn_);
    q.setSql(sql);
    q.open();
    QStringList out;
    for (int r = 0; r < q.recordCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < q.fieldCount(); ++c) cells << q.text(r, c);
      out << cells.join(separator);
    }
    return out;
  }

 private:
  // The server's template for this run: built once (by whichever test gets there first).
  static QString serverTemplate(bool withSchema) {
    const QString schema = withSchema ? assetText(QStringLiteral("schema.sql")) : QString();
    const QString name = templateName(withSchema ? QStringLiteral("schema") : QStringLiteral("bare"), schema);
    ServerAdmin admin;
    admin.ensureTemplate(name, [&](const QString& uri) {
      Connection c;
      c.open(uri, Connection::OpenMode::ReadWrite);
      prepareServerDatabase(c);
      if (withSchema) {
        c.beginTrans();
        c.executeScript(schema);
        c.commitTrans();
      }
    });
    return name;
  }

  QTemporaryDir dir_;
  QString path_;
  std::unique_ptr<ServerDatabase> server_;  // declared before conn_: dropped after it closes
  std::unique_ptr<Connection> conn_;
};

}  // namespace quorin::test
