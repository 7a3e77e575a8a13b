#pragma once
// Prepared statements of fixed text that the shared routines run again and again (counters):
// prepared once per connection and reset after each use.
#include "platform/db/connection.h"

#include <map>
#include <string>

namespace quorin {

class StatementCache {
 public:
  explicit StatementCache(Connection& conn) : conn_(&conn) {}
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

  // The prepared statement of this text (the database's own), reset and without bindings.
  Statement& get(const std::string& sql);

 private:
  Connection* conn_;
  const void* backend_ = nullptr;  // the open database the statements belong to
  std::map<std::string, Statement> statements_;
};

// Resets a statement when leaving the scope, whether by return or by exception.
class StatementUse {
 public:
  explicit StatementUse(Statement& st) : st_(st) {}
  ~StatementUse();
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;
  Statement& operator*() const { return st_; }
  Statement* operator->() const { return &st_; }

 private:
  Statement& st_;
};

}  // namespace quorin
