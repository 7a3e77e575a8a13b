#pragma once
// Saving a document: the header copy's one row and the detail copy's rows, written together.
//
// Checks first: required header and detail fields, a document date inside an open period
// (gperiod.state "打开"), and for a saved document the version counter ct it was loaded with.
// Then, for a new document, a code from the form's numbering and the "创建" log row; for a
// saved one the "修改" log row; ct raised by one; header and detail applied. The period and
// ct checks, the code, the log row and both applies run in ONE transaction: a refused or
// failed save leaves the database as it was and draws no number.
#include <QString>

namespace quorin {

class ClientDataset;
class EngineContext;
class RecordSet;
struct DocumentForm;

// The code of a document not saved yet.
QString newDocumentCode();

// True when saved (the header copy then holds the code and the new ct). False when a check
// refused; the user has been told why. DbError when the database refuses a write (the
// transaction is rolled back and the header copy's own fields are restored).
bool saveDocument(EngineContext& ctx, const DocumentForm& form, ClientDataset& header,
                  ClientDataset* detail, RecordSet& gfield);

// Required fields (keyinput) of the header row and of every detail row, from the first; the
// first missing value is reported through the port. True when all are filled.
bool requiredFieldsFilled(EngineContext& ctx, RecordSet& header, RecordSet* detail, RecordSet& gfield);

// The open period (state "打开") containing the date, or empty text.
QString openPeriodOf(EngineContext& ctx, const QString& isoDate);

// A date field's value as an ISO date "yyyy-mm-dd" (empty when it holds none).
QString isoDateOf(RecordSet& rs, const QString& field);

// Deletes a saved, unconfirmed document: its header row and detail rows, in one transaction,
// only while its status is still predocstatus and its ct the one loaded. False (the user
// told) otherwise.
bool deleteDocument(EngineContext& ctx, const DocumentForm& form, const QString& doccode, qint64 ct);

}  // namespace quorin
