#pragma once
// The conditions a link target adds to its list statement: one " and field = 'value'" per
// link field, the value taken from the originating row and written through the quoting
// routine, so a quote in a customer name cannot end the literal.
#include <QString>
#include <QStringList>

namespace quorin {

// Field k is compared with value k. Field names come from the link configuration and are
// written as they stand; a field without a value at its position compares with the empty
// text, so a short value list still restricts the list instead of widening it.
QString linkConditions(const QStringList& fields, const QStringList& values);

}  // namespace quorin
