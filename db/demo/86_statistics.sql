-- Demo business: statistics over the confirmed stock documents. The catalogue function
-- fn_stockdoc lists the lines of the confirmed stock documents (DocStatus 100) of a date
-- range, of one store or of all; form 5300 出入库统计 (type 38, quick-run number 5300) sums
-- them four ways: by customer, by material, by store and month as a cross table, and by
-- material group with the highest, lowest and average price and the number of lines.

------------------------------------------------------------------------------------------
-- The function: one row per line, quantities split into incoming (采购入库单 2002, 其他入库单
-- 2005) and outgoing (every other kind), the sales amount of 销售出库单 (2003) on its own.
-- An empty store means every store; the end date counts as a whole day.
------------------------------------------------------------------------------------------

INSERT INTO _sysprocedure (procname, prockind, body) VALUES ('fn_stockdoc', 'F',
'SELECT h.DocCode AS doccode, h.FormID AS formid, h.DocType AS doctype, h.DocDate AS docdate,
       substr(h.DocDate, 1, 7) AS docmonth, h.stcode AS stcode, h.stname AS stname,
       coalesce(h.cltCode, '''') AS cltcode, coalesce(h.cltName, ''（无客户）'') AS cltname,
       d.MatCode AS matcode, d.MatName AS matname, c.matgroup AS matgroup, g.groupname AS groupname,
       d.UOM AS uom,
       CASE WHEN h.FormID IN (2002, 2005) THEN coalesce(d.Digit, 0) ELSE 0 END AS indigit,
       CASE WHEN h.FormID IN (2002, 2005) THEN 0 ELSE coalesce(d.Digit, 0) END AS outdigit,
       d.price AS price, d.totalmoney AS totalmoney,
       CASE WHEN h.FormID = 2003 THEN coalesce(d.totalmoney, 0) ELSE 0 END AS salemoney
  FROM imatdoc_h h
  JOIN imatdoc_d d ON d.DocCode = h.DocCode
  LEFT JOIN imatgeneral c ON c.matcode = d.MatCode
  LEFT JOIN imatgroup g ON g.matgroup = c.matgroup
 WHERE h.DocStatus = 100
   AND h.DocDate >= @begindate AND h.DocDate < date(@enddate, ''+1 day'')
   AND (@stcode = '''' OR h.stcode = @stcode)');
INSERT INTO _sysprocparam (procname, ordinal_position, parameter_name, data_type, parameter_mode,
                           character_maximum_length, numeric_precision, numeric_scale) VALUES
  ('fn_stockdoc', 1, '@begindate', 'datetime', 'IN', NULL, NULL, NULL),
  ('fn_stockdoc', 2, '@enddate',   'datetime', 'IN', NULL, NULL, NULL),
  ('fn_stockdoc', 3, '@stcode',    'varchar',  'IN', 20, NULL, NULL);

------------------------------------------------------------------------------------------
-- The form: its parameters (headflag 0) and the function's columns (headflag 1), which the
-- query panel offers and whose sumfield gives the result's sum footers.
------------------------------------------------------------------------------------------

INSERT INTO gform (formid, formname, hdtable, showadd, showdel, showsave, showfind, queryform) VALUES
  (5300, '出入库统计', 'fn_stockdoc', 0, 0, 0, 1, 1);

INSERT INTO gfield (formid, statisid, fieldid, fieldname, data_type, gridlength, headflag, visible,
                    RowNo, ColNo, ControlType, initValue, showongrid) VALUES
  (5300, 1, 'begindate', '开始日期', 'datetime', 80, 0, 1, 1, 1, 5, '2026-10-01', 0),
  (5300, 2, 'enddate',   '结束日期', 'datetime', 80, 0, 1, 1, 2, 5, '@day',       0),
  (5300, 3, 'stcode',    '仓库',     'varchar',  80, 0, 1, 1, 3, 3, NULL,         0);
-- The store is picked in the store list (empty: every store).
UPDATE gfield SET FTFormType = 1, ft = '106', fK = 'stcode', seekgroupid = 'stcode',
                  efilter = 'coalesce(stopflag,0)=0'
 WHERE formid = 5300 AND headflag = 0 AND fieldid = 'stcode';

INSERT INTO gfield (formid, statisid, fieldid, fieldname, data_type, gridlength, displayformat,
                    headflag, sumfield, readonly) VALUES
  (5300, 21, 'doccode',    '单据编号', 'varchar',  90,  NULL,       1, 0, 1),
  (5300, 22, 'doctype',    '单据类型', 'varchar',  80,  NULL,       1, 0, 1),
  (5300, 23, 'docdate',    '单据日期', 'datetime', 80,  NULL,       1, 0, 1),
  (5300, 24, 'docmonth',   '月份',     'varchar',  60,  NULL,       1, 0, 1),
  (5300, 25, 'stcode',     '仓库',     'varchar',  50,  NULL,       1, 0, 1),
  (5300, 26, 'stname',     '仓库名称', 'varchar',  80,  NULL,       1, 0, 1),
  (5300, 27, 'cltcode',    '客户编码', 'varchar',  70,  NULL,       1, 0, 1),
  (5300, 28, 'cltname',    '客户名称', 'varchar',  160, NULL,       1, 0, 1),
  (5300, 29, 'matcode',    '物料编码', 'varchar',  80,  NULL,       1, 0, 1),
  (5300, 30, 'matname',    '物料名称', 'varchar',  120, NULL,       1, 0, 1),
  (5300, 31, 'matgroup',   '物料类别', 'varchar',  60,  NULL,       1, 0, 1),
  (5300, 32, 'groupname',  '类别名称', 'varchar',  90,  NULL,       1, 0, 1),
  (5300, 33, 'uom',        '单位',     'varchar',  40,  NULL,       1, 0, 1),
  (5300, 34, 'indigit',    '入库数量', 'float',    80,  '#,##0.##', 1, 1, 1),
  (5300, 35, 'outdigit',   '出库数量', 'float',    80,  '#,##0.##', 1, 1, 1),
  (5300, 36, 'price',      '单价',     'money',    80,  '#,##0.00', 1, 0, 1),
  (5300, 37, 'totalmoney', '金额',     'money',    90,  '#,##0.00', 1, 1, 1),
  (5300, 38, 'salemoney',  '销售金额', 'money',    90,  '#,##0.00', 1, 1, 1);

------------------------------------------------------------------------------------------
-- The statistics, listed by name.
------------------------------------------------------------------------------------------

INSERT INTO _sysStatis (formid, StatisID, StatisName, CrossField) VALUES
  (5300, '1', '1 按客户',           NULL),
  (5300, '2', '2 按物料',           NULL),
  (5300, '3', '3 按仓库和月份',     'docmonth'),
  (5300, '4', '4 按物料类别',       NULL);

INSERT INTO _sysStatisdetail (formid, StatisID, Sequence, fieldid, StatisType, FieldCaption, DisplayWidth) VALUES
  (5300, '1', 1, 'cltcode',    '分组', '客户编码', 70),
  (5300, '1', 2, 'cltname',    '分组', '客户名称', 180),
  (5300, '1', 3, 'outdigit',   '汇总', '出库数量', 80),
  (5300, '1', 4, 'salemoney',  '汇总', '销售金额', 100),
  (5300, '1', 5, 'doccode',    '个数', '行数',     50),
  (5300, '2', 1, 'matcode',    '分组', '物料编码', 80),
  (5300, '2', 2, 'matname',    '分组', '物料名称', 130),
  (5300, '2', 3, 'uom',        '分组', '单位',     40),
  (5300, '2', 4, 'indigit',    '汇总', '入库数量', 80),
  (5300, '2', 5, 'outdigit',   '汇总', '出库数量', 80),
  (5300, '2', 6, 'totalmoney', '汇总', '金额',     100),
  (5300, '3', 1, 'stcode',     '分组', '仓库',     45),
  (5300, '3', 2, 'stname',     '分组', '仓库名称', 75),
  (5300, '3', 3, 'indigit',    '汇总', '入库数量', 70),
  (5300, '3', 4, 'outdigit',   '汇总', '出库数量', 70),
  (5300, '4', 1, 'matgroup',   '分组', '类别',     50),
  (5300, '4', 2, 'groupname',  '分组', '类别名称', 90),
  (5300, '4', 3, 'price',      '最大', '最高单价', 80),
  (5300, '4', 4, 'price',      '最小', '最低单价', 80),
  (5300, '4', 5, 'price',      '平均', '平均单价', 80),
  (5300, '4', 6, 'doccode',    '个数', '行数',     50),
  (5300, '4', 7, 'totalmoney', '汇总', '金额',     100);

-- From a result row to its material (statistics by material).
INSERT INTO _sysfunclink (origformid, origformtype, linkformid, linkformtype, linkdescribe, sortid,
                          hotkey, origfields, linkfields, link_datafields, self_datafields) VALUES
  (5300, 38, '103', 1, '查看物料', 1, 'ctrl+L', 'matcode', 'matcode', NULL, NULL);

------------------------------------------------------------------------------------------
-- Menu: under 库存管理; the quick-run box opens it with 5300.
------------------------------------------------------------------------------------------

INSERT INTO _sysmenu (menuid, menuname, formid, formtype, parentmenu, rowid, treecontrol, actived) VALUES
  ('5300', '出入库统计', 5300, 38, '100004', '105300', '100004105300', 1);
UPDATE _sysParameters
   SET nodeid = max(nodeid, (SELECT max(CAST(rowid AS INTEGER)) FROM _sysmenu))
 WHERE nodename = 'treeid';
