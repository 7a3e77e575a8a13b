#pragma once
// The demo business's scripts in their order, as one fixture for a TempDatabase.
#include "platform/db/assets.h"

#include <QString>

namespace quorin::test {

inline QString demoBusinessScript() {
  QString script;
  for (const QString& name : assetNames(QStringLiteral("demo/"))) script += assetText(name) + u'\n';
  return script;
}

}  // namespace quorin::test
