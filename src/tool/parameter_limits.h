#pragma once
// Command-line values that name or fill a column may not be longer than it: a value the column
// cannot hold is refused up front, with the limit named, instead of being cut, refused by the
// server half-way, or stored over the limit by the file (which does not enforce declared sizes).
#include <QString>

namespace quorin {

class Connection;

// Empty when value fits table.column (or the column declares no size); else the refusal,
// naming the parameter and the limit.
QString tooLongFor(Connection& conn, const QString& parameter, const QString& value, const QString& table,
                   const QString& column);

}  // namespace quorin
