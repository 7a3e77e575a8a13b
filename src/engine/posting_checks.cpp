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
    if (table.isEmpty() || sqlTemplate.trimmed().isEmpty()) continue;
    RecordSet rows;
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

std::vector<CheckMessage> evaluateDocPostCheck(Connection& conn, const QString& hdtable, const QString& checkdocpost,
                                               const QString& doccode) {
  std::vector<CheckMessage> out;
  if (checkdocpost.trimmed().isEmpty()) return out;
  RecordSet header;
  conn.openInto(QStringLiteral("select * from ") + hdtable + QStringLiteral(" where doccode=:c"), {{"c", doccode}},
                header);
  if (header.isEmpty()) return out;
  StepStatement statement(conn, checkdocpost, header);
  RecordSet result;
  statement.queryInto(result);
  const int flagCol = result.fieldIndex(QStringLiteral("errorflag"));
  const int textCol = result.fieldIndex(QStringLiteral("infomessage"));
  if (textCol < 0) {
    if (result.isEmpty()) return out;
    throw StepError(QStringLiteral("检查语句没有返回字段 %1").arg(QStringLiteral("infomessage")));
  }
  for (int r = 0; r < result.recordCount(); ++r)
    out.push_back({flagCol >= 0 && result.text(r, flagCol).trimmed() == QLatin1String("1"), result.text(r, textCol)});
  return out;
}

bool hasBlockingMessage(const std::vector<CheckMessage>& messages) {
  for (const CheckMessage& m : messages)
    if (m.errorflag) return true;
  return false;
}

}  // namespace quorin
