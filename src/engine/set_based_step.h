#pragma once
// A posting step run as one statement over all of a document's data rows instead of once per
// row: one round trip to a server instead of one run per line. Two shapes of template qualify,
// every marker a whole quoted value except the quantity:
//
//   insert into T (c1, ...) select v1, ... where not exists
//       (select 1 from T where k1='&a&' and k2='&b&' ...)
//     -> insert into T (c1, ...) select v1, ... from (the rows' distinct keys) l
//            where not exists (select 1 from T where k1=l.a and ...)
//        (v1 ... are markers among the key's, or constants)
//   update T set c=c+&q& where k1='&a&' and k2='&b&' ...      (or c-&q&)
//     -> update T set c=c+s.q from (the rows' keys with sum(q)) s where k1=s.a and ...
//
// What the rows' runs one after another leave, the one statement leaves: a key's row is made
// once, a key's quantities are added together. It runs only when that holds for the rows at
// hand, and otherwise leaves the step to the runs row by row (which give the messages row by
// row: a quantity that is no number, and so on): every key value is a text and every quantity
// a number, none NULL, and no two keys of the rows differ only in the case of letters (a key
// compared without regard to case would match both). Quantities that are not whole numbers may
// differ in the last digit by the order they are added in.
#include <QString>

namespace quorin {

class Connection;
class RecordSet;
class StepStatement;

// Runs the step over the document's rows of datatable (the rows it was compiled with) as one
// statement; false, having run nothing, when the template or the rows do not qualify.
// DbError when the database refuses the statement.
bool runSetBased(Connection& cn, const StepStatement& step, const RecordSet& rows, const QString& datatable,
                 const QString& doccode);

}  // namespace quorin
