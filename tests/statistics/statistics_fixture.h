#pragma once
// A small sales table behind two catalogue functions, and a statistics form over the first,
// with figures worked out by hand.
//
//   sales  D1 2009-01-05 S1 month 01 qty 10 amount 100 G1
//          D2 2009-01-20 S1 01  5  60 G2
//          D3 2009-02-03 S1 02  8  96 G1
//          D4 2009-02-10 S2 02 20 180 G1
//          D5 2009-01-15 S2 01  2  30 G2   (qty below 5)
//          D6 2008-12-30 S1 12 50 500 G1   (before 2009)
//          D7 2009-02-25 S2 02  7  70 G2
//   fn_sales (@begindate datetime, @minqty int): the rows from the date on with qty >= minqty;
//          fn_sales ('2009-01-01',5) gives D1 D2 D3 D4 D7:
//          S1: qty 23 (01: 15, 02: 8), 3 rows (01: 2, 02: 1), avg 01 7.5, min 01 5
//          S2: qty 27 (01: 0, 02: 27), 2 rows (02: 2), avg 02 13.5
//   fn_pick (@store varchar, @top money, @day datetime, @n bigint): the rows of a store with
//          amount <= top from the day on, the first n.
//
//   form 5390 统计测试 over fn_sales: parameters begindate (date control, initial 2009-01-01)
//   and minqty (initial 5), result fields store, month, qty (sum footer, 数量), amount, doccode.
//   Statistics: 1 按仓库 (store; sum qty; count doccode), 2 按仓库按月 (the same, cross
//   month), 3 合计 (no grouping: sum qty), 4 按类别 (matgroup; max/min/avg/count qty).
#include "engine/engine_context.h"
#include "support/recording_user_port.h"
#include "support/temp_database.h"

#include <QString>

namespace quorin::test {

inline QString statisticsFixture() {
  return QStringLiteral(R"sql(
CREATE TABLE sales (doccode varchar(20) COLLATE NOCASE, docdate datetime, store varchar(20) COLLATE NOCASE,
                    month varchar(2), matgroup varchar(20) COLLATE NOCASE, qty REAL, amount REAL);
INSERT INTO sales VALUES
  ('D1','2009-01-05','S1','01','G1',10,100), ('D2','2009-01-20','S1','01','G2',5,60),
  ('D3','2009-02-03','S1','02','G1',8,96),   ('D4','2009-02-10','S2','02','G1',20,180),
  ('D5','2009-01-15','S2','01','G2',2,30),   ('D6','2008-12-30','S1','12','G1',50,500),
  ('D7','2009-02-25','S2','02','G2',7,70);

INSERT INTO _sysprocedure (procname, prockind, body) VALUES
  ('fn_sales', 'F', 'SELECT doccode, docdate, store, month, matgroup, qty, amount FROM sales
                      WHERE docdate >= @begindate AND qty >= @minqty'),
  ('fn_pick', 'F', 'SELECT doccode, store, qty, amount FROM sales
                     WHERE store = @store AND amount <= @top AND docdate >= @day ORDER BY doccode LIMIT @n');
INSERT INTO _sysprocparam VALUES
  ('fn_sales', 1, '@begindate', 'datetime', 'IN', NULL, NULL, NULL),
  ('fn_sales', 2, '@minqty', 'int', 'IN', NULL, 10, 0),
  ('fn_pick', 1, '@store', 'varchar', 'IN', 20, NULL, NULL),
  ('fn_pick', 2, '@top', 'money', 'IN', NULL, 19, 4),
  ('fn_pick', 3, '@day', 'datetime', 'IN', NULL, NULL, NULL),
  ('fn_pick', 4, '@n', 'bigint', 'IN', NULL, 19, 0);

INSERT INTO gform (formid, formname, hdtable, showadd, showdel, showsave, showfind, queryform) VALUES
  (5390, '统计测试', 'fn_sales', 0, 0, 0, 1, 1);
INSERT INTO gfield (formid, statisid, fieldid, fieldname, data_type, gridlength, displayformat, headflag,
                    visible, RowNo, ColNo, ControlType, initValue, sumfield) VALUES
  (5390, 1, 'begindate', '开始日期', 'datetime', 80, NULL, 0, 1, 1, 1, 5, '2009-01-01', 0),
  (5390, 2, 'minqty',    '最少数量', 'int',      80, NULL, 0, 1, 1, 2, 1, '5', 0),
  (5390, 11, 'store',    '仓库',     'varchar',  60, NULL, 1, 0, 0, 0, 1, NULL, 0),
  (5390, 12, 'month',    '月份',     'varchar',  40, NULL, 1, 0, 0, 0, 1, NULL, 0),
  (5390, 13, 'matgroup', '类别',     'varchar',  60, NULL, 1, 0, 0, 0, 1, NULL, 0),
  (5390, 14, 'qty',      '数量',     'float',    80, '#,##0.##', 1, 0, 0, 0, 1, NULL, 1),
  (5390, 15, 'amount',   '金额',     'money',    80, '#,##0.00', 1, 0, 0, 0, 1, NULL, 1),
  (5390, 16, 'doccode',  '单号',     'varchar',  80, NULL, 1, 0, 0, 0, 1, NULL, 0);

INSERT INTO _sysStatis (formid, StatisID, StatisName, CrossField) VALUES
  (5390, '1', 'b按仓库', NULL), (5390, '2', 'c按仓库按月', 'month'), (5390, '3', 'a合计', ''),
  (5390, '4', 'd按类别', NULL);
INSERT INTO _sysStatisdetail (formid, StatisID, Sequence, fieldid, StatisType, FieldCaption, DisplayWidth) VALUES
  (5390, '1', 1, 'store', '分组', '仓库', 60), (5390, '1', 2, 'qty', '汇总', '数量', 70),
  (5390, '1', 3, 'doccode', '个数', '笔数', 50),
  (5390, '2', 3, 'doccode', '个数', '笔数', 50), (5390, '2', 1, 'store', '分组', '仓库', 60),
  (5390, '2', 2, 'qty', '汇总', '数量', 70),
  (5390, '3', 1, 'qty', '汇总', '数量', 70),
  (5390, '4', 1, 'matgroup', '分组', '类别', 60), (5390, '4', 2, 'qty', '最大', '最大', 60),
  (5390, '4', 3, 'qty', '最小', '最小', 60), (5390, '4', 4, 'qty', '平均', '平均', 60),
  (5390, '4', 5, 'doccode', '个数', '笔数', 50);
)sql");
}

// The fixture's database with a recording port and an engine context over both.
struct StatisticsDb {
  TempDatabase db{statisticsFixture()};
  RecordingUserPort port;
  EngineContext ctx{db.conn(), port};
};

}  // namespace quorin::test
