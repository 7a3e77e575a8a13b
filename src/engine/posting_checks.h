#pragma once
// The posting checks of a document form (_sysdata_range_check rows with actived 1): each
// check runs its query template over the document's rows of its data table, and every row a
// query returns is one message, blocking when the check is marked stoped.
#include <QString>
#include <vector>

namespace quorin {

class Connection;

struct CheckMessage {
  bool errorflag = false;  // a blocking message
  QString infomessage;
};

// The messages of the form's checks for one document, in check order. onlyBlocking: run
// only the checks whose messages block (the re-check inside a confirmation). DbError from
// the database, StepError for a template that does not fit its data table.
std::vector<CheckMessage> evaluatePostingChecks(Connection& conn, int formid, const QString& doccode,
                                                bool onlyBlocking = false);
// The posting check of a header-only document (gform.checkdocpost): a SELECT template whose
// &column& markers take the values of the document's header row, each row it returns one
// message — infomessage its text, errorflag 1 a blocking one (a missing errorflag column
// makes every message a warning). Empty setting: no messages. DbError, StepError as above.
std::vector<CheckMessage> evaluateDocPostCheck(Connection& conn, const QString& hdtable, const QString& checkdocpost,
                                               const QString& doccode);

bool hasBlockingMessage(const std::vector<CheckMessage>& messages);

}  // namespace quorin
