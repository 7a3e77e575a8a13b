#pragma once
// The field rows of the tree-with-detail forms, read with two computed columns the grid
// builder may use: fieldname2 (fieldname, or fieldid when the name is empty) and gridlength2
// (100 for an empty or 0 gridlength, otherwise ten times it). The statement is written with
// CASE and two-argument isnull, as the forms' configuration has it; the dialect layer runs it.
#include <QString>

namespace quorin {

QString namedFieldRowsSql(int formid);

}  // namespace quorin
