#pragma once
// Text files compiled into the program: db/schema.sql and the demo business under db/demo/.
#include <QString>
#include <QStringList>

namespace quorin {
// The content of a compiled-in file, named relative to db/ ("schema.sql"); empty when absent.
QString assetText(const QString& name);
// The compiled-in files whose names start with folder ("demo/"), sorted.
QStringList assetNames(const QString& folder);
}  // namespace quorin
