#pragma once
// Computed fields: a gfield row with calcuField 1 carries a formula that the database
// evaluates whenever a field it refers to ("&field&") changes.
//
//   single value:  an expression, run as "select <expression> as myvalue "; the number goes
//                  into the computed field (null gives 0);
//   several values: "<table expression>|f1;f2;..", run as "select * from <table expression>";
//                  column i of the first row goes into field fi, as text.
//
// Setting a computed field fires its change hook in the template, which calls calctotal again
// for it, so chains of formulas evaluate in turn. A field already being computed further up
// the chain (or the field whose change started it) is not computed again: cyclic formulas end.
#include <QString>

namespace quorin {

class EngineContext;
class RecordSet;

// Evaluates the formulas that depend on fieldid; results go into the dataset of the level
// (0 master, 1 detail, 2 third). value is the changed field's text, as the templates pass it;
// the formulas read every value from the datasets themselves. Returns false when a formula
// was set up wrongly ("公式设置错误" or a placeholder that is not a number was shown, and the
// formulas after it were not evaluated). Database errors raise DbError.
bool calctotal(EngineContext& ctx, const QString& fieldid, const QString& value,
               RecordSet* master, RecordSet* detail, RecordSet* third, RecordSet& gfield,
               int level);

}  // namespace quorin
