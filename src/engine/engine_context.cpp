/*
 * Holds what the engine routines share for one connection: the connection, the user port, an
 * optional form opener, helpers built on that same connection, the current user and the clock
 * texts. FormulaChain keeps a list of record-set and field pairs that formula code can consult, so
 * a pair already on the chain can be detected before it is entered again.
 */
#include "engine/engine_context.h"

#include "engine/formula_runner.h"
#include "engine/statement_cache.h"

namespace quorin {

bool FormulaChain::contains(const RecordSet* rs, const QString& field) const {
  // A set matches by pointer identity, a field name without regard to case.
  for (const auto& [set, name] : entries_)
    if (set == rs && name.compare(field, Qt::CaseInsensitive) == 0) return true;
  return false;
}

bool FormulaChain::add(const RecordSet* rs, const QString& field) {
  // False means the pair is already on the chain and nothing was added.
  if (contains(rs, field)) return false;
  entries_.emplace_back(rs, field);
  return true;
}

void FormulaChain::remove(const RecordSet* rs, const QString& field) {
  // Searching from the end removes the latest matching entry; std::next(it).base() converts the
  // reverse iterator to a forward one at that same element.
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    if (it->first == rs && it->second.compare(field, Qt::CaseInsensitive) == 0) {
      entries_.erase(std::next(it).base());
      return;
    }
  }
}

EngineContext::EngineContext(Connection& connection, UserPort& port, FormOpener* opener)
    : connection_(&connection), port_(&port), opener_(opener),
      scratch_(std::make_unique<Query>(connection)),
      formulaRunner_(std::make_unique<FormulaRunner>(connection)),
      statements_(std::make_unique<StatementCache>(connection)) {}

EngineContext::~EngineContext() = default;

void EngineContext::setCurrentUser(const QString& usercode, const QString& username) {
  curusercode_ = usercode;
  curusername_ = username;
}

// Both texts come from now(), so log times and date-only stamps use the same clock.
QString EngineContext::todayText() const {
  return now().date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString EngineContext::nowText() const {
  return now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

}  // namespace quorin
