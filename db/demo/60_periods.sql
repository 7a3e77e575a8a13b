-- Demo business: periods and stock. The views the period operations and the stock
-- computations read, the forms 75 期间开账, 77 期末结账, 8009 库存流水 and 8010 库存余额, and
-- their menu entries.
--
--   vmatdoc            one row per line of a confirmed stock document (DocStatus 100): the
--                      quantity is incoming for 采购入库单 (2002) and 其他入库单 (2005),
--                      outgoing for every other kind; the variant codes as cv11 ... cv55.
--   vimatstbalance     the stock balance rows with their material's group and top group.
--   vendimatstbalance  what the period end updates for the next period: each stock row with
--                      the carried-forward closing stock (tempstock, 0 when nothing was
--                      carried) and the period's incoming and outgoing quantities. Writing
--                      prestock and stock through it writes the balance row.
--   vendfsubbalance    the same for the sub-ledger: tempbalance carried forward, debit and
--                      credit as kept on the balance row.
-- Opening = carried forward; closing = opening + in - out (stock), opening + debit - credit
-- (ledger).

-- matgroup and rootgroup are scalar reads of the material and its group: a statement that does
-- not read them (the balance computation groups by store, material and variant) pays nothing for
-- them, where a join would be walked for every line.
CREATE VIEW vmatdoc AS
SELECT a.DocCode AS doccode, b.DocItem AS docitem, a.FormID AS formid, a.DocDate AS docdate,
       a.PeriodID AS periodid, a.stcode AS stcode, b.MatCode AS matcode,
       b.cv1 AS cv11, b.cv2 AS cv22, b.cv3 AS cv33, b.cv4 AS cv44, b.cv5 AS cv55,
       b.UOM AS uom,
       CASE WHEN a.FormID IN (2002, 2005) THEN coalesce(b.Digit, 0) ELSE 0 END AS indigit,
       CASE WHEN a.FormID IN (2002, 2005) THEN 0 ELSE coalesce(b.Digit, 0) END AS outdigit,
       (SELECT c.matgroup FROM imatgeneral c WHERE c.matcode = b.MatCode) AS matgroup,
       (SELECT d.rootgroup FROM imatgroup d
         WHERE d.matgroup = (SELECT c.matgroup FROM imatgeneral c WHERE c.matcode = b.MatCode)) AS rootgroup
  FROM imatdoc_h a
  JOIN imatdoc_d b ON b.DocCode = a.DocCode
 WHERE a.DocStatus = 100;

CREATE VIEW vimatstbalance AS
SELECT s.periodid AS periodid, s.stcode AS stcode, s.matcode AS matcode,
       s.cv1 AS cv11, s.cv2 AS cv22, s.cv3 AS cv33, s.cv4 AS cv44, s.cv5 AS cv55,
       s.prestock AS prestock, s.stock AS stock,
       (SELECT c.uom FROM imatgeneral c WHERE c.matcode = s.matcode) AS uom,
       (SELECT c.matgroup FROM imatgeneral c WHERE c.matcode = s.matcode) AS matgroup,
       (SELECT d.rootgroup FROM imatgroup d
         WHERE d.matgroup = (SELECT c.matgroup FROM imatgeneral c WHERE c.matcode = s.matcode)) AS rootgroup
  FROM imatstbalance s;

-- One grouped pass over the document lines, joined back to the balance rows by their key: the
-- cost grows with the lines, however many variants one material has.
CREATE VIEW vendimatstbalance AS
SELECT s.periodid AS periodid, s.stcode AS stcode, s.matcode AS matcode,
       s.cv1 AS cv1, s.cv2 AS cv2, s.cv3 AS cv3, s.cv4 AS cv4, s.cv5 AS cv5,
       s.prestock AS prestock, s.stock AS stock,
       coalesce(t.stock, 0) AS tempstock,
       coalesce(m.indigit, 0) AS indigit,
       coalesce(m.outdigit, 0) AS outdigit
  FROM imatstbalance s
  LEFT JOIN tempimatstbalance t
    ON t.periodid = s.periodid AND t.stcode = s.stcode AND t.matcode = s.matcode
   AND t.cv1 = s.cv1 AND t.cv2 = s.cv2 AND t.cv3 = s.cv3 AND t.cv4 = s.cv4 AND t.cv5 = s.cv5
  LEFT JOIN (SELECT h.PeriodID AS periodid, h.stcode AS stcode, d.MatCode AS matcode,
                    d.cv1 AS cv1, d.cv2 AS cv2, d.cv3 AS cv3, d.cv4 AS cv4, d.cv5 AS cv5,
                    sum(CASE WHEN h.FormID IN (2002, 2005) THEN coalesce(d.Digit, 0) ELSE 0 END) AS indigit,
                    sum(CASE WHEN h.FormID IN (2002, 2005) THEN 0 ELSE coalesce(d.Digit, 0) END) AS outdigit
               FROM imatdoc_h h JOIN imatdoc_d d ON d.DocCode = h.DocCode
              WHERE h.DocStatus = 100
              GROUP BY h.PeriodID, h.stcode, d.MatCode, d.cv1, d.cv2, d.cv3, d.cv4, d.cv5) m
    ON m.periodid = s.periodid AND m.stcode = s.stcode AND m.matcode = s.matcode
   AND m.cv1 = s.cv1 AND m.cv2 = s.cv2 AND m.cv3 = s.cv3 AND m.cv4 = s.cv4 AND m.cv5 = s.cv5;

