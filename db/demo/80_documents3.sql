-- Demo business: a purchase order delivered in instalments (three levels) and the expense
-- note (header only), both under 采购管理.
--
--   document form               type   list form (type)   numbering   posting group
--   5001 分批交货采购订单       8      5015 (15)          CG          51
--        5002 交货计划 (its sub-lines: po3_s)
--   5016 费用单                 16     5017 (17)          FY          52
--
-- Confirming an order credits each vendor's open order commitment in fsubbalance (account
-- 2202, analysis "vnd"), one delivery line at a time (lines with a quantity only); confirming
-- an expense note debits its expense type (account 6601, analysis "fee"). After every save
-- the order's header shows its earliest delivery date and the expense note whether it needs a
-- manager's approval (above 5000). The order's checks block a delivery dated before the
-- order and warn about a zero price; the expense note's posting check (gform.checkdocpost,
-- a SELECT over the header row) blocks an amount that is not positive and warns above 5000.
-- The group codes are texts of digits ("51", "52"), compared as text.

CREATE TABLE po3_h (
  DocCode     varchar(20) COLLATE NOCASE NOT NULL PRIMARY KEY,
  FormID      INTEGER NOT NULL DEFAULT 0,
  DocDate     datetime,
  PeriodID    varchar(10) COLLATE NOCASE,
  companyid   varchar(10) COLLATE NOCASE,
  vndcode     varchar(20) COLLATE NOCASE,
  vndname     varchar(60) COLLATE NOCASE,
  firstdeliv  datetime,                      -- earliest delivery, kept by the after-save procedure
  HDtext      TEXT COLLATE NOCASE,
  sumdigit    REAL,
  summoney    REAL,
  DocStatus   INTEGER NOT NULL DEFAULT 0,
  EnterName   varchar(20) COLLATE NOCASE,
  EnterDate   datetime,
  modifyname  varchar(20) COLLATE NOCASE,
  modifydate  datetime,
  PostName    varchar(20) COLLATE NOCASE,
  PostDate    datetime,
  ct          INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE po3_d (
  rowid       varchar(20) COLLATE NOCASE NOT NULL PRIMARY KEY,
  DocCode     varchar(20) COLLATE NOCASE NOT NULL,
  DocItem     INTEGER,
  MatCode     varchar(20) COLLATE NOCASE,
  MatName     varchar(60) COLLATE NOCASE,
  model       varchar(60) COLLATE NOCASE,
  uom         varchar(10) COLLATE NOCASE,
  digit       REAL,                          -- the sum of its delivery lines
  price       REAL,
  totalmoney  REAL,
  memo        TEXT COLLATE NOCASE
);
CREATE INDEX po3_d_doc ON po3_d (DocCode);

CREATE TABLE po3_s (
  detailrowid varchar(20) COLLATE NOCASE NOT NULL PRIMARY KEY,
  rowid       varchar(20) COLLATE NOCASE NOT NULL,   -- the line it belongs to
  DocCode     varchar(20) COLLATE NOCASE NOT NULL,
  DocItem     INTEGER,
  delivdate   datetime,
  digit       REAL,
  memo        TEXT COLLATE NOCASE
);
CREATE INDEX po3_s_doc ON po3_s (DocCode);

CREATE TABLE log_po3_h (
  formid INTEGER, formname varchar(40), doccode varchar(20), docdate datetime, docstatus INTEGER,
  usercode varchar(20), username varchar(20), event varchar(10), eventtime datetime
);

-- One row per delivery line with what its posting needs.
CREATE VIEW vpo3_sline AS
SELECT s.detailrowid, s.DocCode AS doccode, s.delivdate, s.digit, d.MatCode AS matcode, d.price,
       round(s.digit * d.price, 2) AS amount, h.PeriodID AS periodid, h.vndcode, h.DocDate AS docdate
  FROM po3_s s JOIN po3_d d ON d.rowid = s.rowid JOIN po3_h h ON h.DocCode = s.DocCode;

CREATE TABLE fexpense_h (
  DocCode     varchar(20) COLLATE NOCASE NOT NULL PRIMARY KEY,
  FormID      INTEGER NOT NULL DEFAULT 0,
  DocDate     datetime,
  PeriodID    varchar(10) COLLATE NOCASE,
  empcode     varchar(20) COLLATE NOCASE,
  empname     varchar(20) COLLATE NOCASE,
  feetype     varchar(20) COLLATE NOCASE,
  amount      REAL,
  needapprove varchar(1) COLLATE NOCASE,   -- "1": above 5000, kept by the after-save procedure
  HDtext      TEXT COLLATE NOCASE,
  DocStatus   INTEGER NOT NULL DEFAULT 0,
  EnterName   varchar(20) COLLATE NOCASE,
  EnterDate   datetime,
  modifyname  varchar(20) COLLATE NOCASE,
  modifydate  datetime,
  PostName    varchar(20) COLLATE NOCASE,
  PostDate    datetime
);

CREATE TABLE log_fexpense_h (
  formid INTEGER, formname varchar(40), doccode varchar(20), docdate datetime, docstatus INTEGER,
  usercode varchar(20), username varchar(20), event varchar(10), eventtime datetime
);

------------------------------------------------------------------------------------------
-- Forms, numbering, menu
------------------------------------------------------------------------------------------

INSERT INTO gform (formid, formname, hdtable, dttable, index1, transgroupcode, predocstatus, postdocstatus,
                   dataformid, DealAfterDocSave, checkdocpost) VALUES
  (5001, '分批交货采购订单', 'po3_h', 'po3_d', NULL, '51', 0, 100, NULL, 'po3_after_save doccode', NULL),
  (5002, '交货计划', 'po3_s', NULL, NULL, NULL, 0, 100, NULL, NULL, NULL),
  (5015, '分批交货采购订单', 'po3_h', NULL, 'docdate;doccode', NULL, 0, 100, '5001', NULL, NULL),
  (5016, '费用单', 'fexpense_h', NULL, NULL, '52', 0, 100, NULL, 'fee_after_save doccode amount',
   'select 1 as errorflag, ''金额必须大于零'' as infomessage where &amount& <= 0 '
   || 'union all select 0, ''金额 '' || printf(''%.2f'', &amount&) || '' 超过5000元，需经理审批'' where &amount& > 5000'),
  (5017, '费用单', 'fexpense_h', NULL, 'docdate;doccode', NULL, 0, 100, '5016', NULL, NULL);

INSERT INTO gdoctype (formid, codeflag, curcode, codelength, periodtype) VALUES
  (5001, 'CG', 0, 10, '1'), (5016, 'FY', 0, 10, '1');

INSERT INTO _systablekey (tablename, keyfields) VALUES
  ('po3_h', 'doccode'), ('po3_d', 'rowid'), ('po3_s', 'detailrowid'), ('fexpense_h', 'doccode');

INSERT INTO _sysmasterdetail (formid, DetailSumFields, MasterSumFields, detailFormid, SUBDetailSumFields, SUBMasterSumFields)
VALUES (5001, 'digit;totalmoney', 'sumdigit;summoney', 5002, 'digit', 'digit');

INSERT INTO _sysdatefilter (formid, begindate, enddate, showallnopost) VALUES (5015, -90, 0, 1), (5017, -90, 0, 1);

INSERT INTO _sysmenu (menuid, menuname, formid, formtype, parentmenu, rowid, treecontrol, actived) VALUES
  ('5015', '分批交货采购订单', 5015, 15, '100002', '105015', '100002105015', 1),
  ('5017', '费用单', 5017, 17, '100002', '105017', '100002105017', 1);

------------------------------------------------------------------------------------------
-- Fields
------------------------------------------------------------------------------------------

-- The order's header, its lines, and (form 5002) the delivery lines of a line.
INSERT INTO gfield (formid, statisid, fieldid, fieldname, data_type, gridlength, displayformat, headflag, visible,
                    RowNo, ColNo, ControlType, readonly, keyinput, initValue, lengthnum) VALUES
  (5001, 1, 'doccode',    '单据号',     'varchar',  90,  NULL,         0, 1, 1, 1, 1, 1, 0, NULL, 1),
  (5001, 2, 'docdate',    '日期',       'datetime', 80,  'yyyy-mm-dd', 0, 1, 1, 2, 5, 0, 1, NULL, 1),
  (5001, 3, 'companyid',  '公司',       'varchar',  40,  NULL,         0, 1, 1, 3, 1, 1, 1, '01', 1),
  (5001, 4, 'firstdeliv', '最早交货',   'datetime', 80,  'yyyy-mm-dd', 0, 1, 1, 4, 1, 1, 0, NULL, 1),
  (5001, 5, 'vndcode',    '供应商',     'varchar',  60,  NULL,         0, 1, 2, 1, 3, 0, 1, NULL, 1),
  (5001, 6, 'vndname',    '供应商名称', 'varchar',  180, NULL,         0, 1, 2, 2, 1, 1, 0, NULL, 2),
  (5001, 7, 'sumdigit',   '数量合计',   'float',    70,  '#,##0.##',   0, 1, 3, 1, 1, 1, 0, NULL, 1),
  (5001, 8, 'summoney',   '金额合计',   'money',    90,  '#,##0.00',   0, 1, 3, 2, 1, 1, 0, NULL, 1),
  (5001, 9, 'hdtext',     '备注',       'varchar',  160, NULL,         0, 1, 4, 1, 7, 0, 0, NULL, 3.5),
  (5001, 10, 'docstatus', '状态',       'int',      40,  NULL,         0, 0, 0, 0, 1, 1, 0, NULL, 1);
INSERT INTO gfield (formid, statisid, fieldid, fieldname, data_type, gridlength, displayformat, headflag,
                    readonly, keyinput, calcuField, formula, sumfield, initValue) VALUES
  (5001, 101, 'docitem',    '序号',     'int',     40,  NULL,       1, 1, 0, 0, NULL, 0, NULL),
  (5001, 102, 'matcode',    '物料编码', 'varchar', 80,  NULL,       1, 0, 1, 0, NULL, 0, NULL),
  (5001, 103, 'matname',    '物料名称', 'varchar', 120, NULL,       1, 1, 0, 0, NULL, 0, NULL),
  (5001, 104, 'model',      '规格型号', 'varchar', 130, NULL,       1, 1, 0, 0, NULL, 0, NULL),
  (5001, 105, 'uom',        '单位',     'varchar', 40,  NULL,       1, 1, 0, 0, NULL, 0, NULL),
  (5001, 106, 'digit',      '数量',     'float',   70,  '#,##0.##', 1, 1, 0, 1, NULL, 1, '0'),
  (5001, 107, 'price',      '单价',     'money',   80,  '#,##0.00', 1, 0, 0, 1, NULL, 0, '0'),
  (5001, 108, 'totalmoney', '金额',     'money',   90,  '#,##0.00', 1, 1, 0, 1, 'round(&digit&*&price&,2)', 1, NULL),
  (5001, 109, 'memo',       '备注',     'varchar', 150, NULL,       1, 0, 0, 0, NULL, 0, NULL),
  (5002, 201, 'docitem',    '序号',     'int',     40,  NULL,       0, 1, 0, 0, NULL, 0, NULL),
  (5002, 202, 'delivdate',  '交货日期', 'datetime', 90, 'yyyy-mm-dd', 0, 0, 1, 0, NULL, 0, 'docdate'),
  (5002, 203, 'digit',      '交货数量', 'float',   80,  '#,##0.##', 0, 0, 0, 1, NULL, 1, '0'),
  (5002, 204, 'memo',       '说明',     'varchar', 200, NULL,       0, 0, 0, 0, NULL, 0, NULL);
UPDATE gfield SET visible = 1, showongrid = 1 WHERE formid = 5002;

UPDATE gfield SET ControlType = 3, FTFormType = 1, ft = '105', fK = 'vndcode;vndname',
       seekgroupid = 'vndcode;vndname', efilter = 'coalesce(stopflag,0)=0', emptyrefdata = 'vndname'
 WHERE formid = 5001 AND headflag = 0 AND fieldid = 'vndcode';
UPDATE gfield SET GridControlType = 3, FTFormType = 1, ft = '103', fK = 'matcode;matname;model;uom;price',
       seekgroupid = 'matcode;matname;model;uom;price', efilter = 'coalesce(stopflag,0)=0',
       emptyrefdata = 'matname;model;uom'
 WHERE formid = 5001 AND headflag = 1 AND fieldid = 'matcode';

-- The expense note fills its window with these.
INSERT INTO _sysdict (dictid, dictvalue) VALUES
  ('5016', '差旅费'), ('5016', '办公费'), ('5016', '业务招待费'), ('5016', '运输费'), ('5016', '通讯费');
INSERT INTO gfield (formid, statisid, fieldid, fieldname, data_type, gridlength, displayformat, headflag, visible,
                    RowNo, ColNo, ControlType, readonly, keyinput, initValue, lengthnum) VALUES
  (5016, 1, 'doccode',     '单据号',   'varchar',  90,  NULL,         0, 1, 1, 1, 1, 1, 0, NULL, 1),
  (5016, 2, 'docdate',     '日期',     'datetime', 80,  'yyyy-mm-dd', 0, 1, 1, 2, 5, 0, 1, NULL, 1),
  (5016, 3, 'empcode',     '报销人',   'varchar',  60,  NULL,         0, 1, 2, 1, 3, 0, 1, NULL, 1),
  (5016, 4, 'empname',     '姓名',     'varchar',  80,  NULL,         0, 1, 2, 2, 1, 1, 0, NULL, 1),
  (5016, 5, 'feetype',     '费用类别', 'varchar',  80,  NULL,         0, 1, 3, 1, 2, 0, 1, NULL, 1),
  (5016, 6, 'amount',      '金额',     'money',    90,  '#,##0.00',   0, 1, 3, 2, 1, 0, 1, '0', 1),
  (5016, 7, 'needapprove', '需审批',   'varchar',  40,  NULL,         0, 1, 3, 3, 6, 1, 0, NULL, 1),
  (5016, 8, 'hdtext',      '事由',     'varchar',  160, NULL,         0, 1, 4, 1, 7, 0, 0, NULL, 3.5),
  (5016, 9, 'docstatus',   '状态',     'int',      40,  NULL,         0, 0, 0, 0, 1, 1, 0, NULL, 1);
UPDATE gfield SET ft = '5016' WHERE formid = 5016 AND fieldid = 'feetype';
UPDATE gfield SET ControlType = 3, FTFormType = 1, ft = '107', fK = 'empcode;empname',
       seekgroupid = 'empcode;empname', efilter = 'coalesce(stopflag,0)=0', emptyrefdata = 'empname'
 WHERE formid = 5016 AND fieldid = 'empcode';

-- The lists: the header fields worth a column.
INSERT INTO gfield (formid, statisid, fieldid, fieldname, data_type, gridlength, displayformat,
                    headflag, showongrid, sumfield)
SELECT CASE formid WHEN 5001 THEN 5015 ELSE 5017 END, statisid, fieldid, fieldname, data_type, gridlength, displayformat, 0,
       CASE WHEN fieldid IN ('vndcode', 'empcode', 'companyid') THEN 0 ELSE 1 END,
       CASE WHEN fieldid IN ('sumdigit', 'summoney', 'amount') THEN 1 ELSE 0 END
  FROM gfield WHERE formid IN (5001, 5016) AND headflag = 0 AND fieldid NOT IN ('hdtext');

------------------------------------------------------------------------------------------
-- Posting, checks, after-save procedures
------------------------------------------------------------------------------------------

INSERT INTO _systransgroupdetail (transgroupcode, sortid, datatable, updatesql, filterstring) VALUES
  ('51', 1, 'vpo3_sline',
   'insert into fsubbalance (periodid,acctcode,cv,cvvalue) select ''&periodid&'',''2202'',''vnd'',''&vndcode&'' '
   || 'where not exists (select 1 from fsubbalance where periodid=''&periodid&'' and acctcode=''2202'' '
   || 'and cv=''vnd'' and cvvalue=''&vndcode&'')', 'digit > 0'),
  ('51', 2, 'vpo3_sline',
   'update fsubbalance set credit=credit+&amount&, balance=balance-&amount& where periodid=''&periodid&'' '
   || 'and acctcode=''2202'' and cv=''vnd'' and cvvalue=''&vndcode&''', 'digit > 0'),
  ('52', 1, 'fexpense_h',
   'insert into fsubbalance (periodid,acctcode,cv,cvvalue) select ''&periodid&'',''6601'',''fee'',''&feetype&'' '
   || 'where not exists (select 1 from fsubbalance where periodid=''&periodid&'' and acctcode=''6601'' '
   || 'and cv=''fee'' and cvvalue=''&feetype&'')', NULL),
  ('52', 2, 'fexpense_h',
   'update fsubbalance set debit=debit+&amount&, balance=balance+&amount& where periodid=''&periodid&'' '
   || 'and acctcode=''6601'' and cv=''fee'' and cvvalue=''&feetype&''', NULL);

INSERT INTO _sysdata_range_check (formid, actived, datatable, updatesql, stoped) VALUES
  (5001, 1, 'vpo3_sline',
   'select ''物料 &matcode& 的交货日期 '' || date(''&delivdate&'') || '' 早于订单日期'' as infomessage '
   || 'where date(''&delivdate&'') < date(''&docdate&'')', 1),
  (5001, 1, 'vpo3_sline', 'select ''物料 &matcode& 单价为零'' as infomessage where &price& = 0', 0);

INSERT INTO _sysprocedure (procname, body) VALUES
  ('po3_after_save', 'update po3_h set firstdeliv = (select min(delivdate) from po3_s where doccode = @code) '
                     || 'where doccode = @code'),
  ('fee_after_save', 'update fexpense_h set needapprove = case when @amount > 5000 then ''1'' else ''0'' end '
                     || 'where doccode = @code');
INSERT INTO _sysprocparam (procname, ordinal_position, parameter_name, data_type, character_maximum_length,
                           numeric_precision, numeric_scale) VALUES
  ('po3_after_save', 1, '@code', 'varchar', 20, NULL, NULL),
  ('fee_after_save', 1, '@code', 'varchar', 20, NULL, NULL),
  ('fee_after_save', 2, '@amount', 'money', NULL, 19, 4);

------------------------------------------------------------------------------------------
-- Documents of December: two confirmed orders and one in entry; two confirmed expense notes,
-- two in entry (one without an amount yet: its confirmation is blocked).
------------------------------------------------------------------------------------------

INSERT INTO po3_h (DocCode, FormID, DocDate, PeriodID, companyid, vndcode, vndname, HDtext, DocStatus,
                   EnterName, EnterDate, modifyname, modifydate, PostName, PostDate, ct) VALUES
  ('CG00000001', 5001, '2026-12-02', '2026-12', '01', 'V001', '华东钢铁贸易有限公司', '一季度钢筋分三批到货', 100,
   '系统管理员', '2026-12-02', '系统管理员', '2026-12-02', '系统管理员', '2026-12-02', 3),
  ('CG00000002', 5001, '2026-12-05', '2026-12', '01', 'V003', '杭州金塔管业有限公司', NULL, 100,
   '系统管理员', '2026-12-05', '系统管理员', '2026-12-05', '系统管理员', '2026-12-06', 3),
  ('CG00000003', 5001, '2026-12-10', '2026-12', '01', 'V002', '江南特钢销售有限公司', '待供应商确认交期', 0,
   '系统管理员', '2026-12-10', '系统管理员', '2026-12-10', NULL, NULL, 2);

INSERT INTO po3_d (rowid, DocCode, DocItem, MatCode, MatName, model, uom, price, memo)
SELECT l.column1, l.column2, l.column3, m.matcode, m.matname, m.model, m.uom, l.column5, NULL
  FROM (VALUES ('950001', 'CG00000001', 1, '0101001', 3450),
               ('950002', 'CG00000001', 2, '0101002', 3400),
               ('950003', 'CG00000002', 1, '0101004', 3350),
               ('950004', 'CG00000003', 1, '0101003', 3380),
               ('950005', 'CG00000003', 2, '0101002', 0)) AS l
  JOIN imatgeneral m ON m.matcode = l.column4;

INSERT INTO po3_s (detailrowid, rowid, DocCode, DocItem, delivdate, digit, memo) VALUES
  ('951001', '950001', 'CG00000001', 1, '2026-12-08', 20, '第一批'),
  ('951002', '950001', 'CG00000001', 2, '2026-12-18', 15, '第二批'),
  ('951003', '950001', 'CG00000001', 3, '2026-12-28', 15, '第三批'),
  ('951004', '950002', 'CG00000001', 4, '2026-12-15', 30, NULL),
  ('951005', '950003', 'CG00000002', 1, '2026-12-12', 12.5, NULL),
  ('951006', '950003', 'CG00000002', 2, '2026-12-22', 0, '视工地进度再定'),
  ('951007', '950004', 'CG00000003', 1, '2026-12-20', 8, NULL),
  ('951008', '950004', 'CG00000003', 2, '2027-01-05', 8, NULL),
  ('951009', '950005', 'CG00000003', 3, '2026-12-09', 5, '赠品，交期待定');

-- The lines and headers carry the sums of their levels below, the header its earliest delivery.
UPDATE po3_d SET digit = (SELECT sum(digit) FROM po3_s s WHERE s.rowid = po3_d.rowid);
UPDATE po3_d SET totalmoney = round(digit * price, 2);
UPDATE po3_h SET sumdigit = (SELECT sum(digit) FROM po3_d d WHERE d.DocCode = po3_h.DocCode),
                 summoney = (SELECT sum(totalmoney) FROM po3_d d WHERE d.DocCode = po3_h.DocCode),
                 firstdeliv = (SELECT min(delivdate) FROM po3_s s WHERE s.DocCode = po3_h.DocCode);

INSERT INTO fexpense_h (DocCode, FormID, DocDate, PeriodID, empcode, empname, feetype, amount, needapprove, HDtext,
                        DocStatus, EnterName, EnterDate, modifyname, modifydate, PostName, PostDate) VALUES
  ('FY00000001', 5016, '2026-12-01', '2026-12', 'E001', '王建国', '差旅费', 1280, '0', '上海供应商考察往返',
   100, '系统管理员', '2026-12-01', '系统管理员', '2026-12-01', '系统管理员', '2026-12-02'),
  ('FY00000002', 5016, '2026-12-03', '2026-12', 'E002', '李秀英', '业务招待费', 6800, '1', '年度客户答谢',
   100, '系统管理员', '2026-12-03', '系统管理员', '2026-12-03', '系统管理员', '2026-12-04'),
  ('FY00000003', 5016, '2026-12-09', '2026-12', 'E003', '张伟', '办公费', 356.5, '0', '打印纸与硒鼓',
   0, '系统管理员', '2026-12-09', '系统管理员', '2026-12-09', NULL, NULL),
  ('FY00000004', 5016, '2026-12-11', '2026-12', 'E001', '王建国', '运输费', 0, '0', '金额待补',
   0, '系统管理员', '2026-12-11', '系统管理员', '2026-12-11', NULL, NULL);

UPDATE gdoctype SET curcode = 3 WHERE formid = 5001;
UPDATE gdoctype SET curcode = 4 WHERE formid = 5016;

-- What the confirmed documents posted.
INSERT INTO fsubbalance (periodid, acctcode, cv, cvvalue, credit, balance)
SELECT periodid, '2202', 'vnd', vndcode, sum(amount), -sum(amount)
  FROM vpo3_sline WHERE digit > 0 AND doccode IN (SELECT DocCode FROM po3_h WHERE DocStatus = 100)
 GROUP BY periodid, vndcode;
INSERT INTO fsubbalance (periodid, acctcode, cv, cvvalue, debit, balance)
SELECT PeriodID, '6601', 'fee', feetype, sum(amount), sum(amount)
  FROM fexpense_h WHERE DocStatus = 100 GROUP BY PeriodID, feetype;

INSERT INTO log_po3_h (formid, formname, doccode, docdate, docstatus, usercode, username, event, eventtime)
SELECT 5001, '分批交货采购订单', DocCode, DocDate, 0, 'admin', '系统管理员', '创建', EnterDate || ' 09:00:00' FROM po3_h
UNION ALL
SELECT 5001, '分批交货采购订单', DocCode, DocDate, 0, 'admin', '系统管理员', '确认', PostDate || ' 16:00:00'
  FROM po3_h WHERE DocStatus = 100;
INSERT INTO log_fexpense_h (formid, formname, doccode, docdate, docstatus, usercode, username, event, eventtime)
SELECT 5016, '费用单', DocCode, DocDate, 0, 'admin', '系统管理员', '创建', EnterDate || ' 10:00:00' FROM fexpense_h
UNION ALL
SELECT 5016, '费用单', DocCode, DocDate, 0, 'admin', '系统管理员', '确认', PostDate || ' 15:00:00'
  FROM fexpense_h WHERE DocStatus = 100;

-- Row and tree identifiers continue after the rows above.
UPDATE _sysParameters
   SET nodeid = max(nodeid, (SELECT max(CAST(rowid AS INTEGER)) FROM po3_d), (SELECT max(CAST(detailrowid AS INTEGER)) FROM po3_s))
 WHERE nodename = 'rowid';
UPDATE _sysParameters
   SET nodeid = max(nodeid, (SELECT max(CAST(rowid AS INTEGER)) FROM _sysmenu))
 WHERE nodename = 'treeid';
