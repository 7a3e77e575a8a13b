#pragma once
// A database file of its own for one test: created in a temporary folder, with the system
// schema and an optional fixture, removed when the test ends.
#include "platform/db/assets.h"
#include "platform/db/connection.h"
#include "platform/db/datasets/query.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace quorin::test {

class TempDatabase {
 public:
  // withSchema: load db/schema.sql first; fixture: more SQL (trusted, several statements).
  explicit TempDatabase(const QString& fixture = QString(), bool withSchema = true) {
    path_ = dir_.filePath(QStringLiteral("test.db"));
    conn_ = std::make_unique<Connection>();
    conn_->open(path_, Connection::OpenMode::Create);
    // One transaction: a file database commits each statement to disk otherwise.
    conn_->beginTrans();
    if (withSchema) conn_->executeScript(assetText(QStringLiteral("schema.sql")));
    if (!fixture.isEmpty()) conn_->executeScript(fixture);
    conn_->commitTrans();
    conn_->reloadCatalog();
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
  QTemporaryDir dir_;
  QString path_;
  std::unique_ptr<Connection> conn_;
};

}  // namespace quorin::test