CREATE TRIGGER vendimatstbalance_update INSTEAD OF UPDATE ON vendimatstbalance
BEGIN
  UPDATE imatstbalance SET prestock = coalesce(NEW.prestock, 0), stock = coalesce(NEW.stock, 0)
   WHERE periodid = OLD.periodid AND stcode = OLD.stcode AND matcode = OLD.matcode
     AND cv1 = OLD.cv1 AND cv2 = OLD.cv2 AND cv3 = OLD.cv3 AND cv4 = OLD.cv4 AND cv5 = OLD.cv5;
END;

CREATE VIEW vendfsubbalance AS
SELECT f.periodid AS periodid, f.acctcode AS acctcode, f.cv AS cv, f.cvvalue AS cvvalue,
       f.prebalance AS prebalance, f.balance AS balance, f.debit AS debit, f.credit AS credit,
       coalesce((SELECT t.balance FROM tempfsubbalance t
                  WHERE t.periodid = f.periodid AND t.acctcode = f.acctcode AND t.cv = f.cv
                    AND t.cvvalue = f.cvvalue), 0) AS tempbalance
  FROM fsubbalance f;

CREATE TRIGGER vendfsubbalance_update INSTEAD OF UPDATE ON vendfsubbalance
BEGIN
  UPDATE fsubbalance SET prebalance = coalesce(NEW.prebalance, 0), balance = coalesce(NEW.balance, 0)
   WHERE periodid = OLD.periodid AND acctcode = OLD.acctcode AND cv = OLD.cv AND cvvalue = OLD.cvvalue;
END;

------------------------------------------------------------------------------------------
-- Forms. 75 and 77 are parameter functions (type 22): one row of parameters and 执行(F2).
-- 8009 and 8010 are function forms (type 18): eleven parameters (dates, store, material,
-- group, top group, five variant codes), 打开 and a result grid.
------------------------------------------------------------------------------------------

-- hdtable names what each form works on.
INSERT INTO gform (formid, formname, hdtable, showadd, showdel, showsave, showfind, queryform) VALUES
  (75,   '期间开账', 'gperiod',        0, 0, 0, 0, 0),
  (77,   '期末结账', 'gperiod',        0, 0, 0, 0, 0),
  (8009, '库存流水', 'vmatdoc',        0, 0, 0, 1, 1),
  (8010, '库存余额', 'vimatstbalance', 0, 0, 0, 0, 1);

-- The parameters of the period operations: which period, and who ran it.
INSERT INTO gfield (formid, statisid, fieldid, fieldname, data_type, gridlength, headflag, visible,
                    RowNo, ColNo, initValue, readonly) VALUES
  (75, 1, 'periodid', '会计期间', 'varchar', 80, 0, 1, 1, 1, NULL, 0),
  (75, 2, 'user',     '操作员',   'varchar', 80, 0, 1, 1, 2, '@user', 1),
  (77, 1, 'periodid', '会计期间', 'varchar', 80, 0, 1, 1, 1, NULL, 0),
  (77, 2, 'user',     '操作员',   'varchar', 80, 0, 1, 1, 2, '@user', 1);
UPDATE gfield SET keyinput = 1 WHERE formid IN (75, 77) AND fieldid = 'periodid';

-- The eleven parameters of both function forms, three rows of four.
INSERT INTO gfield (formid, statisid, fieldid, fieldname, data_type, gridlength, headflag, visible,
                    RowNo, ColNo, ControlType, showongrid)
SELECT f.formid, p.column1, p.column2, p.column3, p.column4, 80, 0, 1, p.column5, p.column6,
       p.column7, 0
  FROM (SELECT 8009 AS formid UNION ALL SELECT 8010) f,
       (VALUES (1,  'begindate', '开始日期', 'datetime', 1, 1, 5),
               (2,  'enddate',   '结束日期', 'datetime', 1, 2, 5),
               (3,  'stcode',    '仓库',     'varchar',  1, 3, 3),
               (4,  'matcode',   '物料',     'varchar',  1, 4, 3),
               (5,  'matgroup',  '物料类别', 'varchar',  2, 1, 3),
               (6,  'rootgroup', '物料大类', 'varchar',  2, 2, 3),
               (7,  'cv1',       '辅助码1',  'varchar',  2, 3, 1),
               (8,  'cv2',       '辅助码2',  'varchar',  2, 4, 1),
               (9,  'cv3',       '辅助码3',  'varchar',  3, 1, 1),
               (10, 'cv4',       '辅助码4',  'varchar',  3, 2, 1),
               (11, 'cv5',       '辅助码5',  'varchar',  3, 3, 1)) p;

