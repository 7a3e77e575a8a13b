// The period end over one material with hundreds of variant keys and one account with hundreds of
// analysis values: every row of the next period must hold what a plain computation of the rule
// gives (opening = carried closing, closing = opening + in - out), done here in C++ from the
// same generated figures. And keys whose parts, joined into one text, look like another key's
// are still told apart.
#include "engine/period_operations.h"
#include "periods/periods_fixture.h"

#include <QMap>
#include <QStringList>
#include <gtest/gtest.h>
#include <utility>

namespace quorin::test {
namespace {

constexpr int kVariants = 300;
const QStringList kStores{QStringLiteral("S1"), QStringLiteral("S2")};

QString variant(int v) { return QStringLiteral("V%1").arg(v, 3, 10, QLatin1Char('0')); }

using Figures = QMap<QString, std::pair<double, double>>;  // key -> (opening, closing)

// Generated business and what the period end must make of it, worked out without SQL.
struct VariantBusiness {
  QStringList sql;
  Figures stock;   // next period, material MV: "store|variant"
  Figures ledger;  // next period, account A9: "cvvalue"

  VariantBusiness() {
    Figures carried;
    // March closing stock of MV: some zero (not carried), some negative.
    for (const QString& st : kStores) {
      for (int v = 0; v < kVariants; ++v) {
        const double closing = (v * 7 + st.back().digitValue()) % 11 - 3;
        sql << QStringLiteral("INSERT INTO imatstbalance (periodid,stcode,matcode,cv1,prestock,stock) VALUES "
                              "('2026-03','%1','MV','%2',0,%3)").arg(st, variant(v)).arg(closing);
        if (closing != 0) stock[st + u'|' + variant(v)] = {closing, closing};
      }
    }
    // April rows that already exist hold stale figures the period end replaces.
    for (int v = 0; v < kVariants; v += 10) {
      sql << QStringLiteral("INSERT INTO imatstbalance (periodid,stcode,matcode,cv1,prestock,stock) VALUES "
                            "('2026-04','S1','MV','%1',999,999)").arg(variant(v));
      if (!stock.contains(QStringLiteral("S1|") + variant(v))) stock[QStringLiteral("S1|") + variant(v)] = {0, 0};
    }
    // Documents: April in and out of every kind, some unconfirmed; March and May lines that
    // belong to other periods.
    const int forms[] = {2002, 2003, 2005, 2006};
    for (int doc = 0; doc < 90; ++doc) {
      const int form = forms[doc % 4];
      const QString period = doc % 15 == 14 ? QStringLiteral("2026-05") : doc % 15 == 13 ? QStringLiteral("2026-03")
                                                                                         : QStringLiteral("2026-04");
      const int status = doc % 7 == 6 ? 0 : 100;
      const QString st = kStores[(doc / 4) % 2];
      const QString code = QStringLiteral("MV%1").arg(doc);
      sql << QStringLiteral("INSERT INTO imatdoc_h (DocCode,FormID,DocDate,PeriodID,stcode,DocStatus) VALUES "
                            "('%1',%2,'%3-10','%3','%4',%5)").arg(code).arg(form).arg(period, st).arg(status);
      for (int line = 0; line < 40; ++line) {
        const int v = (doc * 13 + line * 17) % kVariants;
        const bool noDigit = line % 19 == 18;
        const double digit = line % 5 + 1;
        sql << QStringLiteral("INSERT INTO imatdoc_d (rowid,DocCode,DocItem,MatCode,cv1,Digit) VALUES "
                              "('%1-%2','%1',%2,'MV','%3',%4)")
                   .arg(code).arg(line).arg(variant(v), noDigit ? QStringLiteral("NULL") : QString::number(digit));
        const QString key = st + u'|' + variant(v);
        if (status != 100 || period != QLatin1String("2026-04") || noDigit || !stock.contains(key)) continue;
        const bool in = form == 2002 || form == 2005;
        stock[key].second += in ? digit : -digit;
      }
    }
    // Ledger: account A9 over 200 customers, April debit and credit on some.
    for (int c = 0; c < 200; ++c) {
      const QString value = QStringLiteral("C%1").arg(c, 3, 10, QLatin1Char('0'));
      const double balance = c % 9 - 4;
      sql << QStringLiteral("INSERT INTO fsubbalance (periodid,acctcode,cv,cvvalue,balance) VALUES "
                            "('2026-03','A9','clt','%1',%2)").arg(value).arg(balance);
      if (balance != 0) ledger[value] = {balance, balance};
      if (c % 6 == 0) {
        const double debit = c % 4, credit = c % 3;
        sql << QStringLiteral("INSERT INTO fsubbalance (periodid,acctcode,cv,cvvalue,prebalance,debit,credit,balance) "
                              "VALUES ('2026-04','A9','clt','%1',7,%2,%3,7)").arg(value).arg(debit).arg(credit);
        auto& f = ledger[value];
        f.second = f.first + debit - credit;
      }
    }
  }
};

Figures figuresOf(TempDatabase& db, const QString& sql) {
  Figures out;
  for (const QString& row : db.rows(sql)) {
    const QStringList cells = row.split(u'|');
    out[cells.mid(0, cells.size() - 2).join(u'|')] = {cells[cells.size() - 2].toDouble(), cells.last().toDouble()};
  }
  return out;
}

TEST(PeriodEndVariants, EveryVariantOfOneMaterialGetsTheFiguresOfThePlainRule) {
  const VariantBusiness business;
  PeriodsDb f;
  f.db.conn().beginTrans();
  for (const QString& statement : business.sql) f.db.conn().execute(statement);
  f.db.conn().commitTrans();

  ASSERT_EQ(periodend(f.ctx, QStringLiteral("admin"), QStringLiteral("2026-03")), PeriodOutcome::Done);
  EXPECT_TRUE(f.port.entries().empty());
  const Figures stock = figuresOf(f.db, QStringLiteral("select stcode, cv1, prestock, stock from imatstbalance "
                                                       "where periodid='2026-04' and matcode='MV'"));
  EXPECT_GT(business.stock.size(), 400);
  EXPECT_EQ(stock, business.stock);
  const Figures ledger = figuresOf(f.db, QStringLiteral("select cvvalue, prebalance, balance from fsubbalance "
                                                        "where periodid='2026-04' and acctcode='A9'"));
  EXPECT_EQ(ledger, business.ledger);
  // The fixture's own keys come out as they always did.
  EXPECT_EQ(f.db.rows(QStringLiteral("select stcode, matcode, cv1, prestock, stock from imatstbalance "
                                     "where periodid='2026-04' and matcode<>'MV' order by stcode, matcode, cv1")),
            fixtureAprilStockAfterPeriodEnd());
}

TEST(PeriodEndVariants, KeysThatReadAlikeWhenJoinedAreCarriedApart) {
  PeriodsDb f;
  // ('S1','M1X') and ('S1M','1X') join into the same text, as do ('A9','x','yz') and ('A9x','y','z').
  f.db.conn().executeScript(QStringLiteral(
      "INSERT INTO imatstbalance (periodid,stcode,matcode,prestock,stock) VALUES ('2026-03','S1','M1X',0,5),"
      " ('2026-04','S1M','1X',0,0);"
      "INSERT INTO fsubbalance (periodid,acctcode,cv,cvvalue,balance) VALUES ('2026-03','A9','x','yz',4),"
      " ('2026-04','A9x','y','z',0);"));
  ASSERT_EQ(periodend(f.ctx, QStringLiteral("admin"), QStringLiteral("2026-03")), PeriodOutcome::Done);
  EXPECT_EQ(f.db.rows(QStringLiteral("select stcode, matcode, prestock, stock from imatstbalance where periodid='2026-04' "
                                     "and matcode in ('M1X','1X') order by stcode")),
            (QStringList{"S1|M1X|5|5", "S1M|1X|0|0"}));
  EXPECT_EQ(f.db.rows(QStringLiteral("select acctcode, cv, cvvalue, prebalance, balance from fsubbalance "
                                     "where periodid='2026-04' and acctcode like 'A9%' order by acctcode")),
            (QStringList{"A9|x|yz|4|4", "A9x|y|z|0|0"}));
}

}  // namespace
}  // namespace quorin::test
