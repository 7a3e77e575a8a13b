#pragma once
// Calls a catalogue procedure by name with named parameters (input, input-output, return
// value) and reads the output parameters afterwards. The body runs in one savepoint: all or
// nothing. Its output parameters take the values of the last SELECT's (or RETURNING's) columns
// of the same names; @RETURN_VALUE takes a column RETURN_VALUE, else 0.
#include "platform/db/connection.h"
#include "platform/db/datasets/record_set.h"

namespace quorin {

class StoredProcedure {
 public:
  explicit StoredProcedure(Connection& conn) : conn_(&conn) {}
  void setProcedureName(const QString& name);  // DbError when the catalogue has no such procedure
  const QString& procedureName() const { return name_; }
  // Parameter names keep their "@"; lookup ignores case.
  void setParam(const QString& name, const QVariant& value);
  QVariant param(const QString& name) const;
  QStringList paramNames() const;
  void execProc();

 private:
  Connection* conn_;
  QString name_;
  QVariantMap values_;  // key: lower-case name with "@"
};

// Runs a procedure with its arguments bound to its parameters; the rows of its last statement
// go into result (when given). Returns the values of every parameter afterwards.
QVariantMap runProcedure(Connection& conn, const ProcedureDef& proc, const QVariantMap& args,
                         RecordSet* result);

}  // namespace quorin
