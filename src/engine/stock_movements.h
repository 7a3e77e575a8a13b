#pragma once
// The movements of the stock balance computation: the lines of vmatdoc dated from the period's
// first day (or the range's, when it begins on that day) to the range's end, summed per stock
// key (store, material, five variant codes) into a work table:
//
//   stcode, matcode, cv1 ... cv5     the key, as vmatdoc gives it (codes compare without
//                                    regard to case; NULL is a value of its own)
//   prein, preout                    incoming and outgoing quantities dated from the period's
//                                    first day to the day before the range (NULL: none)
//   rangein, rangeout                the same for the range
//   moved                            1 when a line of the range passes the parameter
//                                    restrictions, else 0
//
// One pass over the lines. The server sums them itself; on the embedded file they are summed
// here in a hash table while the lines are read, which spares the database sorting every line
// by its seven codes. Both give what sum() and max() grouped by the key give (quantities that
// are not whole numbers may differ in the last digit by the order they are added in).
#include <QString>

namespace quorin {

class Connection;

struct MovementSpan {
  QString from;          // first day read: a quoted date text
  QString before;        // condition on docdate: the days before the range ("0=1" when none)
  QString inRange;       // condition on docdate: the range
  QString to;            // last day read: a quoted date text
  QString restrictions;  // " and column='value'" ... on vmatdoc's columns
};

// Creates the table (the key columns as given) and fills it. DbError when a statement fails.
void sumMovements(Connection& cn, const QString& table, const QString& keyColumns, const MovementSpan& span);

}  // namespace quorin
