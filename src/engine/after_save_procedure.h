#pragma once
// The after-save procedure of the three-level and header-only documents (gform.DealAfterDocSave):
// "procname token token ...", the first word a catalogue procedure, each further word the value
// of one parameter in the procedure's order — the header row's column of that name when the
// header has one, else the word itself. A parameter's data type in the catalogue decides how
// its value is written: int, money, decimal, numeric bare (validated as a number, an empty
// value counting as 0); datetime, varchar, nvarchar, char and any other type as a quoted
// text with its quotes doubled. The caller runs it inside the save's transaction.
#include <QString>

namespace quorin {

class Connection;
class RecordSet;

// The statement "exec name v1,v2,..." for the header's current row; empty when the setting
// holds no word. StepError when a numeric parameter's value is not a number.
QString afterSaveStatement(Connection& conn, const QString& setting, RecordSet& header);

// Builds and executes it; nothing when the setting is empty.
void runAfterSaveProcedure(Connection& conn, const QString& setting, RecordSet& header);

}  // namespace quorin
