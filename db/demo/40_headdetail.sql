-- Demo business: a customer's price list (header and detail), the export log listed by date,
-- and the contract template kept as a stored file.
--
-- Form ids (menu numbers are the same)
--   401 客户价格表 (form type 10): header 客户 picked from the customer list, detail rows of
--       materials with the customer's price, the price with tax, the expected yearly amount and
--       a footer summing it
--   402 导出记录   (form type 6):  the spreadsheet export log, listed by the day of the export
--   403 合同文件   (form type 24): the sales contract template

------------------------------------------------------------------------------------------
-- The price list table. The header's customer fields are columns of the detail rows too:
-- the link field cltcode chooses the rows, and new rows copy both from the header.
------------------------------------------------------------------------------------------

CREATE TABLE custprice (
  rowid       varchar(20) COLLATE NOCASE NOT NULL PRIMARY KEY,
  cltcode     varchar(20) COLLATE NOCASE NOT NULL CHECK (cltcode <> ''),
  cltname     varchar(60) COLLATE NOCASE,
  matcode     varchar(20) COLLATE NOCASE NOT NULL CHECK (matcode <> ''),
  matname     varchar(60) COLLATE NOCASE,
  model       varchar(60) COLLATE NOCASE,
  uom         varchar(10) COLLATE NOCASE,
  price       REAL,                          -- 客户单价 (without tax)
  taxrate     REAL,
  taxprice    REAL,                          -- round(price * (1 + taxrate), 2)
  yearqty     REAL,                          -- expected yearly quantity
  amount      REAL,                          -- round(taxprice * yearqty, 2)
  memo        TEXT COLLATE NOCASE,
  createuser  varchar(20) COLLATE NOCASE,
  createdate  datetime,
  UNIQUE (cltcode, matcode)
);
-- A customer's rows are read by cltcode whenever the header changes.
CREATE INDEX custprice_cltcode ON custprice (cltcode);

INSERT INTO _systablekey (tablename, keyfields) VALUES
  ('custprice', 'rowid'), ('sysfile', 'autoid'), ('log_excelout', 'formid;eventtime');

INSERT INTO gform (formid, formname, hdtable, dttable, index1, showfind) VALUES
  (401, '客户价格表', 'custprice', 'custprice', 'matcode', 1),
  (402, '导出记录', 'log_excelout', NULL, 'eventtime', 1),
  (403, '合同文件', 'sysfile', NULL, NULL, 0);

------------------------------------------------------------------------------------------
-- Fields
------------------------------------------------------------------------------------------

