-- Demo business: its documents. Purchase and sales orders (iorder_h / iorder_d, no stock
-- effect), and the stock documents of imatdoc_h / imatdoc_d that move the stock when they are
-- confirmed:
--
--   document form (type 5)     list form (type 9)   posting group
--   3001 采购订单   PO          3101                 -
--   2002 采购入库单 RK          2102                 STOCKIN
--   3002 销售订单   SO          3102                 -
--   2003 销售出库单 CK          2103                 STOCKOUT
--   2005 其他入库单 QR          2105                 STOCKIN
--   2006 其他出库单 QC          2106                 STOCKOUT
--
-- A list form names the document form it lists in dataformid and has no detail table of its
-- own: the list shows the rows of that form and opens them in it.
-- Status: 0 in entry (未确认), 100 confirmed (已确认).
-- Stock: imatstbalance holds per period, store, material and variant the opening stock
-- (prestock) and the closing stock (stock = prestock + confirmed in - confirmed out).
-- Confirming a stock document runs its posting group over vimatdoc_line, the document's
-- lines with the header's period and store: the first step creates a missing balance row,
-- the second adds or takes the quantity.
-- Periods: the business started on 2026-10-01; October and November are closed (their
-- closing stock carried into the next period), December is open.

CREATE TABLE iorder_h (
  rowid         varchar(20) COLLATE NOCASE,
  DocCode       varchar(20) COLLATE NOCASE NOT NULL PRIMARY KEY,
  FormID        INTEGER NOT NULL DEFAULT 0,
  DocDate       datetime,
  PeriodID      varchar(10) COLLATE NOCASE,
  refcode       varchar(30) COLLATE NOCASE,
  stcode        varchar(20) COLLATE NOCASE,
  stname        varchar(40) COLLATE NOCASE,
  cltCode       varchar(20) COLLATE NOCASE,
  cltName       varchar(60) COLLATE NOCASE,
  vndcode       varchar(20) COLLATE NOCASE,
  vndname       varchar(60) COLLATE NOCASE,
  empcode       varchar(20) COLLATE NOCASE,
  empname       varchar(20) COLLATE NOCASE,
  delivdate     datetime,                       -- promised delivery
  HDtext        TEXT COLLATE NOCASE,
  sumdigit      REAL,
  summoney      REAL,
  DocStatus     INTEGER NOT NULL DEFAULT 0,
  EnterName     varchar(20) COLLATE NOCASE,
  EnterDate     datetime,
  modifyname    varchar(20) COLLATE NOCASE,
  modifydate    datetime,
  PostName      varchar(20) COLLATE NOCASE,
  PostDate      datetime,
  ct            INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX iorder_h_form ON iorder_h (FormID, DocDate);

CREATE TABLE iorder_d (
  rowid       varchar(20) COLLATE NOCASE NOT NULL PRIMARY KEY,
  DocCode     varchar(20) COLLATE NOCASE NOT NULL,
  DocItem     INTEGER,
  MatCode     varchar(20) COLLATE NOCASE,
  MatName     varchar(60) COLLATE NOCASE,
  model       varchar(60) COLLATE NOCASE,
  UOM         varchar(10) COLLATE NOCASE,
  Digit       REAL,
  price       REAL,
  totalmoney  REAL,
  memo        TEXT COLLATE NOCASE
);
CREATE INDEX iorder_d_doccode ON iorder_d (DocCode);

CREATE TABLE log_iorder_h (
  formid     INTEGER,
  formname   varchar(40) COLLATE NOCASE,
  doccode    varchar(20) COLLATE NOCASE,
  docdate    datetime,
  docstatus  INTEGER,
  usercode   varchar(20) COLLATE NOCASE,
  username   varchar(20) COLLATE NOCASE,
  event      varchar(10) COLLATE NOCASE,
  eventtime  datetime
);
CREATE INDEX log_iorder_h_doccode ON log_iorder_h (doccode);

-- The lines of the stock documents with what posting needs of their header; a line takes its
-- variant columns from the line itself.
CREATE VIEW vimatdoc_line AS
  SELECT d.rowid AS rowid, d.DocCode AS doccode, d.DocItem AS docitem, h.FormID AS formid,
         h.PeriodID AS periodid, h.stcode AS stcode, d.MatCode AS matcode,
         d.cv1 AS cv1, d.cv2 AS cv2, d.cv3 AS cv3, d.cv4 AS cv4, d.cv5 AS cv5,
         d.Digit AS digit, d.price AS price, d.totalmoney AS totalmoney
    FROM imatdoc_d d JOIN imatdoc_h h ON h.DocCode = d.DocCode;

------------------------------------------------------------------------------------------
-- Forms
------------------------------------------------------------------------------------------

INSERT INTO gform (formid, formname, hdtable, dttable, index1, transgroupcode, predocstatus,
                   postdocstatus, dataformid) VALUES
  (3001, '采购订单',   'iorder_h',  'iorder_d',  'docitem', NULL,       0, 100, NULL),
  (2002, '采购入库单', 'imatdoc_h', 'imatdoc_d', 'docitem', 'STOCKIN',  0, 100, NULL),
  (3002, '销售订单',   'iorder_h',  'iorder_d',  'docitem', NULL,       0, 100, NULL),
  (2003, '销售出库单', 'imatdoc_h', 'imatdoc_d', 'docitem', 'STOCKOUT', 0, 100, NULL),
  (2005, '其他入库单', 'imatdoc_h', 'imatdoc_d', 'docitem', 'STOCKIN',  0, 100, NULL),
  (2006, '其他出库单', 'imatdoc_h', 'imatdoc_d', 'docitem', 'STOCKOUT', 0, 100, NULL),
  (3101, '采购订单',   'iorder_h',  NULL, 'docdate;doccode', NULL, 0, 100, '3001'),
  (2102, '采购入库单', 'imatdoc_h', NULL, 'docdate;doccode', NULL, 0, 100, '2002'),
  (3102, '销售订单',   'iorder_h',  NULL, 'docdate;doccode', NULL, 0, 100, '3002'),
  (2103, '销售出库单', 'imatdoc_h', NULL, 'docdate;doccode', NULL, 0, 100, '2003'),
  (2105, '其他入库单', 'imatdoc_h', NULL, 'docdate;doccode', NULL, 0, 100, '2005'),
  (2106, '其他出库单', 'imatdoc_h', NULL, 'docdate;doccode', NULL, 0, 100, '2006');

INSERT INTO _systablekey (tablename, keyfields) VALUES
  ('imatdoc_h', 'doccode'), ('imatdoc_d', 'rowid'), ('iorder_h', 'doccode'), ('iorder_d', 'rowid');

UPDATE _sysmenu SET actived = 1 WHERE menuid IN ('3101', '2102', '3102', '2103', '2105', '2106');

-- The lists open on the last three months, with every unconfirmed document.
INSERT INTO _sysdatefilter (formid, begindate, enddate, showallnopost) VALUES
  (3101, -90, 0, 1), (2102, -90, 0, 1), (3102, -90, 0, 1), (2103, -90, 0, 1),
  (2105, -90, 0, 1), (2106, -90, 0, 1);

------------------------------------------------------------------------------------------
-- Header fields. Every document shows code, date, store, partner, handler, the order it
-- fulfils, a remark and the sums of its lines; RowNo/ColNo place them on the header panel.
------------------------------------------------------------------------------------------

WITH docs(formid, partner) AS (VALUES (3001, 'vnd'), (2002, 'vnd'), (3002, 'clt'), (2003, 'clt'),
                                      (2005, NULL), (2006, NULL)),
     fields(statisid, fieldid, fieldname, data_type, gridlength, displayformat, rowno, colno,
            ctype, ro, lengthnum) AS (VALUES
  (1,  'doccode',   '单据号',   'varchar',  90,  NULL,         1, 1, 1, 1, 1),
  (2,  'docdate',   '日期',     'datetime', 80,  'yyyy-mm-dd', 1, 2, 5, 0, 1),
  (3,  'stcode',    '仓库',     'varchar',  50,  NULL,         1, 3, 3, 0, 1),
  (4,  'stname',    '仓库名称', 'varchar',  80,  NULL,         1, 4, 1, 1, 1),
  (5,  'vndcode',   '供应商',   'varchar',  60,  NULL,         2, 1, 3, 0, 1),
  (6,  'vndname',   '供应商名称', 'varchar', 180, NULL,        2, 2, 1, 1, 2),
  (7,  'cltcode',   '客户',     'varchar',  60,  NULL,         2, 1, 3, 0, 1),
  (8,  'cltname',   '客户名称', 'varchar',  180, NULL,         2, 2, 1, 1, 2),
  (9,  'doctype',   '业务类型', 'varchar',  70,  NULL,         2, 1, 2, 0, 1),
  (10, 'empcode',   '经办人',   'varchar',  50,  NULL,         2, 4, 3, 0, 1),
  (11, 'empname',   '经办人姓名', 'varchar', 60, NULL,         3, 1, 1, 1, 1),
  (12, 'linkcode',  '订单号',   'varchar',  90,  NULL,         3, 2, 1, 0, 1),
  (13, 'sumdigit',  '数量合计', 'float',    70,  '#,##0.##',   3, 3, 1, 1, 1),
  (14, 'summoney',  '金额合计', 'money',    90,  '#,##0.00',   3, 4, 1, 1, 1),
  (15, 'hdtext',    '备注',     'varchar',  160, NULL,         4, 1, 7, 0, 3.5),
  (16, 'docstatus', '状态',     'int',      40,  NULL,         0, 0, 1, 1, 1),
  (17, 'entername', '制单人',   'varchar',  70,  NULL,         0, 0, 1, 1, 1),
  (18, 'postname',  '确认人',   'varchar',  70,  NULL,         0, 0, 1, 1, 1))
INSERT INTO gfield (formid, statisid, fieldid, fieldname, data_type, gridlength, displayformat,
                    headflag, visible, RowNo, ColNo, ControlType, readonly, lengthnum)
SELECT d.formid, f.statisid, f.fieldid, f.fieldname, f.data_type, f.gridlength, f.displayformat,
       0, CASE WHEN f.rowno > 0 THEN 1 ELSE 0 END, f.rowno, f.colno, f.ctype, f.ro, f.lengthnum
  FROM docs d, fields f
 WHERE (f.fieldid NOT LIKE 'vnd%' OR d.partner = 'vnd')
   AND (f.fieldid NOT LIKE 'clt%' OR d.partner = 'clt')
   AND (f.fieldid <> 'doctype' OR d.partner IS NULL)
   AND (f.fieldid <> 'linkcode' OR d.partner IS NOT NULL);

-- Detail fields: the lines.
WITH docs(formid, pricefrom) AS (VALUES (3001, 'price'), (2002, 'price'), (3002, 'saleprice'),
                                        (2003, 'saleprice'), (2005, 'price'), (2006, 'price')),
     fields(statisid, fieldid, fieldname, data_type, gridlength, displayformat, ro) AS (VALUES
  (101, 'docitem',    '序号',     'int',     40,  NULL,       1),
  (102, 'matcode',    '物料编码', 'varchar', 80,  NULL,       0),
  (103, 'matname',    '物料名称', 'varchar', 120, NULL,       1),
  (104, 'model',      '规格型号', 'varchar', 130, NULL,       1),
  (105, 'uom',        '单位',     'varchar', 40,  NULL,       1),
  (106, 'digit',      '数量',     'float',   70,  '#,##0.##', 0),
  (107, 'price',      '单价',     'money',   80,  '#,##0.00', 0),
  (108, 'totalmoney', '金额',     'money',   90,  '#,##0.00', 1),
  (109, 'memo',       '备注',     'varchar', 150, NULL,       0))
INSERT INTO gfield (formid, statisid, fieldid, fieldname, data_type, gridlength, displayformat,
                    headflag, readonly)
SELECT d.formid, f.statisid, f.fieldid, f.fieldname, f.data_type, f.gridlength, f.displayformat, 1, f.ro
  FROM docs d, fields f;

-- Look-ups: store, partner and handler in the header, the material in a line.
UPDATE gfield SET ControlType = 3, GridControlType = 3, FTFormType = 1,
       ft = l.ft, fK = l.fk, seekgroupid = l.seek, efilter = l.efilter, emptyrefdata = l.emptyref
  FROM (SELECT column1 AS fieldid, column2 AS ft, column3 AS fk, column4 AS seek,
               column5 AS efilter, column6 AS emptyref
          FROM (VALUES
    ('stcode',  '106', 'stcode;stname',   'stcode;stname',   'coalesce(stopflag,0)=0', 'stname'),
    ('vndcode', '105', 'vndcode;vndname', 'vndcode;vndname', 'coalesce(stopflag,0)=0', 'vndname'),
    ('cltcode', '104', 'cltcode;cltname', 'cltcode;cltname', 'coalesce(stopflag,0)=0', 'cltname'),
    ('empcode', '107', 'empcode;empname', 'empcode;empname', 'coalesce(stopflag,0)=0', 'empname'))) AS l
 WHERE gfield.formid IN (3001, 2002, 3002, 2003, 2005, 2006) AND gfield.headflag = 0
   AND gfield.fieldid = l.fieldid;
UPDATE gfield SET GridControlType = 3, FTFormType = 1, ft = '103',
       fK = 'matcode;matname;model;uom;' || CASE WHEN formid IN (3002, 2003) THEN 'saleprice' ELSE 'price' END,
       seekgroupid = 'matcode;matname;model;uom;price',
       efilter = 'coalesce(stopflag,0)=0', emptyrefdata = 'matname;model;uom'
 WHERE formid IN (3001, 2002, 3002, 2003, 2005, 2006) AND headflag = 1 AND fieldid = 'matcode';
UPDATE gfield SET ControlType = 2, ft = '11'
 WHERE formid IN (2005, 2006) AND fieldid = 'doctype';
INSERT INTO _sysdict (dictid, dictvalue) VALUES
  ('11', '期初入库'), ('11', '盘盈'), ('11', '调拨入库'), ('11', '领用'), ('11', '盘亏'),
  ('11', '报损'), ('11', '调拨出库');

-- Required before saving.
UPDATE gfield SET keyinput = 1
 WHERE formid IN (3001, 2002, 3002, 2003, 2005, 2006)
   AND ((headflag = 0 AND fieldid IN ('docdate', 'stcode', 'vndcode', 'cltcode'))
     OR (headflag = 1 AND fieldid IN ('matcode', 'digit')));

-- The amount of a line is quantity times price; quantities and amounts add up into the header.
UPDATE gfield SET calcuField = 1, formula = 'round(&digit&*&price&,2)'
 WHERE formid IN (3001, 2002, 3002, 2003, 2005, 2006) AND headflag = 1 AND fieldid = 'totalmoney';
UPDATE gfield SET calcuField = 1, initValue = '0'
 WHERE formid IN (3001, 2002, 3002, 2003, 2005, 2006) AND headflag = 1 AND fieldid IN ('digit', 'price');
UPDATE gfield SET sumfield = 1
 WHERE formid IN (3001, 2002, 3002, 2003, 2005, 2006) AND headflag = 1 AND fieldid IN ('digit', 'totalmoney');
INSERT INTO _sysmasterdetail (formid, DetailSumFields, MasterSumFields) VALUES
  (3001, 'digit;totalmoney', 'sumdigit;summoney'), (2002, 'digit;totalmoney', 'sumdigit;summoney'),
  (3002, 'digit;totalmoney', 'sumdigit;summoney'), (2003, 'digit;totalmoney', 'sumdigit;summoney'),
  (2005, 'digit;totalmoney', 'sumdigit;summoney'), (2006, 'digit;totalmoney', 'sumdigit;summoney');
-- The kind of a stock document as text, and the handler's store of a new document.
UPDATE gfield SET initValue = CASE formid WHEN 2002 THEN '采购入库' WHEN 2003 THEN '销售出库' END
 WHERE formid IN (2002, 2003) AND fieldid = 'doctype';
INSERT INTO gfield (formid, statisid, fieldid, fieldname, data_type, gridlength, headflag, visible,
                    readonly, showongrid, initValue)
VALUES (2002, 19, 'doctype', '业务类型', 'varchar', 70, 0, 0, 1, 0, '采购入库'),
       (2003, 19, 'doctype', '业务类型', 'varchar', 70, 0, 0, 1, 0, '销售出库');
UPDATE gfield SET initValue = '01' WHERE formid IN (2005, 2006) AND fieldid = 'stcode';
UPDATE gfield SET initValue = '总仓' WHERE formid IN (2005, 2006) AND fieldid = 'stname';

-- The lists: the header fields worth a column.
INSERT INTO gfield (formid, statisid, fieldid, fieldname, data_type, gridlength, displayformat,
                    headflag, showongrid, sumfield)
SELECT CASE formid WHEN 3001 THEN 3101 WHEN 2002 THEN 2102 WHEN 3002 THEN 3102
                   WHEN 2003 THEN 2103 WHEN 2005 THEN 2105 WHEN 2006 THEN 2106 END,
       statisid, fieldid, fieldname, data_type, gridlength, displayformat, 0,
       CASE WHEN fieldid IN ('stcode', 'vndcode', 'cltcode', 'empcode') THEN 0 ELSE 1 END,
       CASE WHEN fieldid IN ('sumdigit', 'summoney') THEN 1 ELSE 0 END
  FROM gfield
 WHERE formid IN (3001, 2002, 3002, 2003, 2005, 2006) AND headflag = 0;

------------------------------------------------------------------------------------------
-- Posting. STOCKIN adds a line's quantity to its balance row, STOCKOUT takes it away; the
-- first step of each creates the row when the period has none for that store, material and
-- variant yet.
------------------------------------------------------------------------------------------

INSERT INTO _systransgroupdetail (transgroupcode, sortid, datatable, updatesql) VALUES
  ('STOCKIN', 1, 'vimatdoc_line',
   'insert into imatstbalance (periodid,stcode,matcode,cv1,cv2,cv3,cv4,cv5,prestock,stock) '
   || 'select ''&periodid&'',''&stcode&'',''&matcode&'',''&cv1&'',''&cv2&'',''&cv3&'',''&cv4&'',''&cv5&'',0,0 '
   || 'where not exists (select 1 from imatstbalance where periodid=''&periodid&'' and stcode=''&stcode&'' '
   || 'and matcode=''&matcode&'' and cv1=''&cv1&'' and cv2=''&cv2&'' and cv3=''&cv3&'' and cv4=''&cv4&'' and cv5=''&cv5&'')'),
  ('STOCKIN', 2, 'vimatdoc_line',
   'update imatstbalance set stock=stock+&digit& where periodid=''&periodid&'' and stcode=''&stcode&'' '
   || 'and matcode=''&matcode&'' and cv1=''&cv1&'' and cv2=''&cv2&'' and cv3=''&cv3&'' and cv4=''&cv4&'' and cv5=''&cv5&'''),
  ('STOCKOUT', 1, 'vimatdoc_line',
   'insert into imatstbalance (periodid,stcode,matcode,cv1,cv2,cv3,cv4,cv5,prestock,stock) '
   || 'select ''&periodid&'',''&stcode&'',''&matcode&'',''&cv1&'',''&cv2&'',''&cv3&'',''&cv4&'',''&cv5&'',0,0 '
   || 'where not exists (select 1 from imatstbalance where periodid=''&periodid&'' and stcode=''&stcode&'' '
   || 'and matcode=''&matcode&'' and cv1=''&cv1&'' and cv2=''&cv2&'' and cv3=''&cv3&'' and cv4=''&cv4&'' and cv5=''&cv5&'')'),
  ('STOCKOUT', 2, 'vimatdoc_line',
   'update imatstbalance set stock=stock-&digit& where periodid=''&periodid&'' and stcode=''&stcode&'' '
   || 'and matcode=''&matcode&'' and cv1=''&cv1&'' and cv2=''&cv2&'' and cv3=''&cv3&'' and cv4=''&cv4&'' and cv5=''&cv5&''');

-- Posting checks of the outgoing documents: taking out more than the store holds blocks the
-- confirmation (all lines of the document for that material count); selling below the
-- purchase price only warns.
WITH f(formid) AS (VALUES (2003), (2006)),
     c(updatesql, stoped) AS (VALUES
  ('select ''物料 &matcode& 出库数量 '' || printf(''%g'', q.total) || '' 超过库存 '' || printf(''%g'', q.onhand) as infomessage '
   || 'from (select (select sum(digit) from vimatdoc_line where doccode=''&doccode&'' and matcode=''&matcode&'' '
   || 'and cv1=''&cv1&'' and cv2=''&cv2&'' and cv3=''&cv3&'' and cv4=''&cv4&'' and cv5=''&cv5&'') as total, '
   || 'coalesce((select stock from imatstbalance where periodid=''&periodid&'' and stcode=''&stcode&'' '
   || 'and matcode=''&matcode&'' and cv1=''&cv1&'' and cv2=''&cv2&'' and cv3=''&cv3&'' and cv4=''&cv4&'' and cv5=''&cv5&''),0) as onhand) q '
   || 'where q.total > q.onhand', 1),
  ('select ''物料 &matcode& 单价 '' || printf(''%g'', &price&) || '' 低于成本价 '' || printf(''%g'', m.price) as infomessage '
   || 'from imatgeneral m where m.matcode=''&matcode&'' and &price& < m.price', 0))
INSERT INTO _sysdata_range_check (formid, actived, datatable, updatesql, stoped)
SELECT f.formid, 1, 'vimatdoc_line', c.updatesql, c.stoped FROM f, c
 WHERE f.formid = 2003 OR c.stoped = 1;

------------------------------------------------------------------------------------------
-- Periods: closed before December, December open.
------------------------------------------------------------------------------------------

UPDATE gperiod SET state = '已结账' WHERE periodid < '2026-12';

------------------------------------------------------------------------------------------
-- Documents
------------------------------------------------------------------------------------------

INSERT INTO imatdoc_h (rowid, DocCode, FormID, DocType, DocDate, PeriodID, refcode, stcode, stname, cltCode, cltName, vndcode, vndname, empcode, empname, HDtext, linkcode, sumdigit, summoney, DocStatus, EnterName, EnterDate, modifyname, modifydate, PostName, PostDate, ct) VALUES
  ('300098', 'QR00000001', 2005, '期初入库', '2026-10-01', '2026-10', NULL, '01', '总仓', NULL, NULL, NULL, NULL, 'E011', '徐刚', '期初库存', NULL, 984, 28200, 100, '系统管理员', '2026-10-01 09:00:00', '系统管理员', '2026-10-01 09:00:00', '系统管理员', '2026-10-01 16:30:00', 3),
  ('300099', 'QR00000002', 2005, '期初入库', '2026-10-01', '2026-10', NULL, '02', '钢材堆场', NULL, NULL, NULL, NULL, 'E009', '周涛', '期初库存', NULL, 208, 655280, 100, '系统管理员', '2026-10-01 09:00:00', '系统管理员', '2026-10-01 09:00:00', '系统管理员', '2026-10-01 16:30:00', 3),
  ('300100', 'QR00000003', 2005, '期初入库', '2026-10-01', '2026-10', NULL, '03', '管材仓', NULL, NULL, NULL, NULL, 'E009', '周涛', '期初库存', NULL, 1400, 16600, 100, '系统管理员', '2026-10-01 09:00:00', '系统管理员', '2026-10-01 09:00:00', '系统管理员', '2026-10-01 16:30:00', 3),
  ('300101', 'QR00000004', 2005, '期初入库', '2026-10-01', '2026-10', NULL, '04', '五金仓', NULL, NULL, NULL, NULL, 'E009', '周涛', '期初库存', NULL, 1460, 72578, 100, '系统管理员', '2026-10-01 09:00:00', '系统管理员', '2026-10-01 09:00:00', '系统管理员', '2026-10-01 16:30:00', 3),
  ('300102', 'CK00000001', 2003, '销售出库', '2026-10-08', '2026-10', NULL, '04', '五金仓', 'C0006', '余杭区老张五金店', NULL, NULL, 'E010', '吴芳', NULL, 'SO00000001', 330, 14393, 100, '系统管理员', '2026-10-08 09:00:00', '系统管理员', '2026-10-08 09:00:00', '系统管理员', '2026-10-08 16:30:00', 3),
  ('300103', 'CK00000002', 2003, '销售出库', '2026-10-11', '2026-10', NULL, '04', '五金仓', 'C0005', '绍兴华安建筑安装有限公司', NULL, NULL, 'E009', '周涛', NULL, 'SO00000002', 125, 2492.5, 100, '系统管理员', '2026-10-11 09:00:00', '系统管理员', '2026-10-11 09:00:00', '系统管理员', '2026-10-11 16:30:00', 3),
  ('300104', 'QC00000001', 2006, '领用', '2026-10-14', '2026-10', NULL, '01', '总仓', NULL, NULL, NULL, NULL, 'E011', '徐刚', '工地领用', NULL, 40, 900, 100, '系统管理员', '2026-10-14 09:00:00', '系统管理员', '2026-10-14 09:00:00', '系统管理员', '2026-10-14 16:30:00', 3),
  ('300105', 'RK00000001', 2002, '采购入库', '2026-10-17', '2026-10', NULL, '01', '总仓', NULL, NULL, 'V015', '合肥安泰劳保用品有限公司', 'E010', '吴芳', NULL, 'PO00000001', 120, 1514.4, 100, '系统管理员', '2026-10-17 09:00:00', '系统管理员', '2026-10-17 09:00:00', '系统管理员', '2026-10-17 16:30:00', 3),
  ('300106', 'QC00000002', 2006, '领用', '2026-10-20', '2026-10', NULL, '01', '总仓', NULL, NULL, NULL, NULL, 'E010', '吴芳', '工地领用', NULL, 36, 810, 100, '系统管理员', '2026-10-20 09:00:00', '系统管理员', '2026-10-20 09:00:00', '系统管理员', '2026-10-20 16:30:00', 3),
  ('300107', 'RK00000002', 2002, '采购入库', '2026-10-23', '2026-10', NULL, '04', '五金仓', NULL, NULL, 'V010', '嘉兴标准件有限公司', 'E009', '周涛', NULL, 'PO00000002', 80, 25.6, 100, '系统管理员', '2026-10-23 09:00:00', '系统管理员', '2026-10-23 09:00:00', '系统管理员', '2026-10-23 16:30:00', 3),
  ('300108', 'RK00000003', 2002, '采购入库', '2026-10-26', '2026-10', NULL, '01', '总仓', NULL, NULL, 'V014', '湖州德林木业有限公司', 'E011', '徐刚', NULL, 'PO00000003', 120, 3116.4, 100, '系统管理员', '2026-10-26 09:00:00', '系统管理员', '2026-10-26 09:00:00', '系统管理员', '2026-10-26 16:30:00', 3),
  ('300109', 'RK00000004', 2002, '采购入库', '2026-10-29', '2026-10', NULL, '04', '五金仓', NULL, NULL, 'V012', '杭州西子涂料有限公司', 'E011', '徐刚', NULL, 'PO00000004', 100, 9604, 100, '系统管理员', '2026-10-29 09:00:00', '系统管理员', '2026-10-29 09:00:00', '系统管理员', '2026-10-29 16:30:00', 3),
  ('300110', 'CK00000003', 2003, '销售出库', '2026-11-02', '2026-11', NULL, '03', '管材仓', 'C0004', '宁波恒泰建设集团有限公司', NULL, NULL, 'E009', '周涛', NULL, 'SO00000003', 600, 8620, 100, '系统管理员', '2026-11-02 09:00:00', '系统管理员', '2026-11-02 09:00:00', '系统管理员', '2026-11-02 16:30:00', 3),
  ('300111', 'QC00000003', 2006, '领用', '2026-11-05', '2026-11', NULL, '01', '总仓', NULL, NULL, NULL, NULL, 'E011', '徐刚', '工地领用', NULL, 52, 650, 100, '系统管理员', '2026-11-05 09:00:00', '系统管理员', '2026-11-05 09:00:00', '系统管理员', '2026-11-05 16:30:00', 3),
  ('300112', 'CK00000004', 2003, '销售出库', '2026-11-08', '2026-11', NULL, '03', '管材仓', 'C0001', '杭州宏远建筑工程有限公司', NULL, NULL, 'E011', '徐刚', NULL, 'SO00000004', 300, 4899, 100, '系统管理员', '2026-11-08 09:00:00', '系统管理员', '2026-11-08 09:00:00', '系统管理员', '2026-11-08 16:30:00', 3),
  ('300113', 'CK00000005', 2003, '销售出库', '2026-11-11', '2026-11', NULL, '02', '钢材堆场', 'C0005', '绍兴华安建筑安装有限公司', NULL, NULL, 'E009', '周涛', NULL, 'SO00000005', 32, 115386, 100, '系统管理员', '2026-11-11 09:00:00', '系统管理员', '2026-11-11 09:00:00', '系统管理员', '2026-11-11 16:30:00', 3),
  ('300114', 'CK00000006', 2003, '销售出库', '2026-11-14', '2026-11', NULL, '02', '钢材堆场', 'C0006', '余杭区老张五金店', NULL, NULL, 'E009', '周涛', NULL, 'SO00000006', 17, 18889.9, 100, '系统管理员', '2026-11-14 09:00:00', '系统管理员', '2026-11-14 09:00:00', '系统管理员', '2026-11-14 16:30:00', 3),
  ('300115', 'CK00000007', 2003, '销售出库', '2026-11-17', '2026-11', NULL, '03', '管材仓', 'C0001', '杭州宏远建筑工程有限公司', NULL, NULL, 'E011', '徐刚', NULL, 'SO00000007', 250, 2849.5, 100, '系统管理员', '2026-11-17 09:00:00', '系统管理员', '2026-11-17 09:00:00', '系统管理员', '2026-11-17 16:30:00', 3),
  ('300116', 'CK00000008', 2003, '销售出库', '2026-11-20', '2026-11', NULL, '01', '总仓', 'C0002', '浙江鑫达装饰工程有限公司', NULL, NULL, 'E011', '徐刚', NULL, 'SO00000008', 175, 7166.9, 100, '系统管理员', '2026-11-20 09:00:00', '系统管理员', '2026-11-20 09:00:00', '系统管理员', '2026-11-20 16:30:00', 3),
  ('300117', 'CK00000009', 2003, '销售出库', '2026-11-23', '2026-11', NULL, '02', '钢材堆场', 'C0004', '宁波恒泰建设集团有限公司', NULL, NULL, 'E009', '周涛', NULL, 'SO00000009', 32, 123026, 100, '系统管理员', '2026-11-23 09:00:00', '系统管理员', '2026-11-23 09:00:00', '系统管理员', '2026-11-23 16:30:00', 3),
  ('300118', 'QC00000004', 2006, '领用', '2026-11-26', '2026-11', NULL, '01', '总仓', NULL, NULL, NULL, NULL, 'E011', '徐刚', '工地领用', NULL, 27, 607.5, 100, '系统管理员', '2026-11-26 09:00:00', '系统管理员', '2026-11-26 09:00:00', '系统管理员', '2026-11-26 16:30:00', 3),
  ('300119', 'QC00000005', 2006, '领用', '2026-12-01', '2026-12', NULL, '04', '五金仓', NULL, NULL, NULL, NULL, 'E010', '吴芳', '工地领用', NULL, 2, 5, 100, '系统管理员', '2026-12-01 09:00:00', '系统管理员', '2026-12-01 09:00:00', '系统管理员', '2026-12-01 16:30:00', 3),
  ('300120', 'CK00000010', 2003, '销售出库', '2026-12-03', '2026-12', NULL, '03', '管材仓', 'C0001', '杭州宏远建筑工程有限公司', NULL, NULL, 'E009', '周涛', NULL, 'SO00000010', 125, 1424.75, 100, '系统管理员', '2026-12-03 09:00:00', '系统管理员', '2026-12-03 09:00:00', '系统管理员', '2026-12-03 16:30:00', 3),
  ('300121', 'QC00000006', 2006, '领用', '2026-12-05', '2026-12', NULL, '04', '五金仓', NULL, NULL, NULL, NULL, 'E009', '周涛', '工地领用', NULL, 10, 185, 100, '系统管理员', '2026-12-05 09:00:00', '系统管理员', '2026-12-05 09:00:00', '系统管理员', '2026-12-05 16:30:00', 3),
  ('300122', 'RK00000005', 2002, '采购入库', '2026-12-07', '2026-12', NULL, '01', '总仓', NULL, NULL, 'V014', '湖州德林木业有限公司', 'E011', '徐刚', NULL, 'PO00000005', 120, 3180, 100, '系统管理员', '2026-12-07 09:00:00', '系统管理员', '2026-12-07 09:00:00', '系统管理员', '2026-12-07 16:30:00', 3),
  ('300123', 'QC00000007', 2006, '领用', '2026-12-09', '2026-12', NULL, '04', '五金仓', NULL, NULL, NULL, NULL, 'E009', '周涛', '工地领用', NULL, 2, 5, 0, '系统管理员', '2026-12-09 09:00:00', '系统管理员', '2026-12-09 09:00:00', NULL, NULL, 2),
  ('300124', 'RK00000006', 2002, '采购入库', '2026-12-11', '2026-12', NULL, '02', '钢材堆场', NULL, NULL, 'V007', '富阳新桐砂石经营部', 'E009', '周涛', NULL, 'PO00000006', 5, 595.9, 0, '系统管理员', '2026-12-11 09:00:00', '系统管理员', '2026-12-11 09:00:00', NULL, NULL, 2),
  ('300125', 'CK00000011', 2003, '销售出库', '2026-12-11', '2026-12', NULL, '02', '钢材堆场', 'C0006', '余杭区老张五金店', NULL, NULL, 'E011', '徐刚', '老客户让利', NULL, 2, 6600, 0, '系统管理员', '2026-12-11 09:00:00', '系统管理员', '2026-12-11 09:00:00', NULL, NULL, 2),
  ('300126', 'CK00000012', 2003, '销售出库', '2026-12-12', '2026-12', NULL, '02', '钢材堆场', 'C0004', '宁波恒泰建设集团有限公司', NULL, NULL, 'E011', '徐刚', '整批发货', NULL, 57, 197266, 0, '系统管理员', '2026-12-12 09:00:00', '系统管理员', '2026-12-12 09:00:00', NULL, NULL, 2);

INSERT INTO imatdoc_d (rowid, DocCode, DocItem, MatCode, MatName, model, UOM, Digit, price, totalmoney) VALUES
  ('300001', 'QR00000001', 1, '0301001', '普通硅酸盐水泥', 'P.O42.5 袋装50kg', '袋', 400, 22.5, 9000),
  ('300002', 'QR00000001', 2, '0301002', '普通硅酸盐水泥', 'P.O42.5 散装', '吨', 24, 415, 9960),
  ('300003', 'QR00000001', 3, '0701001', '纸面石膏板', '1200×2400×9.5mm', '张', 160, 26.5, 4240),
  ('300004', 'QR00000001', 4, '0801001', '安全帽', 'ABS V型 红色', '顶', 400, 12.5, 5000),
  ('300005', 'QR00000002', 1, '0101002', '螺纹钢', 'HRB400E Φ12', '吨', 20, 3420, 68400),
  ('300006', 'QR00000002', 2, '0101004', '螺纹钢', 'HRB400E Φ16', '吨', 24, 3360, 80640),
  ('300007', 'QR00000002', 3, '0101006', '螺纹钢', 'HRB400E Φ20', '吨', 10, 3360, 33600),
  ('300008', 'QR00000002', 4, '0102004', '圆钢', 'Q235 Φ12', '吨', 24, 3650, 87600),
  ('300009', 'QR00000002', 5, '0103007', '槽钢', 'Q235 5#', '吨', 30, 3800, 114000),
  ('300010', 'QR00000002', 6, '0103021', 'H型钢', 'Q235B HW100×100', '吨', 30, 3850, 115500),
  ('300011', 'QR00000002', 7, '0104003', '热轧钢板', 'Q235B 5mm', '吨', 40, 3800, 152000),
  ('300012', 'QR00000002', 8, '0302001', '黄砂', '中砂', '吨', 30, 118, 3540),
  ('300013', 'QR00000003', 1, '0201001', '镀锌钢管', 'DN15', '米', 600, 8.6, 5160),
  ('300014', 'QR00000003', 2, '0201005', '镀锌钢管', 'DN40', '米', 400, 25.4, 10160),
  ('300015', 'QR00000003', 3, '0202001', 'PPR冷水管', 'S5 dn20×2.0', '米', 400, 3.2, 1280),
  ('300016', 'QR00000004', 1, '0204001', '铜球阀', 'PN16 DN15', '个', 400, 18.5, 7400),
  ('300017', 'QR00000004', 2, '0401001', '六角螺栓', '8.8级 镀锌 M8×30', '套', 400, 0.32, 128),
  ('300018', 'QR00000004', 3, '0403010', '冲击钻头', '四坑 Φ6', '支', 100, 2.5, 250),
  ('300019', 'QR00000004', 4, '0501001', '铜芯聚氯乙烯绝缘电线', 'BV 100米/卷 1.5mm²', '卷', 160, 160, 25600),
  ('300020', 'QR00000004', 5, '0601001', '内墙乳胶漆', '白色 5L', '桶', 400, 98, 39200),
  ('300024', 'CK00000001', 1, '0601001', '内墙乳胶漆', '白色 5L', '桶', 80, 117.6, 9408),
  ('300025', 'CK00000001', 2, '0403010', '冲击钻头', '四坑 Φ6', '支', 50, 3.5, 175),
  ('300026', 'CK00000001', 3, '0204001', '铜球阀', 'PN16 DN15', '个', 200, 24.05, 4810),
  ('300029', 'CK00000002', 1, '0204001', '铜球阀', 'PN16 DN15', '个', 100, 24.05, 2405),
  ('300030', 'CK00000002', 2, '0403010', '冲击钻头', '四坑 Φ6', '支', 25, 3.5, 87.5),
  ('300031', 'QC00000001', 1, '0301001', '普通硅酸盐水泥', 'P.O42.5 袋装50kg', '袋', 40, 22.5, 900),
  ('300033', 'RK00000001', 1, '0801001', '安全帽', 'ABS V型 红色', '顶', 120, 12.62, 1514.4),
  ('300034', 'QC00000002', 1, '0301001', '普通硅酸盐水泥', 'P.O42.5 袋装50kg', '袋', 36, 22.5, 810),
  ('300036', 'RK00000002', 1, '0401001', '六角螺栓', '8.8级 镀锌 M8×30', '套', 80, 0.32, 25.6),
  ('300038', 'RK00000003', 1, '0701001', '纸面石膏板', '1200×2400×9.5mm', '张', 120, 25.97, 3116.4),
  ('300040', 'RK00000004', 1, '0601001', '内墙乳胶漆', '白色 5L', '桶', 100, 96.04, 9604),
  ('300044', 'CK00000003', 1, '0202001', 'PPR冷水管', 'S5 dn20×2.0', '米', 200, 4, 800),
  ('300045', 'CK00000003', 2, '0201001', '镀锌钢管', 'DN15', '米', 200, 9.89, 1978),
  ('300046', 'CK00000003', 3, '0201005', '镀锌钢管', 'DN40', '米', 200, 29.21, 5842),
  ('300047', 'QC00000003', 1, '0801001', '安全帽', 'ABS V型 红色', '顶', 52, 12.5, 650),
  ('300050', 'CK00000004', 1, '0201001', '镀锌钢管', 'DN15', '米', 200, 9.89, 1978),
  ('300051', 'CK00000004', 2, '0201005', '镀锌钢管', 'DN40', '米', 100, 29.21, 2921),
  ('300055', 'CK00000005', 1, '0101004', '螺纹钢', 'HRB400E Φ16', '吨', 10, 3460.8, 34608),
  ('300056', 'CK00000005', 2, '0101002', '螺纹钢', 'HRB400E Φ12', '吨', 10, 3522.6, 35226),
  ('300057', 'CK00000005', 3, '0102004', '圆钢', 'Q235 Φ12', '吨', 12, 3796, 45552),
  ('300060', 'CK00000006', 1, '0101006', '螺纹钢', 'HRB400E Φ20', '吨', 5, 3460.8, 17304),
  ('300061', 'CK00000006', 2, '0302001', '黄砂', '中砂', '吨', 12, 132.16, 1585.92),
  ('300065', 'CK00000007', 1, '0202001', 'PPR冷水管', 'S5 dn20×2.0', '米', 100, 4, 400),
  ('300066', 'CK00000007', 2, '0201001', '镀锌钢管', 'DN15', '米', 100, 9.89, 989),
  ('300067', 'CK00000007', 3, '0201005', '镀锌钢管', 'DN40', '米', 50, 29.21, 1460.5),
  ('300071', 'CK00000008', 1, '0301001', '普通硅酸盐水泥', 'P.O42.5 袋装50kg', '袋', 50, 24.3, 1215),
  ('300072', 'CK00000008', 2, '0301002', '普通硅酸盐水泥', 'P.O42.5 散装', '吨', 5, 439.9, 2199.5),
  ('300073', 'CK00000008', 3, '0701001', '纸面石膏板', '1200×2400×9.5mm', '张', 120, 31.27, 3752.4),
  ('300077', 'CK00000009', 1, '0101004', '螺纹钢', 'HRB400E Φ16', '吨', 7, 3460.8, 24225.6),
  ('300078', 'CK00000009', 2, '0103007', '槽钢', 'Q235 5#', '吨', 10, 3952, 39520),
  ('300079', 'CK00000009', 3, '0104003', '热轧钢板', 'Q235B 5mm', '吨', 15, 3952, 59280),
  ('300080', 'QC00000004', 1, '0301001', '普通硅酸盐水泥', 'P.O42.5 袋装50kg', '袋', 27, 22.5, 607.5),
  ('300081', 'QC00000005', 1, '0403010', '冲击钻头', '四坑 Φ6', '支', 2, 2.5, 5),
  ('300085', 'CK00000010', 1, '0201005', '镀锌钢管', 'DN40', '米', 25, 29.21, 730.25),
  ('300086', 'CK00000010', 2, '0202001', 'PPR冷水管', 'S5 dn20×2.0', '米', 50, 4, 200),
  ('300087', 'CK00000010', 3, '0201001', '镀锌钢管', 'DN15', '米', 50, 9.89, 494.5),
  ('300088', 'QC00000006', 1, '0204001', '铜球阀', 'PN16 DN15', '个', 10, 18.5, 185),
  ('300090', 'RK00000005', 1, '0701001', '纸面石膏板', '1200×2400×9.5mm', '张', 120, 26.5, 3180),
  ('300091', 'QC00000007', 1, '0403010', '冲击钻头', '四坑 Φ6', '支', 2, 2.5, 5),
  ('300093', 'RK00000006', 1, '0302001', '黄砂', '中砂', '吨', 5, 119.18, 595.9),
  ('300096', 'CK00000011', 1, '0101004', '螺纹钢', 'HRB400E Φ16', '吨', 2, 3300, 6600),
  ('300097', 'CK00000012', 1, '0101004', '螺纹钢', 'HRB400E Φ16', '吨', 57, 3460.8, 197266);

INSERT INTO iorder_h (rowid, DocCode, FormID, DocDate, PeriodID, stcode, stname, cltCode, cltName, vndcode, vndname, empcode, empname, sumdigit, summoney, DocStatus, EnterName, EnterDate, modifyname, modifydate, PostName, PostDate, ct) VALUES
  ('300127', 'SO00000001', 3002, '2026-10-08', '2026-10', '04', '五金仓', 'C0006', '余杭区老张五金店', NULL, NULL, 'E006', '杨磊', 330, 14393, 100, '系统管理员', '2026-10-08 08:30:00', '系统管理员', '2026-10-08 08:30:00', '系统管理员', '2026-10-08 10:00:00', 3),
  ('300128', 'SO00000002', 3002, '2026-10-11', '2026-10', '04', '五金仓', 'C0005', '绍兴华安建筑安装有限公司', NULL, NULL, 'E003', '张伟', 125, 2492.5, 100, '系统管理员', '2026-10-11 08:30:00', '系统管理员', '2026-10-11 08:30:00', '系统管理员', '2026-10-11 10:00:00', 3),
  ('300129', 'PO00000001', 3001, '2026-10-17', '2026-10', '01', '总仓', NULL, NULL, 'V015', '合肥安泰劳保用品有限公司', 'E007', '赵敏', 120, 1514.4, 100, '系统管理员', '2026-10-17 08:30:00', '系统管理员', '2026-10-17 08:30:00', '系统管理员', '2026-10-17 10:00:00', 3),
  ('300130', 'PO00000002', 3001, '2026-10-23', '2026-10', '04', '五金仓', NULL, NULL, 'V010', '嘉兴标准件有限公司', 'E007', '赵敏', 80, 25.6, 100, '系统管理员', '2026-10-23 08:30:00', '系统管理员', '2026-10-23 08:30:00', '系统管理员', '2026-10-23 10:00:00', 3),
  ('300131', 'PO00000003', 3001, '2026-10-26', '2026-10', '01', '总仓', NULL, NULL, 'V014', '湖州德林木业有限公司', 'E008', '黄志强', 120, 3116.4, 100, '系统管理员', '2026-10-26 08:30:00', '系统管理员', '2026-10-26 08:30:00', '系统管理员', '2026-10-26 10:00:00', 3),
  ('300132', 'PO00000004', 3001, '2026-10-29', '2026-10', '04', '五金仓', NULL, NULL, 'V012', '杭州西子涂料有限公司', 'E008', '黄志强', 100, 9604, 100, '系统管理员', '2026-10-29 08:30:00', '系统管理员', '2026-10-29 08:30:00', '系统管理员', '2026-10-29 10:00:00', 3),
  ('300133', 'SO00000003', 3002, '2026-11-02', '2026-11', '03', '管材仓', 'C0004', '宁波恒泰建设集团有限公司', NULL, NULL, 'E006', '杨磊', 600, 8620, 100, '系统管理员', '2026-11-02 08:30:00', '系统管理员', '2026-11-02 08:30:00', '系统管理员', '2026-11-02 10:00:00', 3),
  ('300134', 'SO00000004', 3002, '2026-11-08', '2026-11', '03', '管材仓', 'C0001', '杭州宏远建筑工程有限公司', NULL, NULL, 'E005', '陈静', 300, 4899, 100, '系统管理员', '2026-11-08 08:30:00', '系统管理员', '2026-11-08 08:30:00', '系统管理员', '2026-11-08 10:00:00', 3),
  ('300135', 'SO00000005', 3002, '2026-11-11', '2026-11', '02', '钢材堆场', 'C0005', '绍兴华安建筑安装有限公司', NULL, NULL, 'E004', '刘洋', 32, 115386, 100, '系统管理员', '2026-11-11 08:30:00', '系统管理员', '2026-11-11 08:30:00', '系统管理员', '2026-11-11 10:00:00', 3),
  ('300136', 'SO00000006', 3002, '2026-11-14', '2026-11', '02', '钢材堆场', 'C0006', '余杭区老张五金店', NULL, NULL, 'E006', '杨磊', 17, 18889.9, 100, '系统管理员', '2026-11-14 08:30:00', '系统管理员', '2026-11-14 08:30:00', '系统管理员', '2026-11-14 10:00:00', 3),
  ('300137', 'SO00000007', 3002, '2026-11-17', '2026-11', '03', '管材仓', 'C0001', '杭州宏远建筑工程有限公司', NULL, NULL, 'E005', '陈静', 250, 2849.5, 100, '系统管理员', '2026-11-17 08:30:00', '系统管理员', '2026-11-17 08:30:00', '系统管理员', '2026-11-17 10:00:00', 3),
  ('300138', 'SO00000008', 3002, '2026-11-20', '2026-11', '01', '总仓', 'C0002', '浙江鑫达装饰工程有限公司', NULL, NULL, 'E004', '刘洋', 175, 7166.9, 100, '系统管理员', '2026-11-20 08:30:00', '系统管理员', '2026-11-20 08:30:00', '系统管理员', '2026-11-20 10:00:00', 3),
  ('300139', 'SO00000009', 3002, '2026-11-23', '2026-11', '02', '钢材堆场', 'C0004', '宁波恒泰建设集团有限公司', NULL, NULL, 'E004', '刘洋', 32, 123026, 100, '系统管理员', '2026-11-23 08:30:00', '系统管理员', '2026-11-23 08:30:00', '系统管理员', '2026-11-23 10:00:00', 3),
  ('300140', 'SO00000010', 3002, '2026-12-03', '2026-12', '03', '管材仓', 'C0001', '杭州宏远建筑工程有限公司', NULL, NULL, 'E005', '陈静', 125, 1424.75, 100, '系统管理员', '2026-12-03 08:30:00', '系统管理员', '2026-12-03 08:30:00', '系统管理员', '2026-12-03 10:00:00', 3),
  ('300141', 'PO00000005', 3001, '2026-12-07', '2026-12', '01', '总仓', NULL, NULL, 'V014', '湖州德林木业有限公司', 'E007', '赵敏', 120, 3180, 100, '系统管理员', '2026-12-07 08:30:00', '系统管理员', '2026-12-07 08:30:00', '系统管理员', '2026-12-07 10:00:00', 3),
  ('300142', 'PO00000006', 3001, '2026-12-11', '2026-12', '02', '钢材堆场', NULL, NULL, 'V007', '富阳新桐砂石经营部', 'E007', '赵敏', 5, 595.9, 100, '系统管理员', '2026-12-11 08:30:00', '系统管理员', '2026-12-11 08:30:00', '系统管理员', '2026-12-11 10:00:00', 3),
  ('300143', 'PO00000007', 3001, '2026-12-10', '2026-12', '02', '钢材堆场', NULL, NULL, 'V001', '华东钢铁贸易有限公司', 'E007', '赵敏', 30, 100500, 0, '系统管理员', '2026-12-10 08:30:00', '系统管理员', '2026-12-10 08:30:00', NULL, NULL, 2),
  ('300144', 'SO00000011', 3002, '2026-12-11', '2026-12', '02', '钢材堆场', 'C0001', '杭州宏远建筑工程有限公司', NULL, NULL, 'E003', '张伟', 10, 34608, 0, '系统管理员', '2026-12-11 08:30:00', '系统管理员', '2026-12-11 08:30:00', NULL, NULL, 2);

INSERT INTO iorder_d (rowid, DocCode, DocItem, MatCode, MatName, model, UOM, Digit, price, totalmoney) VALUES
  ('300021', 'SO00000001', 1, '0601001', '内墙乳胶漆', '白色 5L', '桶', 80, 117.6, 9408),
  ('300022', 'SO00000001', 2, '0403010', '冲击钻头', '四坑 Φ6', '支', 50, 3.5, 175),
  ('300023', 'SO00000001', 3, '0204001', '铜球阀', 'PN16 DN15', '个', 200, 24.05, 4810),
  ('300027', 'SO00000002', 1, '0204001', '铜球阀', 'PN16 DN15', '个', 100, 24.05, 2405),
  ('300028', 'SO00000002', 2, '0403010', '冲击钻头', '四坑 Φ6', '支', 25, 3.5, 87.5),
  ('300032', 'PO00000001', 1, '0801001', '安全帽', 'ABS V型 红色', '顶', 120, 12.62, 1514.4),
  ('300035', 'PO00000002', 1, '0401001', '六角螺栓', '8.8级 镀锌 M8×30', '套', 80, 0.32, 25.6),
  ('300037', 'PO00000003', 1, '0701001', '纸面石膏板', '1200×2400×9.5mm', '张', 120, 25.97, 3116.4),
  ('300039', 'PO00000004', 1, '0601001', '内墙乳胶漆', '白色 5L', '桶', 100, 96.04, 9604),
  ('300041', 'SO00000003', 1, '0202001', 'PPR冷水管', 'S5 dn20×2.0', '米', 200, 4, 800),
  ('300042', 'SO00000003', 2, '0201001', '镀锌钢管', 'DN15', '米', 200, 9.89, 1978),
  ('300043', 'SO00000003', 3, '0201005', '镀锌钢管', 'DN40', '米', 200, 29.21, 5842),
  ('300048', 'SO00000004', 1, '0201001', '镀锌钢管', 'DN15', '米', 200, 9.89, 1978),
  ('300049', 'SO00000004', 2, '0201005', '镀锌钢管', 'DN40', '米', 100, 29.21, 2921),
  ('300052', 'SO00000005', 1, '0101004', '螺纹钢', 'HRB400E Φ16', '吨', 10, 3460.8, 34608),
  ('300053', 'SO00000005', 2, '0101002', '螺纹钢', 'HRB400E Φ12', '吨', 10, 3522.6, 35226),
  ('300054', 'SO00000005', 3, '0102004', '圆钢', 'Q235 Φ12', '吨', 12, 3796, 45552),
  ('300058', 'SO00000006', 1, '0101006', '螺纹钢', 'HRB400E Φ20', '吨', 5, 3460.8, 17304),
  ('300059', 'SO00000006', 2, '0302001', '黄砂', '中砂', '吨', 12, 132.16, 1585.92),
  ('300062', 'SO00000007', 1, '0202001', 'PPR冷水管', 'S5 dn20×2.0', '米', 100, 4, 400),
  ('300063', 'SO00000007', 2, '0201001', '镀锌钢管', 'DN15', '米', 100, 9.89, 989),
  ('300064', 'SO00000007', 3, '0201005', '镀锌钢管', 'DN40', '米', 50, 29.21, 1460.5),
  ('300068', 'SO00000008', 1, '0301001', '普通硅酸盐水泥', 'P.O42.5 袋装50kg', '袋', 50, 24.3, 1215),
  ('300069', 'SO00000008', 2, '0301002', '普通硅酸盐水泥', 'P.O42.5 散装', '吨', 5, 439.9, 2199.5),
  ('300070', 'SO00000008', 3, '0701001', '纸面石膏板', '1200×2400×9.5mm', '张', 120, 31.27, 3752.4),
  ('300074', 'SO00000009', 1, '0101004', '螺纹钢', 'HRB400E Φ16', '吨', 7, 3460.8, 24225.6),
  ('300075', 'SO00000009', 2, '0103007', '槽钢', 'Q235 5#', '吨', 10, 3952, 39520),
  ('300076', 'SO00000009', 3, '0104003', '热轧钢板', 'Q235B 5mm', '吨', 15, 3952, 59280),
  ('300082', 'SO00000010', 1, '0201005', '镀锌钢管', 'DN40', '米', 25, 29.21, 730.25),
  ('300083', 'SO00000010', 2, '0202001', 'PPR冷水管', 'S5 dn20×2.0', '米', 50, 4, 200),
  ('300084', 'SO00000010', 3, '0201001', '镀锌钢管', 'DN15', '米', 50, 9.89, 494.5),
  ('300089', 'PO00000005', 1, '0701001', '纸面石膏板', '1200×2400×9.5mm', '张', 120, 26.5, 3180),
  ('300092', 'PO00000006', 1, '0302001', '黄砂', '中砂', '吨', 5, 119.18, 595.9),
  ('300094', 'PO00000007', 1, '0101004', '螺纹钢', 'HRB400E Φ16', '吨', 30, 3350, 100500),
  ('300095', 'SO00000011', 1, '0101004', '螺纹钢', 'HRB400E Φ16', '吨', 10, 3460.8, 34608);

-- counters: the next codes follow the demo's
UPDATE gdoctype SET curcode = 6 WHERE formid = 2002;
UPDATE gdoctype SET curcode = 12 WHERE formid = 2003;
UPDATE gdoctype SET curcode = 4 WHERE formid = 2005;
UPDATE gdoctype SET curcode = 7 WHERE formid = 2006;
UPDATE gdoctype SET curcode = 7 WHERE formid = 3001;
UPDATE gdoctype SET curcode = 11 WHERE formid = 3002;
UPDATE _sysParameters SET nodeid = max(nodeid, 300145) WHERE nodename = 'rowid';

-- Audit log: every document was created; the confirmed ones were confirmed the same day.
INSERT INTO log_imatdoc_h (formid, formname, doccode, docdate, docstatus, usercode, username, event, eventtime)
SELECT h.FormID, f.formname, h.DocCode, h.DocDate, 0, 'admin', h.EnterName, '创建', NULL
  FROM imatdoc_h h JOIN gform f ON f.formid = h.FormID
UNION ALL
SELECT h.FormID, f.formname, h.DocCode, h.DocDate, 0, 'admin', h.PostName, '确认', h.PostDate
  FROM imatdoc_h h JOIN gform f ON f.formid = h.FormID WHERE h.DocStatus = 100;
INSERT INTO log_iorder_h (formid, formname, doccode, docdate, docstatus, usercode, username, event, eventtime)
SELECT h.FormID, f.formname, h.DocCode, h.DocDate, 0, 'admin', h.EnterName, '创建', NULL
  FROM iorder_h h JOIN gform f ON f.formid = h.FormID
UNION ALL
SELECT h.FormID, f.formname, h.DocCode, h.DocDate, 0, 'admin', h.PostName, '确认', h.PostDate
  FROM iorder_h h JOIN gform f ON f.formid = h.FormID WHERE h.DocStatus = 100;

-- Stock as the posting left it: per period every store, material and variant moved so far,
-- opening with the previous period's closing stock.
WITH moves AS (
  SELECT l.periodid, l.stcode, l.matcode, l.cv1, l.cv2, l.cv3, l.cv4, l.cv5,
         sum(CASE WHEN l.formid IN (2002, 2005) THEN l.digit ELSE -l.digit END) AS qty
    FROM vimatdoc_line l JOIN imatdoc_h h ON h.DocCode = l.doccode
   WHERE h.DocStatus = 100
   GROUP BY 1, 2, 3, 4, 5, 6, 7, 8),
  keys AS (SELECT DISTINCT stcode, matcode, cv1, cv2, cv3, cv4, cv5 FROM moves),
  periods(periodid) AS (VALUES ('2026-10'), ('2026-11'), ('2026-12'))
INSERT INTO imatstbalance (periodid, stcode, matcode, cv1, cv2, cv3, cv4, cv5, prestock, stock)
SELECT p.periodid, k.stcode, k.matcode, k.cv1, k.cv2, k.cv3, k.cv4, k.cv5,
       coalesce((SELECT sum(m.qty) FROM moves m WHERE m.periodid < p.periodid AND m.stcode = k.stcode
                   AND m.matcode = k.matcode AND m.cv1 = k.cv1 AND m.cv2 = k.cv2 AND m.cv3 = k.cv3
                   AND m.cv4 = k.cv4 AND m.cv5 = k.cv5), 0),
       coalesce((SELECT sum(m.qty) FROM moves m WHERE m.periodid <= p.periodid AND m.stcode = k.stcode
                   AND m.matcode = k.matcode AND m.cv1 = k.cv1 AND m.cv2 = k.cv2 AND m.cv3 = k.cv3
                   AND m.cv4 = k.cv4 AND m.cv5 = k.cv5), 0)
  FROM keys k, periods p
 WHERE EXISTS (SELECT 1 FROM moves m WHERE m.periodid <= p.periodid AND m.stcode = k.stcode
                 AND m.matcode = k.matcode AND m.cv1 = k.cv1 AND m.cv2 = k.cv2 AND m.cv3 = k.cv3
                 AND m.cv4 = k.cv4 AND m.cv5 = k.cv5);
