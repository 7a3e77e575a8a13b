#pragma once
// Saving a document: the header copy's one row and the detail copy's rows, written together.
//
// Checks first: required header and detail fields, a document date inside an open period
// (gperiod.state "打开"), and for a saved document the version counter ct it was loaded with.
// Then, for a new document, a code from the form's numbering and the "创建" log row; for a
// saved one the "修改" log row (not when the save is the first step of a confirmation, whose
// own "确认" row records the event); ct raised by one; header and detail applied. The period and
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

// The third level of a three-level document (form.doctype 8): the sub-detail copy holding
// every sub-detail row of the document (it may be filtered to one line) and the field rows of
// the detail form that describe them.
struct SubDetail {
  ClientDataset* rows = nullptr;
  RecordSet* gfield = nullptr;
};

// Why the document is saved: by 保存, or as the first step of 确认.
enum class SaveFor { Save, Confirmation };

// True when saved (the header copy then holds the code and the new ct). False when a check
// refused; the user has been told why. DbError when the database refuses a write (the
// transaction is rolled back and the header copy's own fields are restored).
//
// By form.doctype: 5 finds any open period; 8 the open period of the header's companyid and
// also saves the sub-detail rows (before the lines); 16 the open period of the form's own
// period type (gdoctype.periodtype). Types 8 and 16 end with the form's after-save procedure
// inside the same transaction, write both log rows with their time, and keep the status a new
// document was given (predocstatus when it has none). The ct check runs when the header
// table has a ct column. A saved document is refused too when its stored status is no
// longer the one loaded (another user confirmed it meanwhile).
bool saveDocument(EngineContext& ctx, const DocumentForm& form, ClientDataset& header,
                  ClientDataset* detail, RecordSet& gfield, SubDetail sub = {},
                  SaveFor reason = SaveFor::Save);

// Required fields (keyinput) of the header row and of every detail row, from the first; the
// first missing value is reported through the port. True when all are filled.
bool requiredFieldsFilled(EngineContext& ctx, RecordSet& header, RecordSet* detail, RecordSet& gfield);

// The open period (state "打开") containing the date, or empty text.
QString openPeriodOf(EngineContext& ctx, const QString& isoDate);
// The same among the periods of one company (three-level documents) ...
QString openCompanyPeriodOf(EngineContext& ctx, const QString& companyid, const QString& isoDate);
// ... and among the periods of the form's period type (header-only documents).
QString openFormPeriodOf(EngineContext& ctx, int formid, const QString& isoDate);

// The open period a document's date lies in, as its form finds it (by form.doctype, as the
// save does), or empty text: a document outside every open period is neither saved nor
// confirmed.
QString openPeriodOfDocument(EngineContext& ctx, const DocumentForm& form, RecordSet& header, const QString& docdate);
// What the user is told then.
QString closedPeriodMessage();

// A date field's value as an ISO date "yyyy-mm-dd" (empty when it holds none).
QString isoDateOf(RecordSet& rs, const QString& field);

// Deletes a saved, unconfirmed document: its header row, detail rows and sub-detail rows (a
// three-level document), in one transaction, only while its status is still predocstatus and
// its ct the one loaded (when the header table has ct). False (the user told) otherwise.
bool deleteDocument(EngineContext& ctx, const DocumentForm& form, const QString& doccode, qint64 ct);

}  // namespace quorin
