#pragma once
// Initial values of new rows (gfield.initValue). Each template's new-row handler recognises
// its own set of tokens; everything else is written as it stands, except texts that name a
// field of a dataset the template copies from (the header's link values for detail rows) or
// ignores (document heads skip names of their own columns).
#include <QString>
#include <optional>
#include <vector>

namespace quorin {

class EngineContext;
class RecordSet;

struct InitialValueRules {
  enum Token : unsigned {
    Day = 0x1,       // "@day": current date and time
    Date = 0x2,      // "@date": current date
    DateTime = 0x4,  // "@datetime": current date and time
    User = 0x8,      // "@user": current user name
  };
  unsigned tokens = 0;
  // A value naming a field of one of these datasets takes that field's current value, from
  // the first that has it.
  std::vector<RecordSet*> copyFrom;
  // A value naming a field of one of these datasets is not written at all.
  std::vector<RecordSet*> ignoreNamesOf;

  // Rows of lists, trees and details of non-documents: "@day" and "@user".
  static InitialValueRules listRow() { return {Day | User, {}, {}}; }
  // Heads of documents and header-and-detail forms, document details: "@date", "@datetime",
  // "@user".
  static InitialValueRules headRow() { return {Date | DateTime | User, {}, {}}; }
};

// The value an initValue text gives under the rules; nothing when the text is to be skipped.
std::optional<QString> initialValue(const QString& initValue, const InitialValueRules& rules,
                                    const EngineContext& ctx);

// Writes the initial values of the gfield rows with the given headflag (every row when
// headflag is negative), in the dataset's order, into the current row of target.
void applyInitialValues(RecordSet& target, RecordSet& gfield, int headflag,
                        const InitialValueRules& rules, const EngineContext& ctx);

}  // namespace quorin
