#pragma once
// What a database must provide under Connection: the embedded file (sqlite/) and the server
// (postgres/) each implement it. Connection keeps everything the two share (nesting of
// transactions, work run at commit, the translation cache, exec and select … into); a
// backend only runs text it is given. Only the platform's own files include this.
#include "platform/db/connection.h"
#include "platform/db/datasets/field_def.h"
#include "platform/db/statement.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quorin {

class ConnectionBackend {
 public:
  virtual ~ConnectionBackend() = default;
  virtual DatabaseKind kind() const = 0;
  virtual QString connectionString() const = 0;
  // Runs trusted text that may hold several statements; DbError on the first failure.
  virtual void executeScript(const QString& script) = 0;
  // One statement; DbError when the text holds more than one or none. paramNames: the names
  // of $1, $2, … when the dialect layer numbered them (server only; "" for a "?").
  virtual std::unique_ptr<StatementBackend> prepare(const std::string& sql,
                                                    const std::vector<std::string>* paramNames = nullptr) = 0;
  // The statements of a procedure body, in order (a ";" inside a text does not split).
  virtual std::vector<std::string> splitStatements(const std::string& body) = 0;
  virtual void beginTransaction() = 0;      // the outermost level
  virtual bool inTransaction() const = 0;
  virtual int64_t lastInsertRowId() const = 0;
  virtual int changes() const = 0;          // rows the last statement wrote
  virtual int64_t totalChanges() const = 0; // rows written since the connection opened
  virtual QString lastErrorText() const = 0;
  virtual bool tableExists(const QString& name) = 0;  // a table or view, case ignored
  virtual bool isView(const QString& name) = 0;
  // Calls keepAlive now and then while a long statement runs (empty: stop calling).
  virtual void setProgressHandler(std::function<void()> keepAlive) = 0;
  // The type (and collation) a new table of `select … into` declares for a result column.
  virtual QString newColumnType(const FieldDef& field) const = 0;
};

}  // namespace quorin
