#pragma once
// Two field rules set in gfield: required fields (keyinput) are tested before saving, and the
// fields that depend on a look-up field (emptyrefdata) are cleared when it is edited.
//
// Datasets of a form: master (level 0), detail (level 1) and third (level 2); the structure
// is 1 for a single table, 2 for header and detail, 3 for three levels. Absent levels are null.
#include <QString>

namespace quorin {

class RecordSet;
class UserPort;

// True when a required field (keyinput 1, the given headflag) of the dataset's current row is
// empty; the user has then been told fieldname + "是必录数据，没有录入" and, when asked for,
// emptyField names that field (its fieldid), so the window can go to it. False for an empty
// dataset or when every required field is filled.
// The text that tells a required field was left empty.
QString requiredFieldText(const QString& fieldname);

bool keyinputcheck(RecordSet& dataset, RecordSet& gfield, int headflag, UserPort& port,
                   QString* emptyField = nullptr);

// Clears what the field's emptyrefdata names: fields of the level's dataset, or with the
// tokens "|DTtable" (from the head) and "|Detailtable" (from the detail) whole lower tables.
void emptyrefdata(RecordSet* master, RecordSet* detail, RecordSet* third, int structure,
                  RecordSet& gfield, const QString& fieldid, int level);

}  // namespace quorin
