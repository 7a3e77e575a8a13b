// The stock balance computation gives, row for row, what the plain statement chain gives, on a
// business where the two could part: carried-forward keys, keys with a balance row and no
// movement, keys that only moved, keys moved with a NULL code, unconfirmed documents, a closed
// period, a document timed on the day before the range, all five variant codes, ranges on a
// period's first day, inside it, over its end, outside every period and empty.
#include "engine/stock_functions.h"
#include "periods/periods_fixture.h"
#include "periods/stock_balance_plain.h"
#include "support/test_backend.h"

#include <gtest/gtest.h>

namespace quorin::test {
namespace {

QString moreBusiness() {
  return QStringLiteral(R"sql(
INSERT INTO imatgroup VALUES ('11','G22','类二二','G2');
INSERT INTO imatgeneral VALUES ('12','M4','螺栓','G22','个');
INSERT INTO imatstbalance (periodid, stcode, matcode, cv1, cv2, cv3, cv4, cv5, prestock, stock) VALUES
  ('2026-02','S1','M4','A','B','C','D','E',0,20), ('2026-03','S1','M4','A','B','C','D','E',20,20),
  ('2026-02','S1','M4','A','B','C','D','F',0,4), ('2026-02','S2','M4','','','','','',0,9),
  ('2026-01','S1','M1','','','','','',0,1);
INSERT INTO imatdoc_h (DocCode, FormID, DocType, DocDate, PeriodID, stcode, DocStatus) VALUES
  ('V1',2002,'采购入库','2026-03-03','2026-03','S1',100), ('V2',2003,'销售出库','2026-03-12','2026-03','S1',100),
  ('V3',2006,'其他出库','2026-03-10 15:00:00','2026-03','S1',100), ('N1',2002,'采购入库','2026-03-14','2026-03',NULL,100),
  ('N2',2002,'采购入库','2026-03-14','2026-03','S1',100), ('F1',2002,'采购入库','2026-02-15','2026-02','S1',100),
  ('F2',2003,'销售出库','2026-02-05','2026-02','S2',0), ('V4',2005,'其他入库','2026-03-31 09:30:00','2026-03','S2',100);
INSERT INTO imatdoc_d (rowid, DocCode, DocItem, MatCode, MatName, MatGroup, cv1, cv2, cv3, cv4, cv5, UOM, Digit) VALUES
  ('e1','V1',1,'M4','螺栓','G22','A','B','C','D','E','个',5), ('e2','V1',2,'M4','螺栓','G22','A','B','C','D','F','个',2),
  ('e3','V1',3,'M4','螺栓','G22','A','B','X','D','E','个',1), ('e4','V2',1,'M4','螺栓','G22','A','B','C','D','E','个',3),
  ('e5','V2',2,'M4','螺栓','G22','A','B','C','D','F','个',1), ('e6','V3',1,'M4','螺栓','G22','A','B','C','D','E','个',50),
  ('e7','N1',1,'M1','角钢','G11','','','','','','吨',9), ('e8','N2',1,NULL,NULL,NULL,'','','','','',NULL,4),
  ('e9','F1',1,'M1','角钢','G11','','','','','','吨',2), ('e10','F2',1,'M2','钢管','G12','','','','','','根',1),
  ('e11','V4',1,'M2','钢管','G12','','','','','','根',8), ('e12','V2',3,'M1','角钢','G11','','Q','','','','吨',2.5);
)sql");
}

QStringList resultRows(TempDatabase& db, const QString& table) {
  return db.rows(QStringLiteral("select stcode, matcode, uom, cv1, cv2, cv3, cv4, cv5, prestock, indigit, outdigit, "
                                "stock from ") +
                 table + QStringLiteral(" order by stcode, matcode, cv1, cv2, cv3, cv4, cv5"));
}

TEST(F8010Equivalence, GivesWhatThePlainStatementsGiveRowForRow) {
  PeriodsDb f;
  f.db.conn().executeScript(moreBusiness());
  struct Range {
    const char* begin;
    const char* end;
  };
  const Range ranges[] = {
      {"2026-03-01", "2026-03-31"},  // the period from its first day
      {"2026-03-11", "2026-03-31"},  // inside it: the days before count into the opening
      {"2026-03-11", "2026-03-11"},  // one day, the day after a document timed on the day before
      {"2026-03-15", "2026-04-10"},  // over the period's end
      {"2026-02-10", "2026-02-20"},  // inside a closed period
      {"2025-01-01", "2026-03-05"},  // beginning outside every period
      {"2026-03-20", "2026-03-10"},  // empty
      {"2026-12-01", "2026-12-31"},  // a period whose previous one has no rows
  };
  const std::pair<const char*, const char*> filters[] = {
      {"", ""},          {"stcode", "S1"}, {"matcode", "M4"}, {"matgroup", "G11"},
      {"rootgroup", "G2"}, {"cv2", "B"},   {"cv3", "X"},      {"cv5", "F"},
  };
  int compared = 0;
  for (const Range& r : ranges) {
    for (const auto& [name, value] : filters) {
      FunctionParams p;
      for (const char* field : {"stcode", "matcode", "matgroup", "rootgroup", "cv1", "cv2", "cv3", "cv4", "cv5"})
        p.insert(QString::fromLatin1(field), QString());
      p.insert(QStringLiteral("begindate"), QString::fromLatin1(r.begin));
      p.insert(QStringLiteral("enddate"), QString::fromLatin1(r.end));
      if (*name) p.insert(QString::fromLatin1(name), QString::fromLatin1(value));
      SCOPED_TRACE(std::string(r.begin) + " .. " + r.end + " " + name + "=" + value);
      const QString fast = F8010(f.ctx, p);
      ASSERT_FALSE(fast.isEmpty());
      plainF8010(f.db.conn(), p, QStringLiteral("plainresult"));
      const QStringList expected = resultRows(f.db, QStringLiteral("plainresult"));
      EXPECT_EQ(resultRows(f.db, fast), expected);
      compared += int(expected.size());
      dropWorkTable(f.ctx, fast);
      f.db.conn().execute(QStringLiteral("drop table plainresult"));
    }
  }
  // The cases are not all empty: most ranges list keys.
  EXPECT_GT(compared, 100);
}

// Worked out by hand for the variant keys: the opening of the range inside the period counts
// 03-03 (in 5) but not the document timed 03-10 15:00, which lies after the day before the
// range began and before the range; the key that moved without a March row opens with its
// February closing stock; the key known only in February that did not move is not listed.
TEST(F8010Equivalence, VariantKeysFromCarriedStockAndMovementsOnly) {
  PeriodsDb f;
  f.db.conn().executeScript(moreBusiness());
  FunctionParams p;
  p.insert(QStringLiteral("begindate"), QStringLiteral("2026-03-11"));
  p.insert(QStringLiteral("enddate"), QStringLiteral("2026-03-31"));
  p.insert(QStringLiteral("matcode"), QStringLiteral("M4"));
  const QString t = F8010(f.ctx, p);
  EXPECT_EQ(resultRows(f.db, t), (QStringList{"S1|M4|个|A|B|C|D|E|25|0|3|22", "S1|M4|个|A|B|C|D|F|6|0|1|5"}));
}

// A moved key is compared with the balance keys code by code: store S1M1 with material 2 is
// not the balance row of store S1 with material M12, though both read "S1M12" when glued.
TEST(F8010Equivalence, AMovedKeyIsNotTakenForAnotherWhoseCodesGlueTheSame) {
  PeriodsDb f;
  f.db.conn().executeScript(QStringLiteral(R"sql(
INSERT INTO imatgeneral VALUES ('20','2','垫片','G11','个'), ('21','M12','垫圈','G11','个');
INSERT INTO imatstbalance (periodid, stcode, matcode, prestock, stock) VALUES ('2026-03','S1','M12',0,0);
INSERT INTO imatdoc_h (DocCode, FormID, DocType, DocDate, PeriodID, stcode, DocStatus) VALUES
  ('G1',2002,'采购入库','2026-03-02','2026-03','S1M1',100);
INSERT INTO imatdoc_d (rowid, DocCode, DocItem, MatCode, Digit) VALUES ('g1','G1',1,'2',7);
)sql"));
  FunctionParams p;
  p.insert(QStringLiteral("begindate"), QStringLiteral("2026-03-01"));
  p.insert(QStringLiteral("enddate"), QStringLiteral("2026-03-31"));
  p.insert(QStringLiteral("matgroup"), QStringLiteral("G11"));
  const QString t = F8010(f.ctx, p);
  EXPECT_EQ(f.db.rows(QStringLiteral("select stcode, matcode, prestock, indigit, outdigit, stock from ") + t +
                      QStringLiteral(" where matcode in ('2','M12') order by stcode")),
            (QStringList{"S1|M12|0|0|0|0", "S1M1|2|0|7|0|7"}));
}

}  // namespace
}  // namespace quorin::test
