/*
 * Builds the stock balance of a date range the slow way, one statement at a time, in a table named
 * by the caller. Keys come from the period's balance rows and from the range's movements. The
 * opening is the previous period's closing stock plus any movements earlier in the same period.
 * The range's ins and outs are then added and the closing stock is worked out. The work tables are
 * named after the result with the suffixes b and c; both are dropped at the end, so only the
 * result table remains.
 */
#pragma once
// The stock balance of a range computed by the plain statement chain, one statement at a time
// into work tables, exactly as the function form's computation is described: the reference the
// fast computation is compared with, row for row. Dates are yyyy-mm-dd; the result table is
// named by the caller.
#include "engine/engine_context.h"
#include "engine/periods.h"
#include "engine/sql_quote.h"
#include "engine/stock_functions.h"
#include "platform/db/connection.h"
#include "platform/db/datasets/record_set.h"

#include <QDate>

namespace quorin::test {

inline void plainF8010(Connection& cn, const FunctionParams& params, const QString& result) {
  const QString B = params.value(QStringLiteral("begindate")), E = params.value(QStringLiteral("enddate"));
  // D is the last day before the range; it ends the stretch of the period whose movements are
  // added to the opening.
  const QString D = QDate::fromString(B, QStringLiteral("yyyy-MM-dd")).addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
  // The filters go in this fixed order, each as an equality on the views' column names (cv11 to
  // cv55 for the variant codes); a parameter with an empty value adds no clause.
  const char* order[9][2] = {{"stcode", " and stcode="}, {"matcode", " and matcode="}, {"matgroup", " and matgroup="},
                             {"rootgroup", " and rootgroup="}, {"cv1", " and cv11="}, {"cv2", " and cv22="},
                             {"cv3", " and cv33="}, {"cv4", " and cv44="}, {"cv5", " and cv55="}};
  QString R;
  for (const auto& [name, clause] : order) {
    const QString v = params.value(QString::fromLatin1(name));
    if (!v.isEmpty()) R += QLatin1String(clause) + sqlText(v);
  }
  // T1 first holds the key list and is dropped; the final step then builds the result under the
  // same name.
  const QString T1 = result, T2 = result + QStringLiteral("b"), T3 = result + QStringLiteral("c");
  // Joins a row to its movements on store, material and all five variant codes.
  const QString onKey = QStringLiteral(
      " on a.stcode=b.stcode and a.matcode=b.matcode and a.cv1=b.cv11 and a.cv2=b.cv22 and a.cv3=b.cv33 and "
      "a.cv4=b.cv44 and a.cv5=b.cv55 ");
  // An unfinished subquery: each caller appends its own dates and the group by, once for the
  // stretch before the range and once for the range itself.
  const QString movements = QStringLiteral(
      " (select stcode,matcode,cv11,cv22,cv33,cv44,cv55,sum(indigit) as digitIN,sum(outdigit) as Digitout "
      " from vmatdoc where docdate between # ");
  cn.execute(QStringLiteral(" create table ") + T1 +
             QStringLiteral(" (stcode varchar(100) COLLATE NOCASE, matcode varchar(100) COLLATE NOCASE, cv1 "
                            "varchar(100) COLLATE NOCASE, cv2 varchar(100) COLLATE NOCASE, cv3 varchar(100) COLLATE "
                            "NOCASE, cv4 varchar(100) COLLATE NOCASE, cv5 varchar(100) COLLATE NOCASE, uom "
                            "varchar(20) COLLATE NOCASE, prestock money, indigit money, outdigit money, stock money)"));
  // P is the period holding the begin date, PB its first day and PP the period before it. If no
  // period holds the begin date, all three stay empty, no balance row matches, and only moved keys
  // are listed with an opening of 0.
  QString P, PB, PP;
  RecordSet period;
  cn.openInto(QStringLiteral("select periodid,begindate,enddate from gperiod where #") + B +
                  QStringLiteral("# between begindate and enddate "),
              {}, period);
  if (period.recordCount() > 0) {
    P = period.text(0, 0);
    PB = period.text(0, 1).left(10);
    PP = preperiod(P);
  }
  // Every balance-row key of period P that passes the filters.
  cn.execute(QStringLiteral("insert into ") + T1 +
             QStringLiteral("(stcode,matcode,cv1,cv2,cv3,cv4,cv5)select stcode,matcode,cv11,cv22,cv33,cv44,cv55 from "
                            "vimatstbalance where 1=1  and periodid=") +
             sqlText(P) + R);
  // Keys that moved in the range but have no balance row in P are added once each. Over a period's
  // end, April's movements are still matched against March's rows.
  cn.execute(QStringLiteral("insert into ") + T1 +
             QStringLiteral("(stcode,matcode,cv1,cv2,cv3,cv4,cv5)select distinct stcode,matcode,cv11,cv22,cv33,cv44,"
                            "cv55 from vmatdoc where 1=1   and docdate between #") +
             B + QStringLiteral("# and #") + E + u'#' + R + QStringLiteral(" and ") + sqlText(P) +
             QStringLiteral("+stcode+matcode+cv11+cv22+cv33+cv44+cv55   not in (select "
                            "periodid+stcode+matcode+cv1+cv2+cv3+cv4+cv5 from imatstbalance  where periodid=") +
             sqlText(P) + u')');
  // The opening is the previous period's closing stock, or 0 where that period has no row for the
  // key.
  cn.execute(QStringLiteral(" select a.stcode,a.matcode,a.uom,a.cv1,a.cv2,a.cv3,a.cv4,a.cv5, "
                            "iif(isnull(b.stock),0,b.stock) as prestock,a.indigit,a.outdigit,a.stock   into ") +
             T2 + QStringLiteral(" from ") + T1 +
             QStringLiteral(" a left join  (select  * from  imatstbalance  where  periodid = ") + sqlText(PP) +
             QStringLiteral(" ) b on a.stcode = b.stcode and a.matcode = b.matcode and a.cv1=b.cv1 and a.cv2=b.cv2"
                            " and a.cv3=b.cv3 and a.cv4=b.cv4 and a.cv5=b.cv5 "));
  // Only when the range starts after the period's first day. For example, B=2026-03-11 gives
  // PB=2026-03-01 and D=2026-03-10, and S1/M1 opens at 10+5-3=12.
  if (!PB.isEmpty() && PB != B) {
    cn.execute(QStringLiteral(" select a.stcode,a.matcode,a.uom,a.cv1,a.cv2,a.cv3,a.cv4,a.cv5,  "
                              "iif(isnull(a.prestock),0,a.prestock)+iif(isnull(b.digitin),0,b.digitin)-"
                              "iif(isnull(b.digitout),0,b.digitout) as prestock,a.indigit,a.outdigit,a.stock  into ") +
               T3 + QStringLiteral(" from ") + T2 + QStringLiteral(" a left join ") + movements + PB +
               QStringLiteral("# and #") + D + QStringLiteral(" # group by stcode,matcode,cv11,cv22,cv33,cv44,cv55 ) b ") +
               onKey);
  } else {
    cn.execute(QStringLiteral(" select * into ") + T3 + QStringLiteral(" from ") + T2);
  }
  // T2 and T3 are dropped here so their names can be rebuilt by the steps below.
  cn.execute(QStringLiteral(" drop table ") + T1);
  cn.execute(QStringLiteral(" drop table ") + T2);
  // Missing movements count as 0.
  cn.execute(QStringLiteral(" select a.stcode,a.matcode,a.uom,a.cv1,a.cv2,a.cv3,a.cv4,a.cv5,  a.prestock,"
                            "iif(isnull(b.digitin),0,b.digitin) as indigit,iif(isnull(b.digitout),0,b.digitout) "
                            "as outdigit,a.stock   into ") +
             T2 + QStringLiteral(" from ") + T3 + QStringLiteral(" a left join ") + movements + B +
             QStringLiteral("# and #") + E + QStringLiteral("  # group by stcode,matcode,cv11,cv22,cv33,cv44,cv55 ) b ") +
             onKey);
  // For example, S1/M1 over March gives 10+8-3=15.
  cn.execute(QStringLiteral(" update ") + T2 + QStringLiteral(" set stock=prestock+indigit-outdigit "));
  // The unit is taken from the material table; a material code not found there gets a NULL uom.
  cn.execute(QStringLiteral(" select a.stcode,a.matcode,b.uom,a.cv1,a.cv2,a.cv3,a.cv4,a.cv5,  a.prestock,"
                            "a.indigit,a.outdigit,a.stock   into ") +
             T1 + QStringLiteral(" from ") + T2 + QStringLiteral(" a left join imatgeneral b on a.matcode=b.matcode "));
  cn.execute(QStringLiteral(" drop table ") + T2);
  cn.execute(QStringLiteral(" drop table ") + T3);
}

}  // namespace quorin::test
