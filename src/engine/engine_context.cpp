#include "engine/engine_context.h"

namespace quorin {

EngineContext::EngineContext(Connection& connection, UserPort& port, FormOpener* opener)
    : connection_(&connection), port_(&port), opener_(opener),
      scratch_(std::make_unique<Query>(connection)) {}

EngineContext::~EngineContext() = default;

void EngineContext::setCurrentUser(const QString& usercode, const QString& username) {
  curusercode_ = usercode;
  curusername_ = username;
}

QString EngineContext::todayText() const {
  return now().date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString EngineContext::nowText() const {
  return now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

}  // namespace quorin
