#include "engine/stock_functions.h"

#include "engine/counters.h"
#include "engine/engine_context.h"
#include "engine/periods.h"
#include "engine/sql_quote.h"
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

QString F8010(EngineContext& ctx, const FunctionParams& params, WorkProgress* progress) {
  const auto range = readRange(ctx, params);
  if (!range) return {};
  const QString& B = range->B;
  const QString& E = range->E;
  const QString D = literal(range->begin.addDays(-1));
  static const Restriction kList[9] = {
      {"stcode", " and stcode="},  {"matcode", " and matcode="}, {"matgroup", " and matgroup="},
      {"rootgroup", " and rootgroup="}, {"cv1", " and cv11="},   {"cv2", " and cv22="},
      {"cv3", " and cv33="},       {"cv4", " and cv44="},        {"cv5", " and cv55="}};
  const QString R = restrictions(params, kList);
  const QString onKey = QStringLiteral(
      " on a.stcode=b.stcode and a.matcode=b.matcode and a.cv1=b.cv11 and a.cv2=b.cv22 and "
      "a.cv3=b.cv33 and a.cv4=b.cv44 and a.cv5=b.cv55 ");
  const QString movements = QStringLiteral(
      " (select stcode,matcode,cv11,cv22,cv33,cv44,cv55,sum(indigit) as digitIN,sum(outdigit) as "
      "Digitout   from vmatdoc where   docdate between # ");

  Connection& cn = ctx.connection();
  ProgressHook hook(cn, progress);
  return inWorkTableTransaction(cn, [&] {
    const QString T1 = newWorkTable(ctx), T2 = newWorkTable(ctx), T3 = newWorkTable(ctx);
    hook.step(QStringLiteral("准备库存余额"));
    // Codes compare without regard to case, as everywhere in the database; it also lets the
    // joins with the balance table use its key.
    cn.execute(QStringLiteral(" create table ") + T1 +
               QStringLiteral("     (     stcode varchar(100) COLLATE NOCASE,     matcode varchar(100) COLLATE "
                              "NOCASE,   cv1 varchar(100) COLLATE NOCASE,      cv2 varchar(100) COLLATE NOCASE,"
                              "     cv3 varchar(100) COLLATE NOCASE,   cv4 varchar(100) COLLATE NOCASE,    cv5 "
                              "varchar(100) COLLATE NOCASE,  uom varchar(20) COLLATE NOCASE, prestock money,   "
                              "  indigit money,  outdigit money,     stock money )"));

    // The period the range begins in.
    QString P, PB, PP;
    RecordSet period;
    cn.openInto(QStringLiteral("select periodid,begindate,enddate from gperiod where #") + B +
                    QStringLiteral("# between begindate and enddate "),
                {}, period);
    if (period.recordCount() > 0) {
      P = period.text(0, 0);
      const auto pb = readDate(period.text(0, 1));
      PB = pb ? literal(*pb) : QString();
      PP = preperiod(P);
    }

    hook.step(QStringLiteral("读取期间库存"));
    cn.execute(QStringLiteral("insert into ") + T1 +
               QStringLiteral("(stcode,matcode,cv1,cv2,cv3,cv4,cv5)select stcode,matcode,cv11,cv22,cv33,cv44,"
                              "cv55 from vimatstbalance where 1=1  and periodid=") +
               sqlText(P) + R);
    // Keys moved in the range that have no balance row in the period.
    hook.step(QStringLiteral("读取本期变动物料"));
    cn.execute(QStringLiteral("insert into ") + T1 +
               QStringLiteral("(stcode,matcode,cv1,cv2,cv3,cv4,cv5)select distinct stcode,matcode,cv11,cv22,"
                              "cv33,cv44,cv55 from vmatdoc where 1=1   and docdate between #") +
               B + QStringLiteral("# and #") + E + u'#' + R + QStringLiteral(" and ") + sqlText(P) +
               QStringLiteral("+stcode+matcode+cv11+cv22+cv33+cv44+cv55   not in (select "
                              "periodid+stcode+matcode+cv1+cv2+cv3+cv4+cv5 from imatstbalance  where periodid=") +
               sqlText(P) + u')');

    hook.step(QStringLiteral("计算期初库存"));
    cn.execute(QStringLiteral(" select a.stcode,a.matcode,a.uom,a.cv1,a.cv2,a.cv3,a.cv4,a.cv5, "
                              "iif(isnull(b.stock),0,b.stock) as prestock,a.indigit,a.outdigit,a.stock   into ") +
               T2 + QStringLiteral(" from ") + T1 +
               QStringLiteral(" a left join  (select  * from  imatstbalance  where  periodid = ") + sqlText(PP) +
               QStringLiteral(" ) b on      a.stcode = b.stcode    and a.matcode = b.matcode    and a.cv1=b.cv1"
                              "    and a.cv2=b.cv2    and a.cv3=b.cv3     and a.cv4=b.cv4      and a.cv5=b.cv5   "));
    if (!PB.isEmpty() && PB != B) {
      // The range begins inside its period: add what moved from the period's first day.
      cn.execute(QStringLiteral(" select a.stcode,a.matcode,a.uom,a.cv1,a.cv2,a.cv3,a.cv4,a.cv5,  "
                                "iif(isnull(a.prestock),0,a.prestock)+iif(isnull(b.digitin),0,b.digitin)-"
                                "iif(isnull(b.digitout),0,b.digitout) as prestock,a.indigit,a.outdigit,a.stock  into ") +
                 T3 + QStringLiteral(" from ") + T2 + QStringLiteral(" a left join ") + movements + PB +
                 QStringLiteral("# and #") + D +
                 QStringLiteral(" # group by stcode,matcode,cv11,cv22,cv33,cv44,cv55 ) b ") + onKey);
    } else {
      cn.execute(QStringLiteral(" select * into ") + T3 + QStringLiteral(" from ") + T2);
    }
    cn.execute(QStringLiteral(" drop table ") + T1);
    cn.execute(QStringLiteral(" drop table ") + T2);

    hook.step(QStringLiteral("计算本期收发"));
    // A key that did not move in the range moved 0, so its closing stock is its opening.
    cn.execute(QStringLiteral(" select a.stcode,a.matcode,a.uom,a.cv1,a.cv2,a.cv3,a.cv4,a.cv5,  a.prestock,"
                              "iif(isnull(b.digitin),0,b.digitin) as indigit,iif(isnull(b.digitout),0,b.digitout) "
                              "as outdigit,a.stock   into ") +
               T2 + QStringLiteral(" from ") + T3 + QStringLiteral(" a left join ") + movements + B +
               QStringLiteral("# and #") + E +
               QStringLiteral("  # group by stcode,matcode,cv11,cv22,cv33,cv44,cv55 ) b ") + onKey);
    cn.execute(QStringLiteral(" update ") + T2 + QStringLiteral(" set stock=prestock+indigit-outdigit "));

    hook.step(QStringLiteral("生成库存余额"));
    cn.execute(QStringLiteral(" select a.stcode,a.matcode,b.uom,a.cv1,a.cv2,a.cv3,a.cv4,a.cv5,  a.prestock,"
                              "a.indigit,a.outdigit,a.stock   into ") +
               T1 + QStringLiteral(" from ") + T2 + QStringLiteral(" a left join imatgeneral b on a.matcode=b.matcode "));
    cn.execute(QStringLiteral(" drop table ") + T2);
    cn.execute(QStringLiteral(" drop table ") + T3);
    return T1;
  });
}

QString runStockFunction(EngineContext& ctx, int formid, const FunctionParams& params, WorkProgress* progress) {
  if (formid == 8009) return F8009(ctx, params, QString(), progress);
  if (formid == 8010) return F8010(ctx, params, progress);
  throw DbError(QStringLiteral("窗体 %1 没有函数").arg(formid));
}

}  // namespace quorin
