/*
 * Collects a document form's posting messages: each active check, or only the stoped ones, loads
 * the document's rows from its data table, its template runs once per row through StepStatement,
 * and each infomessage text returned becomes a message, blocking when the check's stoped is 1.
 */
#include "engine/posting_checks.h"

#include "engine/step_statement.h"
#include "platform/db/connection.h"
#include "platform/db/datasets/record_set.h"

namespace quorin {

std::vector<CheckMessage> evaluatePostingChecks(Connection& conn, int formid, const QString& doccode,
                                                bool onlyBlocking) {
  std::vector<CheckMessage> out;
  RecordSet checks;
  // formid is compared as text, as the checks were always read.
  conn.openInto(QStringLiteral("select * from _sysdata_range_check where actived=1 and formid=:f") +
                    (onlyBlocking ? QStringLiteral(" and stoped=1") : QString()),
                {{"f", QString::number(formid)}}, checks);
  for (checks.first(); !checks.eof(); checks.next()) {
    const QString table = checks.fieldByName(QStringLiteral("datatable")).asString().trimmed();
    const QString sqlTemplate = checks.fieldByName(QStringLiteral("updatesql")).asString();
    const bool blocking = checks.fieldByName(QStringLiteral("stoped")).asInteger() == 1;
    // A check with no table or no template is skipped rather than refused.
    if (table.isEmpty() || sqlTemplate.trimmed().isEmpty()) continue;
    RecordSet rows;
    // The table name comes from the check row and is placed into the text, since a parameter can
    // only stand for a value.
    conn.openInto(QStringLiteral("select * from  ") + table + QStringLiteral(" where doccode=:c"),
                  {{"c", doccode}}, rows);
    if (rows.isEmpty()) continue;
    StepStatement statement(conn, sqlTemplate, rows);
    for (rows.first(); !rows.eof(); rows.next()) {
      QStringList texts;
      statement.query(QStringLiteral("infomessage"), texts);
      for (const QString& t : texts) out.push_back({blocking, t});
    }
  }
  return out;
}

bool hasBlockingMessage(const std::vector<CheckMessage>& messages) {
  for (const CheckMessage& m : messages)
    if (m.errorflag) return true;
  return false;
}

}  // namespace quorin
