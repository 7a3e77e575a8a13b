#pragma once
// What `quorin-tool check` proves of a database: first the database's own integrity check
// (the file's pages and indexes, its foreign keys), then what the business's data must always
// satisfy, read from one snapshot while other users go on working:
//   单据编号唯一     every document code names one document, across every document table;
//   确认单据过账一次 a confirmed document was confirmed (its steps posted) exactly once, and an
//                    unconfirmed one never: the confirmation writes its "确认" row into the
//                    form's log table in the transaction that posts, so the log counts postings;
//   计数器领先       each form's numbering counter (gdoctype.curcode) is at or past every code it
//                    issued, and the row-id counter past every row id of the forms' tables;
//   本期余额         in every open period each balance row's closing value is its opening value
//                    plus the period's movements, as the period end's views compute them, and
//                    after a closed period the opening values are that period's closing values.
// Which tables are documents, their status thresholds, log tables and counters come from the
// forms' own rows (gform, gdoctype); the balances from the tables and views the period end
// carries forward.
#include <QString>
#include <QStringList>
#include <vector>

namespace quorin {

class Connection;
class RecordSet;

struct CheckFinding {
  QString rule;      // one of the names above, or "数据库完整性"
  QString text;      // what is wrong
  QStringList rows;  // the rows concerned: a heading, then one line per row, columns tab-separated
};

struct CheckReport {
  std::vector<CheckFinding> findings;
  QStringList notes;  // what could not be checked, and why
  bool sound() const { return findings.empty(); }
};

// Runs every check. DbError when the database cannot be read at all.
CheckReport checkDatabase(Connection& conn);

// The rule names, for callers that print or test them.
QString integrityRule();      // "数据库完整性"
QString uniqueCodeRule();     // "单据编号唯一"
QString postedOnceRule();     // "确认单据过账一次"
QString counterRule();        // "计数器领先"
QString balanceRule();        // "本期余额"

// The rows of a record set as a finding shows them: the heading, then each row's columns
// tab-separated.
QStringList findingRows(RecordSet& rs, const QStringList& heading);

// The balance part alone (database_check_balances.cpp), on the caller's snapshot.
void checkOpenPeriodBalances(Connection& conn, CheckReport& report);

}  // namespace quorin
