#pragma once
// A prepared statement of the connection's database, whichever database that is: bind
// parameters by position or name, step through the rows, read columns, or load every row
// into a record set. The database's own object lives behind StatementBackend (sqlite/,
// postgres/); callers see only this class.
#include "platform/db/db_error.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <cstdint>
#include <memory>
#include <string_view>

namespace quorin {

class RecordSet;

// Named parameters, keyed without the leading ":" or "@".
using Params = QVariantMap;

// The type of one value of a result row.
enum class ValueType : uint8_t { Null, Integer, Float, Text, Blob };

class StatementBackend {
 public:
  virtual ~StatementBackend() = default;
  virtual int parameterCount() const = 0;
  // The name of parameter i (1-based) as written, with its ":" / "@" / "$"; empty for "?".
  virtual QString parameterName(int i) const = 0;
  virtual void bindNull(int i) = 0;
  virtual void bindInt64(int i, int64_t v) = 0;
  virtual void bindDouble(int i, double v) = 0;
  virtual void bindText(int i, std::string_view utf8) = 0;  // the bytes are copied
  virtual void bindBlob(int i, const QByteArray& bytes) = 0;
  virtual void reset() = 0;          // ready to run again; bindings stay
  virtual void clearBindings() = 0;  // every parameter null
  virtual bool step() = 0;           // runs on the first call; true while a row is ready
  virtual int columnCount() const = 0;
  virtual QString columnName(int i) const = 0;
  virtual ValueType columnType(int i) const = 0;  // of the current row
  virtual int64_t columnInt64(int i) const = 0;
  virtual double columnDouble(int i) const = 0;
  virtual std::string_view columnText(int i) const = 0;  // valid until the next step
  virtual bool readOnly() const = 0;                     // changes nothing in the database
  // Runs the statement (from the start) and replaces the record set's fields and rows.
  virtual void loadInto(RecordSet& target) = 0;
  // Runs the statement with its bindings for its effect, possibly later: a backend that can
  // send runs without waiting for each answer (the server's pipeline) queues it, the others
  // run it here, through to the end, and reset it. Rows it returns are dropped.
  virtual void queue() {
    try {
      while (step()) {}
    } catch (...) {
      reset();
      throw;
    }
    reset();
  }
  // Waits for every queued run; DbError of the first that failed, as running it alone would
  // have thrown (the runs after it did not run).
  virtual void flushQueued() {}
};

class Statement {
 public:
  Statement() = default;
  explicit Statement(std::unique_ptr<StatementBackend> impl) : impl_(std::move(impl)) {}
  Statement(Statement&&) noexcept = default;
  Statement& operator=(Statement&&) noexcept = default;
  ~Statement() = default;

  bool valid() const { return impl_ != nullptr; }
  // Binds every named parameter from params (names without prefix, case ignored); DbError
  // naming the first parameter that has no value.
  void bind(const Params& params);
  // The position of a named parameter written with its prefix (":qv1"); 0 when absent.
  int parameterIndex(std::string_view nameWithPrefix) const;
  int parameterCount() const { return impl_->parameterCount(); }
  QString parameterName(int i) const { return impl_->parameterName(i); }  // with its prefix
  void bindValue(int i, const QVariant& v);
  void bindNull(int i) { impl_->bindNull(i); }
  void bindInt64(int i, int64_t v) { impl_->bindInt64(i, v); }
  void bindDouble(int i, double v) { impl_->bindDouble(i, v); }
  void bindText(int i, std::string_view utf8) { impl_->bindText(i, utf8); }
  void bindText(int i, const QString& text);
  void reset() { impl_->reset(); }
  void clearBindings() { impl_->clearBindings(); }
  bool step() { return impl_->step(); }  // true while a row is ready; DbError on failure
  int columnCount() const { return impl_->columnCount(); }
  QString columnName(int i) const { return impl_->columnName(i); }
  ValueType columnType(int i) const { return impl_->columnType(i); }
  int64_t columnInt64(int i) const { return impl_->columnInt64(i); }
  double columnDouble(int i) const { return impl_->columnDouble(i); }
  std::string_view columnTextView(int i) const { return impl_->columnText(i); }
  QString columnText(int i) const;  // null reads as a null QString
  // The index of the column of that name (case ignored); -1 when absent.
  int columnIndex(const QString& name) const;
  bool readOnly() const { return impl_->readOnly(); }
  // Runs the statement with its bindings and loads its rows; the statement is reset after.
  void loadInto(RecordSet& target) { impl_->loadInto(target); }
  // Runs the statement with its current bindings for its effect only, without waiting for the
  // database where it can: many runs then cost one round trip to a server. The bindings may
  // be changed for the next run at once. Errors may surface only at flushQueued(), which must
  // follow before the results are relied on or anything else is run on the connection (that
  // would wait for them, too). Resetting the statement waits for its runs as flushQueued()
  // does; a statement dropped with runs queued reads and drops their results, keeping a
  // failure for the connection's next use unless an exception is already on its way.
  void queue() { impl_->queue(); }
  void flushQueued() { impl_->flushQueued(); }

  StatementBackend* backend() const { return impl_.get(); }

 private:
  std::unique_ptr<StatementBackend> impl_;
};

}  // namespace quorin
