#pragma once
// A dataset over a statement: set or extend its text, open it (all rows are read into memory,
// as the legacy static cursors did), re-run it, or execute it when it returns no rows.
// Callers read the text back and append conditions starting with " and ".
#include "platform/db/connection.h"
#include "platform/db/datasets/record_set.h"

namespace quorin {

class Query : public RecordSet {
  Q_OBJECT
 public:
  explicit Query(Connection& conn, QObject* parent = nullptr);

  Connection& connection() const { return *conn_; }
  void setSql(const QString& text) { sql_ = text; }
  const QString& sql() const { return sql_; }
  void clearSql() { sql_.clear(); }
  void addLine(const QString& line);  // appends a line to the text

  // Named parameters written ":name" in the text; keys without the colon.
  void setParam(const QString& name, const QVariant& value) { params_[name] = value; }
  const Params& params() const { return params_; }
  void clearParams() { params_.clear(); }

  virtual void open();   // fields follow the current text
  void requery();        // close and open, keeping the text
  int execSql();         // a statement with no rows; returns the rows changed

 private:
  Connection* conn_;
  QString sql_;
  Params params_;
};

}  // namespace quorin
