/*
 * Keeps one prepared statement per SQL text, throws them all away when the connection's backend
 * changes, and resets statements as their scope ends.
 */
#include "engine/statement_cache.h"

namespace quorin {

Statement& StatementCache::get(const std::string& sql) {
  if (backend_ != conn_->backend()) {
    statements_.clear();
    backend_ = conn_->backend();
  }
  auto it = statements_.find(sql);
  if (it == statements_.end()) it = statements_.emplace(sql, conn_->prepareNative(sql)).first;
  return it->second;
}

StatementUse::~StatementUse() {
  st_.reset();
  st_.clearBindings();
}

}  // namespace quorin
