/*
 * Checks a database against the business rules and collects findings and notes in a CheckReport
 * rather than stopping at the first problem. checkDatabase checks the embedded file's integrity
 * first and stops on damage. It then holds a ReadSnapshot for the remaining checks and reads the
 * document forms once through documentTables. That list feeds the unique-code, posted-once and
 * document-counter checks, while the row-id and balance checks read their own tables. Each finding
 * carries a heading row followed by tab-separated rows.
 */
#include "engine/database_check.h"

#include "engine/sql_quote.h"
#include "platform/db/connection.h"
#include "platform/db/datasets/record_set.h"
#include "platform/db/file_backup.h"
#include "platform/db/read_snapshot.h"

#include <QMap>
#include <QSet>

namespace quorin {

QString integrityRule() { return QStringLiteral("数据库完整性"); }
QString uniqueCodeRule() { return QStringLiteral("单据编号唯一"); }
QString postedOnceRule() { return QStringLiteral("确认单据过账一次"); }
QString counterRule() { return QStringLiteral("计数器领先"); }
QString balanceRule() { return QStringLiteral("本期余额"); }

namespace {

// A numbered document form as its rows describe it, with what its header table holds.
struct DocumentTable {
  int formid = 0;
  QString formname;
  QString table;
  qint64 predocstatus = 0;
  qint64 postdocstatus = 0;
  bool hasCounter = false;  // a gdoctype row
  QString codeflag;
  qint64 curcode = 0;
  bool hasFormid = false;   // the table keeps the form of each row
  bool hasStatus = false;
};

// where 1=0 returns no rows, so only the column names are read, whatever the table's size.
QStringList columnsOf(Connection& conn, const QString& table) {
  RecordSet rs;
  conn.openInto(QStringLiteral("select * from ") + table + QStringLiteral(" where 1=0"), {}, rs);
  return rs.fieldNames();
}

bool hasColumn(const QStringList& columns, const char* name) {
  return columns.contains(QString::fromLatin1(name), Qt::CaseInsensitive);
}

}  // namespace

QStringList findingRows(RecordSet& rs, const QStringList& heading) {
  QStringList lines{heading.join(u'\t')};
  // Moves the cursor to the first row itself, so rs's earlier position does not matter; rs ends
  // past its last row.
  for (rs.first(); !rs.eof(); rs.next()) {
    QStringList cells;
    for (int c = 0; c < rs.fieldCount(); ++c) cells << rs.field(c).asString();
    lines << cells.join(u'\t');
  }
  return lines;
}

namespace {

std::vector<DocumentTable> documentTables(Connection& conn, QStringList& notes) {
  RecordSet forms;
  // The left join puts the counter's codeflag and curcode in the same row as the form.
  conn.openInto(QStringLiteral(
                    "select f.formid, f.formname, f.hdtable, f.predocstatus, f.postdocstatus, "
                    "d.formid as counterform, d.codeflag, d.curcode from gform f left join gdoctype d on d.formid=f.formid "
                    "where coalesce(f.hdtable,'')<>'' and f.formid in (select formid from gdoctype) order by f.formid"),
                {}, forms);
  std::vector<DocumentTable> out;
  QMap<QString, QStringList> columns;  // by table, read once
  for (forms.first(); !forms.eof(); forms.next()) {
    DocumentTable d;
    d.formid = int(forms.field(0).asInteger());
    d.formname = forms.field(1).asString();
    d.table = forms.field(2).asString().trimmed();
    d.predocstatus = forms.field(3).asInteger();
    d.postdocstatus = forms.field(4).asInteger();
    d.hasCounter = !forms.field(5).isNull();
    d.codeflag = forms.field(6).asString();
    d.curcode = forms.field(7).asInteger();
    const QString key = d.table.toLower();
    // Columns are cached by lower-case table name because forms may share a table. A missing table
    // is cached as no columns, so its note is written once and later forms on it drop out at the
    // doccode test.
    if (!columns.contains(key)) {
      if (!conn.tableExists(d.table)) {
        notes << QStringLiteral("窗体 %1 的表 %2 不存在，未检查").arg(d.formid).arg(d.table);
        columns.insert(key, {});
        continue;
      }
      columns.insert(key, columnsOf(conn, d.table));
    }
    const QStringList& cols = columns.value(key);
    // A table without doccode has no document codes to check, so its form leaves the list.
    if (!hasColumn(cols, "doccode")) continue;
    d.hasFormid = hasColumn(cols, "formid");
    d.hasStatus = hasColumn(cols, "docstatus");
    out.push_back(d);
  }
  return out;
}

// The rows of a table that belong to the form: all of them when the table keeps no form.
QString formRows(const DocumentTable& d, const QString& alias = QString()) {
  // 1=1 keeps the where clause valid when the table has no formid column.
  if (!d.hasFormid) return QStringLiteral("1=1");
  return (alias.isEmpty() ? QString() : alias + u'.') + QStringLiteral("formid=") + QString::number(d.formid);
}

void checkUniqueCodes(Connection& conn, const std::vector<DocumentTable>& docs, CheckReport& report) {
  QStringList parts;
  QSet<QString> seen;
  for (const DocumentTable& d : docs) {
    // Each table enters the union once. Otherwise forms sharing a table would list each code once
    // per form, and every code would look duplicated.
    if (seen.contains(d.table.toLower())) continue;
    seen.insert(d.table.toLower());
    parts << QStringLiteral("select doccode, %1 as tablename, %2 as formid from %3")
                 .arg(sqlText(d.table), d.hasFormid ? QStringLiteral("formid") : QStringLiteral("null"), d.table);
  }
  if (parts.isEmpty()) return;
  const QString all = parts.join(QStringLiteral(" union all "));
  RecordSet rs;
  // The union appears twice: the inner copy finds codes used more than once, and the outer copy
  // lists every row with such a code. Example: X1 in tables a and b gives two rows for one code.
  conn.openInto(QStringLiteral("select a.doccode, a.tablename, a.formid from (") + all +
                    QStringLiteral(") a where a.doccode in (select b.doccode from (") + all +
                    QStringLiteral(") b group by b.doccode having count(*)>1) order by a.doccode, a.tablename, a.formid"),
                {}, rs);
  if (rs.isEmpty()) return;
  QSet<QString> codes;
  // The summary counts distinct codes case-insensitively; the rows listed are those the database's
  // own grouping found.
  for (rs.first(); !rs.eof(); rs.next()) codes.insert(rs.field(0).asString().toLower());
  report.findings.push_back({uniqueCodeRule(),
                             QStringLiteral("%1 个单据编号不止一张单据在用").arg(codes.size()),
                             findingRows(rs, {QStringLiteral("单据编号"), QStringLiteral("表"), QStringLiteral("窗体")})});
}

void checkPostedOnce(Connection& conn, const std::vector<DocumentTable>& docs, CheckReport& report) {
  for (const DocumentTable& d : docs) {
    // A form without a status column, or whose post threshold is not above the pre threshold, has
    // no confirmed state to compare.
    if (!d.hasStatus || d.postdocstatus <= d.predocstatus) continue;
    const QString log = QStringLiteral("log_") + d.table;
    if (!conn.tableExists(log)) {
      report.notes << QStringLiteral("窗体 %1 没有日志表 %2，无法核对过账次数").arg(d.formid).arg(log);
      continue;
    }
    const QString post = QString::number(d.postdocstatus);
    RecordSet rs;
    // Each header row gets the count of its 确认 rows in the log. A row at or above postdocstatus
    // needs exactly 1, and a row below needs 0. Example: with postdocstatus 2, a document at
    // status 2 with two 确认 rows is listed.
    conn.openInto(QStringLiteral("select x.doccode, x.docstatus, x.confirmations from (select h.doccode, h.docstatus, "
                                 "(select count(*) from ") +
                      log + QStringLiteral(" l where l.doccode=h.doccode and l.event='确认') as confirmations from ") +
                      d.table + QStringLiteral(" h where ") + formRows(d, QStringLiteral("h")) +
                      QStringLiteral(") x where (x.docstatus>=") + post +
                      QStringLiteral(" and x.confirmations<>1) or (x.docstatus<") + post +
                      QStringLiteral(" and x.confirmations>0) order by x.doccode"),
                  {}, rs);
    if (rs.isEmpty()) continue;
    report.findings.push_back(
        {postedOnceRule(),
         QStringLiteral("窗体 %1 %2：%3 张单据的确认状态与过账次数不符（已确认的应恰好过账一次，未确认的不应过账）")
             .arg(d.formid)
             .arg(d.formname)
             .arg(rs.recordCount()),
         findingRows(rs, {QStringLiteral("单据编号"), QStringLiteral("状态"), QStringLiteral("确认次数")})});
  }
}

// The running number of a code the form's counter issued; -1 for a code of another making.
qint64 runningNumber(const QString& code, const QString& codeflag) {
  // Example with codeflag SO: SO0000123 gives 123, while PO0000123 and SO-12 give -1. The prefix
  // matches in any case.
  if (!code.startsWith(codeflag, Qt::CaseInsensitive)) return -1;
  const QString digits = code.mid(codeflag.size());
  bool ok = false;
  const qint64 n = digits.toLongLong(&ok);
  // Signs are refused explicitly because toLongLong accepts them. An empty remainder means the
  // code is the prefix alone.
  if (!ok || digits.isEmpty() || digits.startsWith(u'-') || digits.startsWith(u'+')) return -1;
  return n;
}

void checkDocumentCounters(Connection& conn, const std::vector<DocumentTable>& docs, CheckReport& report) {
  for (const DocumentTable& d : docs) {
    if (!d.hasCounter) continue;
    RecordSet rs;
    conn.openInto(QStringLiteral("select doccode from ") + d.table + QStringLiteral(" where ") + formRows(d) +
                      QStringLiteral(" order by doccode"),
                  {}, rs);
    QStringList ahead{QStringLiteral("单据编号\t编号\t计数器")};
    for (rs.first(); !rs.eof(); rs.next()) {
      const qint64 n = runningNumber(rs.field(0).asString(), d.codeflag);
      // A number above curcode would be issued again. Example: curcode 120 and SO0000123 list 123
      // against 120. Codes of another making give -1 and never pass.
      if (n > d.curcode) ahead << QStringLiteral("%1\t%2\t%3").arg(rs.field(0).asString()).arg(n).arg(d.curcode);
    }
    // ahead starts with its heading, so size 1 means no code was ahead.
    if (ahead.size() == 1) continue;
    report.findings.push_back(
        {counterRule(),
         QStringLiteral("窗体 %1 %2 的单据编号计数器（gdoctype.curcode=%3）落后于 %4 张已有单据，下一个新单会重号")
             .arg(d.formid)
             .arg(d.formname)
             .arg(d.curcode)
             .arg(ahead.size() - 1),
         ahead});
  }
}

// The row-id counter against every table a form names that keeps a rowid column of its own.
void checkRowidCounter(Connection& conn, CheckReport& report) {
  const QVariant counter = conn.scalar(QStringLiteral("select nodeid from _sysParameters where nodename='rowid'"));
  // Without a rowid counter row there is nothing to compare against.
  if (!counter.isValid()) return;
  const qint64 issued = counter.toLongLong();
  RecordSet tables;
  conn.openInto(QStringLiteral("select hdtable from gform where coalesce(hdtable,'')<>'' union "
                               "select dttable from gform where coalesce(dttable,'')<>''"),
                {}, tables);
  QStringList ahead{QStringLiteral("表\trowid\t计数器")};
  QSet<QString> seen;
  for (tables.first(); !tables.eof(); tables.next()) {
    const QString table = tables.field(0).asString().trimmed();
    // Each table is read once, however the forms spell its case; missing tables and views are
    // skipped.
    if (seen.contains(table.toLower()) || !conn.tableExists(table) || conn.isView(table)) continue;
    seen.insert(table.toLower());
    if (!hasColumn(columnsOf(conn, table), "rowid")) continue;
    RecordSet rs;
    conn.openInto(QStringLiteral("select rowid from ") + table, {}, rs);
    for (rs.first(); !rs.eof(); rs.next()) {
      const QString id = rs.field(0).asString();
      bool ok = false;
      const qint64 n = id.toLongLong(&ok);
      // Row ids that are not whole numbers are ignored.
      if (ok && n > issued) ahead << QStringLiteral("%1\t%2\t%3").arg(table, id).arg(issued);
    }
  }
  if (ahead.size() == 1) return;
  report.findings.push_back(
      {counterRule(),
       QStringLiteral("行号计数器（_sysParameters rowid=%1）落后于 %2 行已有的 rowid，新行会重号").arg(issued).arg(ahead.size() - 1),
       ahead});
}

}  // namespace

CheckReport checkDatabase(Connection& conn) {
  CheckReport report;
  if (conn.isServer()) {
    report.notes << QStringLiteral("服务器数据库的页面与索引由服务器自己维护，未做文件完整性检查");
  } else if (const QStringList problems = fileIntegrityProblems(conn); !problems.isEmpty()) {
    QStringList rows{QStringLiteral("问题")};
    rows += problems;
    report.findings.push_back({integrityRule(), QStringLiteral("数据库文件的完整性检查发现 %1 处问题").arg(problems.size()), rows});
    // A damaged file answers the questions below unreliably, if at all.
    return report;
  }
  // The snapshot lives until return, so every check below, the balances included, reads the same
  // state.
  const ReadSnapshot snapshot(conn);
  const std::vector<DocumentTable> docs = documentTables(conn, report.notes);
  checkUniqueCodes(conn, docs, report);
  checkPostedOnce(conn, docs, report);
  checkDocumentCounters(conn, docs, report);
  checkRowidCounter(conn, report);
  checkOpenPeriodBalances(conn, report);
  return report;
}

}  // namespace quorin
