#include "engine/stock_functions.h"

#include "engine/counters.h"
#include "engine/engine_context.h"
#include "engine/periods.h"
#include "engine/sql_quote.h"
#include "engine/stock_movements.h"
#include "engine/work_progress.h"
#include "platform/db/connection.h"
#include "platform/db/date_conventions.h"
#include "platform/db/db_error.h"
#include "platform/db/datasets/record_set.h"

#include <QDate>
#include <QTime>
#include <QRegularExpression>
#include <optional>

namespace quorin {

namespace {

QString param(const FunctionParams& params, const char* name) {
  return params.value(QLatin1String(name)).trimmed();
}

// A time of day after a date: "hh:mm", "hh:mm:ss" or "hh:mm:ss.zzz".
bool isTimeOfDay(const QString& text) {
  for (const char* format : {"hh:mm", "hh:mm:ss", "hh:mm:ss.zzz"})
    if (QTime::fromString(text, QLatin1String(format)).isValid()) return true;
  return false;
}

// A date parameter: the short date form (or yyyy-mm-dd), optionally followed by a time of
// day, which is ignored. Anything else after the date makes it no date.
std::optional<QDate> readDate(const QString& text) {
  QString t = text.trimmed();
  const int cut = t.indexOf(QRegularExpression(QStringLiteral("[ T]")));
  if (cut > 0) {
    if (!isTimeOfDay(t.mid(cut + 1).trimmed())) return std::nullopt;
    t = t.left(cut);
  }
  QDate d = parseShortDate(t);
  if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
  if (!d.isValid()) return std::nullopt;
  return d;
}

QString literal(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

struct Range {
  QString B, E;  // literals' texts
  QDate begin;
};

// Reads both dates; warns and gives nothing when one is no date.
std::optional<Range> readRange(EngineContext& ctx, const FunctionParams& params) {
  const QString b = param(params, "begindate"), e = param(params, "enddate");
  const auto begin = readDate(b);
  if (!begin) {
    ctx.port().warning(badDateWarning(QStringLiteral("开始日期"), b), QStringLiteral("注意"));
    return std::nullopt;
  }
  const auto end = readDate(e);
  if (!end) {
    ctx.port().warning(badDateWarning(QStringLiteral("结束日期"), e), QStringLiteral("注意"));
    return std::nullopt;
  }
  return Range{literal(*begin), literal(*end), *begin};
}

struct Restriction {
  const char* param;
  const char* clause;
};

// " and column='value'" for every non-empty parameter, in the fixed order.
QString restrictions(const FunctionParams& params, const Restriction (&list)[9]) {
  QString out;
  for (const Restriction& r : list) {
    const QString v = param(params, r.param);
    if (!v.isEmpty()) out += QLatin1String(r.clause) + sqlText(v);
  }
  return out;
}

QString newWorkTable(EngineContext& ctx) { return QStringLiteral("temp") + gettable(ctx); }

template <typename Work>
QString inWorkTableTransaction(Connection& cn, Work work) {
  cn.beginTrans();
  QString table;
  try {
    table = work();
  } catch (...) {
    cn.rollbackTrans();
    throw;
  }
  cn.commitTrans();
  return table;
}

}  // namespace

QString badDateWarning(const QString& caption, const QString& text) {
  return text.isEmpty() ? caption + QStringLiteral("未填写，请输入日期！")
                        : caption + QStringLiteral("“") + text + QStringLiteral("”不是有效的日期！");
}

bool isWorkTableName(const QString& table) {
  static const QRegularExpression name(QStringLiteral("^temp[0-9]+$"));
  return name.match(table).hasMatch();
}

void dropWorkTable(EngineContext& ctx, const QString& table) {
  if (!isWorkTableName(table)) return;
  ctx.connection().execute(QStringLiteral(" drop table if exists ") + table);
}

QString F8009(EngineContext& ctx, const FunctionParams& params, const QString& condition,
              WorkProgress* progress) {
  const auto range = readRange(ctx, params);
  if (!range) return {};
  static const Restriction kList[9] = {
      {"stcode", " and a.stcode="},    {"matcode", " and b.matcode="}, {"matgroup", " and c.matgroup="},
      {"rootgroup", " and d.rootgroup="}, {"cv1", " and b.cv1="},      {"cv2", " and b.cv2="},
      {"cv3", " and b.cv3="},          {"cv4", " and b.cv4="},         {"cv5", " and b.cv5="}};
  const QString base = QStringLiteral(
      "SELECT a.DocCode, a.FormID, a.DocType, a.DocDate, a.PeriodID, a.refcode, a.stcode,a.cltCode, "
      "a.cltName, a.vndcode, a.HDtext, a.blclosed, a.ClearDocCode, a.DocStatus,      a.EnterName, "
      "a.EnterDate, a.PostName, a.PostDate, a.linkcode, a.modifyname,      a.modifydate, b.DocItem, "
      "b.MatCode, b.MatName, b.MatGroup, b.cv1, b.cv2, b.cv3,      b.cv4,b.cv5, b.UOM, b.Digit, "
      "b.price, b.totalmoney,      iif (formid in     ( 2002,2005) ,digit,0 ) as indigit,      "
      "iif (formid not in ( 2002,2005) ,digit,0 ) as outdigit      FROM ((imatdoc_h a  INNER JOIN  "
      "imatdoc_d b      ON a.DocCode = b.DocCode )      inner join imatgeneral c  on "
      "b.matcode=c.matcode)     inner join imatgroup   d  on c.matgroup=d.matgroup     WHERE "
      "a.DocStatus = 100      and a.docdate between #") +
      range->B + QStringLiteral("# and #") + range->E + u'#' + restrictions(params, kList);

  Connection& cn = ctx.connection();
  ProgressHook hook(cn, progress);
  return inWorkTableTransaction(cn, [&] {
    hook.step(QStringLiteral("查询库存流水"));
    const QString T = newWorkTable(ctx);
    QString sql = QStringLiteral(" select *  into ") + T + QStringLiteral(" from ( ") + base + u')';
    if (!condition.isEmpty()) sql += QStringLiteral("where 1=1 ") + condition;
    cn.execute(sql);
    return T;
  });
}

// The balance of a range from one pass over the movements instead of a chain of work tables:
//   1. the movements of the range and of the period's days before it, summed per key into a
//      work table (stock_movements.h), with a mark for keys that moved in the range and pass
//      the parameter restrictions;
//   2. one statement for the result: the period's balance keys (restricted), and the moved
//      keys that have no balance row in the period, each with the previous period's closing
//      stock, its movements and the unit of its material.
// It gives what the statement chain gives row for row: opening = previous closing + what
// moved from the period's first day to the day before the range; a moved key whose code holds
// a NULL is not listed. Keys compare column by column: a key glued into one text could match
// another key's text ("S1"+"M12" = "S1M1"+"2").
QString F8010(EngineContext& ctx, const FunctionParams& params, WorkProgress* progress) {
  const auto range = readRange(ctx, params);
  if (!range) return {};
  const QString B = sqlText(range->B);
  const QString E = sqlText(range->E);
  const QString D = sqlText(literal(range->begin.addDays(-1)));
  static const Restriction kList[9] = {
      {"stcode", " and stcode="},  {"matcode", " and matcode="}, {"matgroup", " and matgroup="},
      {"rootgroup", " and rootgroup="}, {"cv1", " and cv11="},   {"cv2", " and cv22="},
      {"cv3", " and cv33="},       {"cv4", " and cv44="},        {"cv5", " and cv55="}};
  const QString R = restrictions(params, kList);

  Connection& cn = ctx.connection();
  ProgressHook hook(cn, progress);
  return inWorkTableTransaction(cn, [&] {
    const QString T1 = newWorkTable(ctx), Tm = newWorkTable(ctx);
    hook.step(QStringLiteral("准备库存余额"));
    // Codes compare without regard to case, as everywhere in the database.
    static const QString kKey = QStringLiteral(
        "stcode varchar(100) COLLATE NOCASE, matcode varchar(100) COLLATE NOCASE, cv1 varchar(100) COLLATE NOCASE, "
        "cv2 varchar(100) COLLATE NOCASE, cv3 varchar(100) COLLATE NOCASE, cv4 varchar(100) COLLATE NOCASE, "
        "cv5 varchar(100) COLLATE NOCASE");
    cn.execute(QStringLiteral("create table ") + T1 +
               QStringLiteral(" (stcode varchar(100) COLLATE NOCASE, matcode varchar(100) COLLATE NOCASE, uom "
                              "varchar(20) COLLATE NOCASE, cv1 varchar(100) COLLATE NOCASE, cv2 varchar(100) COLLATE "
                              "NOCASE, cv3 varchar(100) COLLATE NOCASE, cv4 varchar(100) COLLATE NOCASE, cv5 "
                              "varchar(100) COLLATE NOCASE, prestock money, indigit money, outdigit money, stock money)"));

    // The period the range begins in.
    QString P, PB, PP;
    RecordSet period;
    cn.openInto(QStringLiteral("select periodid,begindate,enddate from gperiod where #") + range->B +
                    QStringLiteral("# between begindate and enddate "),
                {}, period);
    if (period.recordCount() > 0) {
      P = period.text(0, 0);
      const auto pb = readDate(period.text(0, 1));
      PB = pb ? literal(*pb) : QString();
      PP = preperiod(P);
    }
    // The range begins inside its period: the days from the period's first one count into
    // the opening stock.
    const bool before = !PB.isEmpty() && PB != range->B;
    const QString from = before ? sqlText(PB) : B;

    hook.step(QStringLiteral("计算本期收发"));
    MovementSpan span;
    span.from = from;
    span.before = before ? QStringLiteral("docdate between ") + from + QStringLiteral(" and ") + D : QStringLiteral("0=1");
    span.inRange = QStringLiteral("docdate between ") + B + QStringLiteral(" and ") + E;
    // An empty range (end before begin) still opens with the days before it.
    span.to = before && range->E < literal(range->begin.addDays(-1)) ? D : E;
    span.restrictions = R;
    sumMovements(cn, Tm, kKey, span);

    hook.step(QStringLiteral("生成库存余额"));
    const QString prestock = before ? QStringLiteral("(coalesce(p.stock,0)+coalesce(m.prein,0)-coalesce(m.preout,0))")
                                    : QStringLiteral("coalesce(p.stock,0)");
    const QString indigit = QStringLiteral("coalesce(m.rangein,0)");
    const QString outdigit = QStringLiteral("coalesce(m.rangeout,0)");
    cn.execute(
        QStringLiteral("insert into ") + T1 +
        QStringLiteral(" (stcode,matcode,uom,cv1,cv2,cv3,cv4,cv5,prestock,indigit,outdigit,stock)"
                       " select k.stcode,k.matcode,g.uom,k.cv1,k.cv2,k.cv3,k.cv4,k.cv5,") +
        prestock + u',' + indigit + u',' + outdigit + u',' + prestock + u'+' + indigit + u'-' + outdigit +
        QStringLiteral(" from (select stcode,matcode,cv11 as cv1,cv22 as cv2,cv33 as cv3,cv44 as cv4,cv55 as cv5"
                       " from vimatstbalance where periodid=") +
        sqlText(P) + R +
        QStringLiteral(" union all select stcode,matcode,cv1,cv2,cv3,cv4,cv5 from ") + Tm +
        QStringLiteral(" n where moved=1 and stcode is not null and matcode is not null and cv1 is not null"
                       " and cv2 is not null and cv3 is not null and cv4 is not null and cv5 is not null"
                       " and not exists (select 1 from imatstbalance s where s.periodid=") +
        sqlText(P) +
        QStringLiteral(" and s.stcode=n.stcode and s.matcode=n.matcode and s.cv1=n.cv1 and s.cv2=n.cv2"
                       " and s.cv3=n.cv3 and s.cv4=n.cv4 and s.cv5=n.cv5)) k"
                       " left join imatstbalance p on p.periodid=") +
        sqlText(PP) +
        QStringLiteral(" and p.stcode=k.stcode and p.matcode=k.matcode and p.cv1=k.cv1 and p.cv2=k.cv2"
                       " and p.cv3=k.cv3 and p.cv4=k.cv4 and p.cv5=k.cv5 left join ") +
        Tm +
        QStringLiteral(" m on m.stcode=k.stcode and m.matcode=k.matcode and m.cv1=k.cv1 and m.cv2=k.cv2"
                       " and m.cv3=k.cv3 and m.cv4=k.cv4 and m.cv5=k.cv5"
                       " left join imatgeneral g on g.matcode=k.matcode"));
    cn.execute(QStringLiteral(" drop table ") + Tm);
    return T1;
  });
}

QString runStockFunction(EngineContext& ctx, int formid, const FunctionParams& params, WorkProgress* progress) {
  if (formid == 8009) return F8009(ctx, params, QString(), progress);
  if (formid == 8010) return F8010(ctx, params, progress);
  throw DbError(QStringLiteral("窗体 %1 没有函数").arg(formid));
}

}  // namespace quorin