-- Parameter look-ups: the code of a store, material or group, picked in its own list.
UPDATE gfield SET FTFormType = 1, ft = l.ft, fK = l.fk, seekgroupid = l.seek, efilter = l.efilter
  FROM (SELECT column1 AS fieldid, column2 AS ft, column3 AS fk, column4 AS seek, column5 AS efilter
          FROM (VALUES ('stcode',    '106', 'stcode',   'stcode',    'coalesce(stopflag,0)=0'),
                       ('matcode',   '103', 'matcode',  'matcode',   NULL),
                       ('matgroup',  '101', 'matgroup', 'matgroup',  'matgroup<>rootgroup'),
                       ('rootgroup', '101', 'matgroup', 'rootgroup', 'matgroup=rootgroup'))) AS l
 WHERE gfield.formid IN (8009, 8010) AND gfield.headflag = 0 AND gfield.fieldid = l.fieldid;
-- Both dates start at today.
UPDATE gfield SET initValue = '@day' WHERE formid IN (8009, 8010) AND fieldid IN ('begindate', 'enddate');

-- Result columns.
INSERT INTO gfield (formid, statisid, fieldid, fieldname, data_type, gridlength, displayformat,
                    headflag, sumfield, showongrid) VALUES
  -- 库存流水: one row per document line
  (8009, 21, 'DocCode',    '单据编号', 'varchar',  90,  NULL,       1, 0, 1),
  (8009, 22, 'DocType',    '单据类型', 'varchar',  80,  NULL,       1, 0, 1),
  (8009, 23, 'DocDate',    '单据日期', 'datetime', 80,  'yyyy-mm-dd', 1, 0, 1),
  (8009, 24, 'PeriodID',   '期间',     'varchar',  60,  NULL,       1, 0, 1),
  (8009, 25, 'stcode',     '仓库',     'varchar',  50,  NULL,       1, 0, 1),
  (8009, 26, 'MatCode',    '物料编码', 'varchar',  80,  NULL,       1, 0, 1),
  (8009, 27, 'MatName',    '物料名称', 'varchar',  140, NULL,       1, 0, 1),
  (8009, 28, 'UOM',        '单位',     'varchar',  40,  NULL,       1, 0, 1),
  (8009, 29, 'indigit',    '入库数量', 'float',    80,  '#,##0.##', 1, 1, 1),
  (8009, 30, 'outdigit',   '出库数量', 'float',    80,  '#,##0.##', 1, 1, 1),
  (8009, 31, 'price',      '单价',     'money',    80,  '#,##0.00', 1, 0, 1),
  (8009, 32, 'totalmoney', '金额',     'money',    90,  '#,##0.00', 1, 1, 1),
  (8009, 33, 'vndcode',    '供应商',   'varchar',  70,  NULL,       1, 0, 1),
  (8009, 34, 'cltName',    '客户名称', 'varchar',  140, NULL,       1, 0, 1),
  (8009, 35, 'HDtext',     '摘要',     'varchar',  160, NULL,       1, 0, 1),
  (8009, 36, 'MatGroup',   '物料类别', 'varchar',  60,  NULL,       1, 0, 0),
  (8009, 37, 'cv1',        '辅助码1',  'varchar',  60,  NULL,       1, 0, 0),
  -- 库存余额: one row per store, material and variant
  (8010, 21, 'stcode',     '仓库',     'varchar',  50,  NULL,       1, 0, 1),
  (8010, 22, 'matcode',    '物料编码', 'varchar',  80,  NULL,       1, 0, 1),
  (8010, 23, 'uom',        '单位',     'varchar',  40,  NULL,       1, 0, 1),
  (8010, 24, 'cv1',        '辅助码1',  'varchar',  60,  NULL,       1, 0, 0),
  (8010, 25, 'cv2',        '辅助码2',  'varchar',  60,  NULL,       1, 0, 0),
  (8010, 26, 'prestock',   '期初库存', 'float',    90,  '#,##0.##', 1, 1, 1),
  (8010, 27, 'indigit',    '本期入库', 'float',    90,  '#,##0.##', 1, 1, 1),
  (8010, 28, 'outdigit',   '本期出库', 'float',    90,  '#,##0.##', 1, 1, 1),
  (8010, 29, 'stock',      '期末库存', 'float',    90,  '#,##0.##', 1, 1, 1);
UPDATE gfield SET readonly = 1 WHERE formid IN (8009, 8010) AND headflag = 1;

------------------------------------------------------------------------------------------
-- Menu: the four entries open now.
------------------------------------------------------------------------------------------

UPDATE _sysmenu SET actived = 1 WHERE menuid IN ('75', '77', '8009', '8010');

------------------------------------------------------------------------------------------
-- Periods: January of next year waits to be opened once December is closed.
------------------------------------------------------------------------------------------

INSERT OR IGNORE INTO gperiod (periodid, begindate, enddate, state, companyid, periodtype)
VALUES ('2027-01', '2027-01-01', '2027-01-31', '未启用', '01', '1');
