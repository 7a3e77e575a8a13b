/*
 * Keeps a statement text and its named parameters and passes both to the Connection: open loads
 * the result rows into this record set, and execSql runs the statement without rows.
 */
#include "platform/db/datasets/query.h"

namespace quorin {

Query::Query(Connection& conn, QObject* parent) : RecordSet(parent), conn_(&conn) {}

void Query::addLine(const QString& line) {
  if (!sql_.isEmpty()) sql_ += u'\n';
  sql_ += line;
}

void Query::open() { conn_->openInto(sql_, params_, *this); }

void Query::requery() { open(); }

int Query::execSql() {
  if (active()) close();
  return conn_->execute(sql_, params_);
}

}  // namespace quorin