INSERT INTO gfield (formid, headflag, statisid, fieldid, fieldname, data_type, gridlength,
                    displayformat, showongrid, readonly, visible, RowNo, ColNo, lengthnum,
                    ControlType, GridControlType, datalink, initValue, keyinput) VALUES
  -- 客户价格表: the header
  (401, 0, 1, 'cltcode', '客户', 'varchar', 80, NULL, 0, 0, 1, 1, 1, 1, 3, 1, 1, NULL, 1),
  (401, 0, 2, 'cltname', '客户名称', 'varchar', 200, NULL, 0, 1, 1, 1, 2, 2, 1, 1, 0, NULL, 0),
  -- 客户价格表: the detail rows
  (401, 1, 1,  'rowid',      '行号',       'varchar',  60,  NULL,   0, 1, 0, 0, 0, 1, 1, 1, 0, NULL, 0),
  (401, 1, 2,  'cltcode',    '客户',       'varchar',  80,  NULL,   0, 1, 0, 0, 0, 1, 1, 1, 0, 'cltcode', 0),
  (401, 1, 3,  'cltname',    '客户名称',   'varchar',  160, NULL,   0, 1, 0, 0, 0, 1, 1, 1, 0, 'cltname', 0),
  (401, 1, 4,  'matcode',    '物料编码',   'varchar',  90,  NULL,   1, 0, 0, 0, 0, 1, 1, 3, 0, NULL, 1),
  (401, 1, 5,  'matname',    '物料名称',   'varchar',  140, NULL,   1, 1, 0, 0, 0, 1, 1, 1, 0, NULL, 0),
  (401, 1, 6,  'model',      '规格型号',   'varchar',  100, NULL,   1, 1, 0, 0, 0, 1, 1, 1, 0, NULL, 0),
  (401, 1, 7,  'uom',        '单位',       'varchar',  50,  NULL,   1, 1, 0, 0, 0, 1, 1, 1, 0, NULL, 0),
  (401, 1, 8,  'price',      '客户单价',   'money',    80,  '0.00', 1, 0, 0, 0, 0, 1, 1, 1, 0, '0', 0),
  (401, 1, 9,  'taxrate',    '税率',       'float',    50,  NULL,   1, 0, 0, 0, 0, 1, 1, 1, 0, '0.13', 0),
  (401, 1, 10, 'taxprice',   '含税单价',   'money',    80,  '0.00', 1, 1, 0, 0, 0, 1, 1, 1, 0, '0', 0),
  (401, 1, 11, 'yearqty',    '预计年用量', 'float',    80,  NULL,   1, 0, 0, 0, 0, 1, 1, 1, 0, '0', 0),
  (401, 1, 12, 'amount',     '预计金额',   'money',    100, '#,##0.00', 1, 1, 0, 0, 0, 1, 1, 1, 0, '0', 0),
  (401, 1, 13, 'memo',       '备注',       'varchar',  160, NULL,   1, 0, 0, 0, 0, 1, 1, 7, 0, NULL, 0),
  (401, 1, 14, 'createuser', '建档人',     'varchar',  70,  NULL,   1, 1, 0, 0, 0, 1, 1, 1, 0, '@user', 0),
  (401, 1, 15, 'createdate', '建档时间',   'datetime', 130, NULL,   1, 1, 0, 0, 0, 1, 1, 1, 0, '@day', 0),
  -- 导出记录
  (402, 0, 1, 'eventtime', '导出时间', 'datetime', 130, NULL, 1, 1, 0, 0, 0, 1, 1, 1, 0, NULL, 0),
  (402, 0, 2, 'username',  '用户',     'varchar',  80,  NULL, 1, 1, 0, 0, 0, 1, 1, 1, 0, NULL, 0),
  (402, 0, 3, 'formid',    '表单号',   'int',      60,  NULL, 1, 1, 0, 0, 0, 1, 1, 1, 0, NULL, 0),
  (402, 0, 4, 'formname',  '表单',     'varchar',  100, NULL, 1, 1, 0, 0, 0, 1, 1, 1, 0, NULL, 0),
  (402, 0, 5, 'event',     '导出文件', 'varchar',  260, NULL, 1, 1, 0, 0, 0, 1, 1, 1, 0, NULL, 0),
  -- 合同文件
  (403, 0, 1, 'filename', '文件名', 'varchar', 200, NULL, 1, 1, 0, 0, 0, 1, 1, 1, 0, NULL, 0),
  (403, 0, 2, 'memo',     '备注',   'varchar', 200, NULL, 1, 0, 0, 0, 0, 1, 1, 1, 0, NULL, 0);

-- The customer is picked from the customer list; its name comes along.
UPDATE gfield SET ft = '104', FTFormType = 1, fK = 'cltcode;cltname', seekgroupid = 'cltcode;cltname',
                  efilter = 'coalesce(stopflag,0)=0', emptyrefdata = 'cltname'
 WHERE formid = 401 AND headflag = 0 AND fieldid = 'cltcode';
-- A material is picked from the materials in use, with its tax rate; the customer's price is
-- then agreed and typed.
UPDATE gfield SET ft = '103', FTFormType = 1, fK = 'matcode;matname;model;uom;taxrate',
                  seekgroupid = 'matcode;matname;model;uom;taxrate',
                  efilter = 'coalesce(stopflag,0)=0', emptyrefdata = 'matname;model;uom'
 WHERE formid = 401 AND headflag = 1 AND fieldid = 'matcode';
-- The price with tax follows the price and the rate; the amount follows it and the quantity.
UPDATE gfield SET calcuField = 1 WHERE formid = 401 AND headflag = 1 AND fieldid IN ('price', 'taxrate', 'yearqty');
UPDATE gfield SET calcuField = 1, formula = 'round(&price&*(1+&taxrate&),2)'
 WHERE formid = 401 AND headflag = 1 AND fieldid = 'taxprice';
UPDATE gfield SET calcuField = 1, formula = 'round(&taxprice&*&yearqty&,2)', sumfield = 1
 WHERE formid = 401 AND headflag = 1 AND fieldid = 'amount';
UPDATE gfield SET sumfield = 1 WHERE formid = 401 AND headflag = 1 AND fieldid = 'yearqty';

------------------------------------------------------------------------------------------
-- Menu: the price list and the contract under 销售管理, the export log under 系统设置.
------------------------------------------------------------------------------------------

