#include "engine/statement_cache.h"

#include <sqlite3.h>

namespace quorin {

Statement& StatementCache::get(const std::string& sql) {
  if (db_ != conn_->handle()) {
    statements_.clear();
    db_ = conn_->handle();
  }
  auto it = statements_.find(sql);
  if (it == statements_.end()) it = statements_.emplace(sql, conn_->prepareNative(sql)).first;
  return it->second;
}

StatementUse::~StatementUse() {
  sqlite3_reset(st_.handle());
  sqlite3_clear_bindings(st_.handle());
}

}  // namespace quorin
