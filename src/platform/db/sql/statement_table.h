#pragma once
#include <QString>

namespace quorin {
// The first table named after the top-level FROM of a select ("select * from gform where …"
// gives "gform"); empty when there is none. Brackets and quotes around the name are removed.
QString firstTableOfSelect(const QString& sql);
}  // namespace quorin
