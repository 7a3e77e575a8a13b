// The balances of the open periods, checked against the same tables and views the period end
// carries them forward with: a balance table keyed by period and its own key columns, and the
// period end's view of it, which puts each row's movements of the period beside it.
#include "engine/database_check.h"

#include "engine/periods.h"
#include "platform/db/connection.h"
#include "platform/db/datasets/record_set.h"

namespace quorin {

namespace {

struct Ledger {
  const char* name;
  const char* table;    // the balance rows, one per period and key
  const char* view;     // the period end's view: the rows with their movements
  const char* opening;  // carried in from the previous period
  const char* closing;  // opening + incoming - outgoing
  const char* incoming;
  const char* outgoing;
};

// As the period end carries them: stock moved by the confirmed stock documents, the
// sub-ledger by the debits and credits posted onto its rows.
constexpr Ledger kLedgers[] = {
    {"库存", "imatstbalance", "vendimatstbalance", "prestock", "stock", "indigit", "outdigit"},
    {"科目余额", "fsubbalance", "vendfsubbalance", "prebalance", "balance", "debit", "credit"},
};

// Values are sums of reals: equal within what rounding leaves.
const char* const kTolerance = "0.000001";

QString col(const char* name) { return QString::fromLatin1(name); }

// The key of a balance row: its columns but the period and the values.
QStringList keyColumns(Connection& conn, const Ledger& l) {
  RecordSet rs;
  conn.openInto(QStringLiteral("select * from ") + col(l.table) + QStringLiteral(" where 1=0"), {}, rs);
  QStringList keys;
  for (const QString& name : rs.fieldNames()) {
    bool value = name.compare(QLatin1String("periodid"), Qt::CaseInsensitive) == 0;
    for (const char* v : {l.opening, l.closing, l.incoming, l.outgoing})
      value = value || name.compare(QLatin1String(v), Qt::CaseInsensitive) == 0;
    if (!value) keys << name.toLower();
  }
  return keys;
}

QString qualified(const QStringList& keys, const QString& alias) {
  QStringList out;
  for (const QString& k : keys) out << alias + u'.' + k;
  return out.join(u',');
}

QString sameKey(const QStringList& keys, const QString& a, const QString& b) {
  QStringList out;
  for (const QString& k : keys) out << a + u'.' + k + u'=' + b + u'.' + k;
  return out.join(QStringLiteral(" and "));
}

void checkLedger(Connection& conn, const Ledger& l, const QString& period, const QString& previous,
                 bool previousClosed, CheckReport& report) {
  const QStringList keys = keyColumns(conn, l);
  const QString name = QString::fromUtf8(l.name);
  // Closing = opening + movements, for every row of the open period.
  {
    RecordSet rs;
    conn.openInto(QStringLiteral("select ") + qualified(keys, QStringLiteral("v")) +
                      QStringLiteral(", v.%1, v.%2, v.%3, v.%4 from %5 v where v.periodid=:p and "
                                     "abs(coalesce(v.%4,0) - (coalesce(v.%1,0) + coalesce(v.%2,0) - coalesce(v.%3,0))) > ")
                          .arg(col(l.opening), col(l.incoming), col(l.outgoing), col(l.closing), col(l.view)) +
                      QString::fromLatin1(kTolerance) + QStringLiteral(" order by ") + qualified(keys, QStringLiteral("v")),
                  {{"p", period}}, rs);
    if (!rs.isEmpty())
      report.findings.push_back(
          {balanceRule(),
           QStringLiteral("期间 %1 的%2：%3 行的期末数不等于期初数加本期发生数（%4 ≠ %5 + %6 - %7）")
               .arg(period, name)
               .arg(rs.recordCount())
               .arg(col(l.closing), col(l.opening), col(l.incoming), col(l.outgoing)),
           findingRows(rs, keys + QStringList{col(l.opening), col(l.incoming), col(l.outgoing), col(l.closing)})});
  }
  if (!previousClosed) return;  // the opening values come with the previous period's end
  // Opening = the closed previous period's closing, key by key, both ways round.
  RecordSet rs;
  conn.openInto(QStringLiteral("select ") + qualified(keys, QStringLiteral("q")) +
                    QStringLiteral(", q.%1 as carried, coalesce(n.%2,0) as opened from %3 q left join %3 n on n.periodid=:p and ")
                        .arg(col(l.closing), col(l.opening), col(l.table)) +
                    sameKey(keys, QStringLiteral("n"), QStringLiteral("q")) +
                    QStringLiteral(" where q.periodid=:q and abs(coalesce(q.%1,0) - coalesce(n.%2,0)) > ")
                        .arg(col(l.closing), col(l.opening)) +
                    QString::fromLatin1(kTolerance) + QStringLiteral(" union all select ") +
                    qualified(keys, QStringLiteral("n")) + QStringLiteral(", 0, n.%1 from %2 n where n.periodid=:p and abs(coalesce(n.%1,0)) > ")
                        .arg(col(l.opening), col(l.table)) +
                    QString::fromLatin1(kTolerance) + QStringLiteral(" and not exists (select 1 from %1 q where q.periodid=:q and ")
                                                          .arg(col(l.table)) +
                    sameKey(keys, QStringLiteral("q"), QStringLiteral("n")) + QStringLiteral(")"),
                {{"p", period}, {"q", previous}}, rs);
  if (rs.isEmpty()) return;
  report.findings.push_back(
      {balanceRule(),
       QStringLiteral("期间 %1 的%2：%3 行的期初数（%4）不等于已结账期间 %5 的期末数（%6）")
           .arg(period, name)
           .arg(rs.recordCount())
           .arg(col(l.opening), previous, col(l.closing)),
       findingRows(rs, keys + QStringList{QStringLiteral("%1 %2").arg(previous, col(l.closing)),
                                    QStringLiteral("%1 %2").arg(period, col(l.opening))})});
}

}  // namespace

void checkOpenPeriodBalances(Connection& conn, CheckReport& report) {
  RecordSet periods;
  conn.openInto(QStringLiteral("select periodid from gperiod where state='打开' order by periodid"), {}, periods);
  for (const Ledger& l : kLedgers) {
    if (!conn.tableExists(col(l.table)) || !conn.tableExists(col(l.view))) {
      report.notes << QStringLiteral("没有%1表 %2 或视图 %3，未核对%1").arg(QString::fromUtf8(l.name), col(l.table), col(l.view));
      continue;
    }
    for (periods.first(); !periods.eof(); periods.next()) {
      const QString period = periods.field(0).asString();
      const QString previous = preperiod(period);
      const bool previousClosed =
          conn.scalar(QStringLiteral("select count(*) from gperiod where periodid=:q and state='已结账'"), {{"q", previous}})
              .toLongLong() > 0;
      checkLedger(conn, l, period, previous, previousClosed, report);
    }
  }
}

}  // namespace quorin
