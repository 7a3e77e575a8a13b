#pragma once
// A statement on the server. The first run sends text and values in one round trip
// (unnamed); a statement run again is prepared on the server under a name of its own and
// from then on sends only the values. Values go as text, typed where the caller's value
// has a type (integers, reals), so the server reads "2.5" as a number where a number
// belongs. Results arrive whole, in text format, and are read in place. Queued runs are
// prepared first and go out in pipeline mode (pg_pipeline.h).
#include "platform/db/postgres/pg_parameters.h"
#include "platform/db/postgres/pg_result.h"
#include "platform/db/statement.h"

#include <memory>
#include <string>
#include <vector>

namespace quorin {

class PgStatement : public StatementBackend {
 public:
  // The statement keeps the session alive; once the connection is closed it reports so.
  PgStatement(std::shared_ptr<PgSession> session, NumberedStatement text);
  ~PgStatement() override;

  int parameterCount() const override { return int(text_.names.size()); }
  QString parameterName(int i) const override { return text_.names[size_t(i - 1)]; }
  void bindNull(int i) override;
  void bindInt64(int i, int64_t v) override;
  void bindDouble(int i, double v) override;
  void bindText(int i, std::string_view utf8) override;
  void bindBlob(int i, const QByteArray& bytes) override;
  void reset() override;
  void clearBindings() override;
  bool step() override;
  int columnCount() const override;
  QString columnName(int i) const override;
  ValueType columnType(int i) const override;
  int64_t columnInt64(int i) const override;
  double columnDouble(int i) const override;
  std::string_view columnText(int i) const override;
  bool readOnly() const override;
  void loadInto(RecordSet& target) override;
  void queue() override;
  void flushQueued() override;

 private:
  void run();
  void prepareOnServer();
  // The bound values as libpq takes them; valid until the bindings change.
  struct Arguments {
    std::vector<const char*> values;
    std::vector<int> lengths;
  };
  Arguments arguments() const;
  void slot(int i, std::string value, Oid type, bool null, bool binary = false);

  std::shared_ptr<PgSession> session_;
  PgSession& s_;
  NumberedStatement text_;
  std::vector<std::string> values_;
  std::vector<Oid> types_;
  std::vector<char> nulls_;
  std::vector<int> formats_;
  std::string name_;           // empty until prepared on the server
  std::vector<Oid> preparedTypes_;
  int runs_ = 0;
  int queued_ = 0;             // runs of this statement sent in pipeline mode, not yet read
  PgResult result_;
  bool ran_ = false;
  int row_ = -1;
  mutable PgResult described_;  // columns of a statement not yet run
};

}  // namespace quorin
