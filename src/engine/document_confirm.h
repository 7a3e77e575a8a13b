#pragma once
// Confirming a saved document: posting checks, the user's consent, then the form's
// transaction group posted and the document marked confirmed.
//
// The checks run first and their messages go to the caller's review (the posting-warnings
// dialog in the window, standard error in quorin-tool); a blocking message stops there. Then
// the question "是否确认单据". Then ONE transaction: the header row must still hold
// predocstatus and the ct the caller loaded (else nothing runs and the user is told the
// document was changed by another user), its date must still lie in an open period (else
// "当前期间未打开": a period end may have come between the save and the confirmation), the
// blocking checks are evaluated again, every step
// of the group runs in sortid order over its data rows, the "确认" log row is written and the
// header gets postdocstatus, postname, postdate and (see ConfirmVersion) ct + 1. A failure
// anywhere rolls all of it back: a document is posted completely, exactly once, or not at all.
#include "engine/posting_checks.h"

#include <QString>
#include <vector>

namespace quorin {

class EngineContext;
struct DocumentForm;

// Shows the check messages; true to go on. Never called without messages. With a blocking
// message the answer is ignored: the confirmation stops.
class PostingReview {
 public:
  virtual ~PostingReview() = default;
  virtual bool review(const std::vector<CheckMessage>& messages) = 0;
};

enum class ConfirmResult {
  Confirmed,
  Stopped,  // refused by a check, a stale or missing document, or declined; user told
};

// Whether the confirmation raises the header's ct: it does, unless the caller saved the
// document as the confirmation's first step and that save already counted the new version.
enum class ConfirmVersion { Raise, RaisedBySave };

// Confirms the document doccode of the form, loaded by the caller with version ct (ignored
// when the header table has no ct). By form.doctype: 16 checks with gform.checkdocpost
// instead of _sysdata_range_check; 8 and 16 set postdate to the date only. DbError
// (after the rollback) when the database refuses a statement; a step template that does not
// fit its data rows stops the confirmation with a message.
ConfirmResult confirmDocument(EngineContext& ctx, const DocumentForm& form, const QString& doccode,
                              qint64 ct, PostingReview& review, ConfirmVersion version = ConfirmVersion::Raise);

// Runs the steps of a transaction group for one document inside the caller's transaction.
// The three-level document (doctype 8) narrows a step's data rows by its filterstring and
// writes bare markers as numbers in general format (StepOptions).
void runTransactionGroup(EngineContext& ctx, const QString& transgroupcode, const QString& doccode,
                         int doctype = 5);

}  // namespace quorin