INSERT INTO _sysmenu (menuid, menuname, formid, formtype, parentmenu, rowid, treecontrol, actived) VALUES
  ('401', '客户价格表', 401, 10, '100003', '100037', '100003100037', 1),
  ('403', '合同文件',   403, 24, '100003', '100038', '100003100038', 1),
  ('402', '导出记录',   402, 6,  '100005', '100059', '100005100059', 1);

------------------------------------------------------------------------------------------
-- Data
------------------------------------------------------------------------------------------

-- Five customers agree prices for the materials they buy most: a discount on the sale price
-- that grows with the expected quantity.
INSERT INTO custprice (rowid, cltcode, cltname, matcode, matname, model, uom, price, taxrate,
                       taxprice, yearqty, amount, memo, createuser, createdate)
SELECT printf('%06d', 140000 + row_number() OVER (ORDER BY c.cltcode, m.matcode)),
       c.cltcode, c.cltname, m.matcode, m.matname, m.model, m.uom,
       round(m.saleprice * (0.97 - 0.01 * ((c.n + m.k) % 5)), 2), m.taxrate,
       round(round(m.saleprice * (0.97 - 0.01 * ((c.n + m.k) % 5)), 2) * (1 + m.taxrate), 2),
       (c.n * 7 + m.k * 3) % 40 * 5 + 20,
       round(round(round(m.saleprice * (0.97 - 0.01 * ((c.n + m.k) % 5)), 2) * (1 + m.taxrate), 2)
             * ((c.n * 7 + m.k * 3) % 40 * 5 + 20), 2),
       CASE WHEN (c.n + m.k) % 5 = 4 THEN '年度框架协议价' END,
       '系统管理员', '2026-01-15 14:00:00'
  FROM (SELECT cltcode, cltname, CAST(substr(cltcode, 2) AS INTEGER) AS n FROM customer
         WHERE cltcode IN ('C0001', 'C0002', 'C0003', 'C0004', 'C0005')) c
  JOIN (SELECT matcode, matname, model, uom, saleprice, taxrate,
               row_number() OVER (ORDER BY matcode) AS k
          FROM imatgeneral WHERE coalesce(stopflag, 0) = 0) m
    ON (m.k * 7 + c.n * 3) % 17 = 0;

-- Spreadsheet exports of the last weeks.
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 23)
INSERT INTO log_excelout (formid, formname, usercode, username, event, eventtime)
SELECT f.formid, f.formname, 'admin', '系统管理员',
       f.formname || '_' || strftime('%Y%m%d', datetime('now', 'localtime', '-' || (i * 2 + 1) || ' days')) || '.xlsx',
       datetime('now', 'localtime', 'start of day', '-' || (i * 2 + 1) || ' days', '+' || (9 + i % 8) || ' hours',
                '+' || (i * 7 % 60) || ' minutes')
  FROM n JOIN gform f ON f.formid = CASE i % 4 WHEN 0 THEN 103 WHEN 1 THEN 104 WHEN 2 THEN 401 ELSE 105 END;

-- The sales contract template.
INSERT INTO sysfile (formid, filename, filevalue, memo) VALUES
  (403, '销售合同范本.txt',
   '购销合同' || char(10) || char(10) ||
   '甲方（买方）：__________________' || char(10) ||
   '乙方（卖方）：杭州示范建材贸易有限公司' || char(10) || char(10) ||
   '一、标的：钢材、水泥、砂石及五金材料，品名、规格、数量和单价以双方确认的订单为准。' || char(10) ||
   '二、价格：按客户价格表执行，含13%增值税，运费另计。' || char(10) ||
   '三、交货：乙方按订单约定的时间送货至甲方指定工地，甲方验收后签收。' || char(10) ||
   '四、结算：月结30天，以银行转账或承兑汇票支付。' || char(10) ||
   '五、质量：货物符合国家标准，质量异议须在收货后7日内书面提出。' || char(10) ||
   '六、本合同一式两份，双方各执一份，自双方签字盖章之日起生效。' || char(10),
   '2026年度销售合同范本');

-- Row identifiers continue after the price list's rows.
UPDATE _sysParameters
   SET nodeid = max(nodeid, (SELECT max(CAST(rowid AS INTEGER)) FROM custprice))
 WHERE nodename = 'rowid';
UPDATE _sysParameters
   SET nodeid = max(nodeid, (SELECT max(CAST(rowid AS INTEGER)) FROM _sysmenu))
 WHERE nodename = 'treeid';
