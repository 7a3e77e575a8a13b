#pragma once
// A small stock business for the period and stock tests: the demo's stock tables, views and
// forms over three materials in two stores, with figures worked out by hand.
//
//   materials  M1 (group G11 under G1), M2 (G12 under G1), M3 (G21 under G2)
//   periods    2026-02 已结账, 2026-03 打开, 2026-04 未启用, 2026-12 打开
//   stock      2026-02 closing: S1/M1 10, S1/M2 5, S2/M3 0, S2/M2 6
//              2026-03 rows:    S1/M1 10 -> 15, S1/M1/A 0 -> 2, S1/M2 5 -> 0, S2/M3 0 -> 4,
//                               S2/M2 6 -> 6 (no movement)
//              2026-04 rows:    S1/M1 999 -> 999 and S2/M1 7 -> 7 (stale figures the period
//                               end must replace)
//              2026-12 rows:    S1/M1 3 -> 3
//   March documents (DocStatus 100 unless said):
//     RK1 2002 03-01 S1  M1 5, M1/A 2      CK1 2003 03-05 S1  M1 3, M2 5
//     RK2 2005 03-10 S2  M3 4              RK6 2005 03-12 S2  M1 1   (no March balance row)
//     RK3 2002 03-20 S1  M1 3              RK4 2002 03-15 S1  M1 100 (status 0: never counts)
//   April documents: CK3 2003 04-02 S1 M1 6; RK5 2005 04-03 S2 M1 7
//   ledger     2026-03: A1 100, A2/clt/C1 0, A3 -20; 2026-04: A1 debit 30 credit 10 (stale 20)
#include "engine/engine_context.h"
#include "platform/db/assets.h"
#include "support/recording_user_port.h"
#include "support/temp_database.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace quorin::test {

inline QString periodsFixture() {
  return QStringLiteral(R"sql(
CREATE TABLE imatgroup (rowid varchar(20), matgroup varchar(20) COLLATE NOCASE, groupname varchar(40),
                        rootgroup varchar(20) COLLATE NOCASE);
CREATE TABLE imatgeneral (rowid varchar(20), matcode varchar(20) COLLATE NOCASE, matname varchar(60),
                          matgroup varchar(20) COLLATE NOCASE, uom varchar(10));
CREATE TABLE store (rowid varchar(20), stcode varchar(20) COLLATE NOCASE, stname varchar(40), stopflag INTEGER);
INSERT INTO imatgroup VALUES ('1','G1','大类一','G1'), ('2','G11','类一一','G1'), ('3','G12','类一二','G1'),
                             ('4','G2','大类二','G2'), ('5','G21','类二一','G2');
INSERT INTO imatgeneral VALUES ('6','M1','角钢','G11','吨'), ('7','M2','钢管','G12','根'), ('8','M3','水泥','G21','袋');
INSERT INTO store VALUES ('9','S1','一号库',0), ('10','S2','二号库',0);
)sql") + assetText(QStringLiteral("demo/15_stock_tables.sql")) +
         assetText(QStringLiteral("demo/60_periods.sql")) + QStringLiteral(R"sql(
DELETE FROM gperiod;
INSERT INTO gperiod (periodid, begindate, enddate, state) VALUES
  ('2026-02','2026-02-01','2026-02-28','已结账'), ('2026-03','2026-03-01','2026-03-31','打开'),
  ('2026-04','2026-04-01','2026-04-30','未启用'), ('2026-12','2026-12-01','2026-12-31','打开');
INSERT INTO imatstbalance (periodid, stcode, matcode, cv1, prestock, stock) VALUES
  ('2026-02','S1','M1','',0,10), ('2026-02','S1','M2','',0,5), ('2026-02','S2','M3','',0,0),
  ('2026-02','S2','M2','',6,6),
  ('2026-03','S1','M1','',10,15), ('2026-03','S1','M1','A',0,2), ('2026-03','S1','M2','',5,0),
  ('2026-03','S2','M3','',0,4), ('2026-03','S2','M2','',6,6),
  ('2026-04','S1','M1','',999,999), ('2026-04','S2','M1','',7,7),
  ('2026-12','S1','M1','',3,3);
INSERT INTO imatdoc_h (DocCode, FormID, DocType, DocDate, PeriodID, stcode, DocStatus) VALUES
  ('RK1',2002,'采购入库','2026-03-01','2026-03','S1',100), ('CK1',2003,'销售出库','2026-03-05','2026-03','S1',100),
  ('RK2',2005,'其他入库','2026-03-10','2026-03','S2',100), ('RK6',2005,'其他入库','2026-03-12','2026-03','S2',100),
  ('RK3',2002,'采购入库','2026-03-20','2026-03','S1',100), ('RK4',2002,'采购入库','2026-03-15','2026-03','S1',0),
  ('CK3',2003,'销售出库','2026-04-02','2026-04','S1',100), ('RK5',2005,'其他入库','2026-04-03','2026-04','S2',100);
INSERT INTO imatdoc_d (rowid, DocCode, DocItem, MatCode, MatName, MatGroup, cv1, UOM, Digit) VALUES
  ('d1','RK1',1,'M1','角钢','G11','','吨',5), ('d2','RK1',2,'M1','角钢','G11','A','吨',2),
  ('d3','CK1',1,'M1','角钢','G11','','吨',3), ('d4','CK1',2,'M2','钢管','G12','','根',5),
  ('d5','RK2',1,'M3','水泥','G21','','袋',4), ('d6','RK6',1,'M1','角钢','G11','','吨',1),
  ('d7','RK3',1,'M1','角钢','G11','','吨',3), ('d8','RK4',1,'M1','角钢','G11','','吨',100),
  ('d9','CK3',1,'M1','角钢','G11','','吨',6), ('d10','RK5',1,'M1','角钢','G11','','吨',7);
INSERT INTO fsubbalance (periodid, acctcode, cv, cvvalue, prebalance, debit, credit, balance) VALUES
  ('2026-03','A1','','',100,0,0,100), ('2026-03','A2','clt','C1',0,0,0,0), ('2026-03','A3','','',0,0,20,-20),
  ('2026-04','A1','','',0,30,10,20);
)sql");
}

// The work tables a stock function or a period command left behind on the file.
inline QStringList workTables(TempDatabase& db) {
  return db.rows(QStringLiteral("select name from sqlite_master where type='table' and name like 'temp%' "
                                "and name not in ('tempimatstbalance','tempfsubbalance') order by name"));
}

// April's stock rows (stcode|matcode|cv1|prestock|stock) once March is closed, worked out by
// hand: see the figures above.
inline QStringList fixtureAprilStockAfterPeriodEnd() {
  return {"S1|M1||15|9", "S1|M1|A|2|2", "S2|M1||0|7", "S2|M2||6|6", "S2|M3||4|4"};
}

// The fixture's database with a recording port and an engine context over both.
struct PeriodsDb {
  TempDatabase db{periodsFixture()};
  RecordingUserPort port;
  EngineContext ctx{db.conn(), port};
};

}  // namespace quorin::test
