-- Demo business: its forms, fields, menu, pick lists, update keys, links and saved queries.
--
-- Form ids
--   101 物料类别  102 计量单位  103 物料  104 客户  105 供应商  106 仓库  107 职员  108 地区
--   (all single-table lists). Document and function forms that are not built yet appear in
--   the menu only, inactive, so the tree already shows where they will live.
-- Pick lists (_sysdict.dictid) are numbered: both "dictid='4'" and "dictid=4" find them.
--   1 计量单位  2 税率  3 客户类别  4 结算方式  5 省份  6 部门  7 性别  8 供应商类别
--   9 仓库类型  10 单位类别
-- Users: only the administrator, whose password hash quorin-tool init sets. Demo users with
-- a password written here would be users with a known, built-in password; the staff of the
-- demo business are rows of employee, not logins.

------------------------------------------------------------------------------------------
-- Forms
------------------------------------------------------------------------------------------

INSERT INTO gform (formid, formname, hdtable, index1) VALUES
  (101, '物料类别', 'imatgroup',   'matgroup'),
  (102, '计量单位', 'uom',         'uom'),
  (103, '物料',     'imatgeneral', 'matcode'),
  (104, '客户',     'customer',    'cltcode'),
  (105, '供应商',   'vendor',      'vndcode'),
  (106, '仓库',     'store',       'stcode'),
  (107, '职员',     'employee',    'empcode'),
  (108, '地区',     'region',      'province;city');

-- Every demo table is written back by its row identifier.
INSERT INTO _systablekey (tablename, keyfields) VALUES
  ('imatgroup', 'rowid'), ('uom', 'rowid'), ('imatgeneral', 'rowid'), ('customer', 'rowid'),
  ('vendor', 'rowid'), ('store', 'rowid'), ('employee', 'rowid'), ('region', 'rowid');

------------------------------------------------------------------------------------------
-- Fields: first what every column is (order, caption, type, width, format), then what some
-- of them do (required, read-only, pick lists, look-ups, formulas, initial values).
------------------------------------------------------------------------------------------

INSERT INTO gfield (formid, statisid, fieldid, fieldname, data_type, gridlength, displayformat) VALUES
  -- 物料类别
  (101, 1, 'matgroup',  '类别编码', 'varchar', 80,  NULL),
  (101, 2, 'groupname', '类别名称', 'varchar', 120, NULL),
  (101, 3, 'rootgroup', '所属大类', 'varchar', 80,  NULL),
  (101, 4, 'memo',      '备注',     'varchar', 200, NULL),
  -- 计量单位
  (102, 1, 'uom',     '计量单位', 'varchar', 80,  NULL),
  (102, 2, 'uomtype', '单位类别', 'varchar', 80,  NULL),
  (102, 3, 'memo',    '备注',     'varchar', 200, NULL),
  -- 物料
  (103, 1,  'matcode',      '物料编码',   'varchar',  90,  NULL),
  (103, 2,  'matname',      '物料名称',   'varchar',  140, NULL),
  (103, 3,  'model',        '规格型号',   'varchar',  150, NULL),
  (103, 4,  'matgroup',     '类别编码',   'varchar',  70,  NULL),
  (103, 5,  'groupname',    '类别名称',   'varchar',  90,  NULL),
  (103, 6,  'uom',          '计量单位',   'varchar',  60,  NULL),
  (103, 7,  'uom2',         '辅助单位',   'varchar',  60,  NULL),
  (103, 8,  'brand',        '品牌',       'varchar',  70,  NULL),
  (103, 9,  'price',        '单价',       'money',    80,  '#,##0.00'),
  (103, 10, 'taxrate',      '税率',       'float',    50,  '0.00'),
  (103, 11, 'taxprice',     '含税价',     'money',    80,  '#,##0.00'),
  (103, 12, 'saleprice',    '销售价',     'money',    80,  '#,##0.00'),
  (103, 13, 'taxsaleprice', '含税售价',   'money',    80,  '#,##0.00'),
  (103, 14, 'vndcode',      '默认供应商', 'varchar',  80,  NULL),
  (103, 15, 'vndname',      '供应商名称', 'varchar',  180, NULL),
  (103, 16, 'stcode',       '默认仓库',   'varchar',  60,  NULL),
  (103, 17, 'stname',       '仓库名称',   'varchar',  90,  NULL),
  (103, 18, 'minstock',     '最低库存',   'float',    70,  '#,##0.##'),
  (103, 19, 'maxstock',     '最高库存',   'float',    70,  '#,##0.##'),
  (103, 20, 'stopflag',     '停用',       'int',      40,  NULL),
  (103, 21, 'memo',         '备注',       'varchar',  200, NULL),
  (103, 22, 'createuser',   '建档人',     'varchar',  80,  NULL),
  (103, 23, 'createdate',   '建档时间',   'datetime', 130, NULL),
  -- 客户
  (104, 1,  'cltcode',     '客户编码',   'varchar',  80,  NULL),
  (104, 2,  'cltname',     '客户名称',   'varchar',  200, NULL),
  (104, 3,  'shortname',   '简称',       'varchar',  80,  NULL),
  (104, 4,  'cltclass',    '客户类别',   'varchar',  80,  NULL),
  (104, 5,  'province',    '省份',       'varchar',  70,  NULL),
  (104, 6,  'city',        '城市',       'varchar',  70,  NULL),
  (104, 7,  'address',     '地址',       'varchar',  200, NULL),
  (104, 8,  'contact',     '联系人',     'varchar',  70,  NULL),
  (104, 9,  'phone',       '电话',       'varchar',  110, NULL),
  (104, 10, 'taxno',       '税号',       'varchar',  150, NULL),
  (104, 11, 'bank',        '开户银行',   'varchar',  170, NULL),
  (104, 12, 'bankaccount', '银行账号',   'varchar',  160, NULL),
  (104, 13, 'paymode',     '结算方式',   'varchar',  80,  NULL),
  (104, 14, 'creditlimit', '信用额度',   'money',    100, '#,##0.00'),
  (104, 15, 'empcode',     '业务员',     'varchar',  70,  NULL),
  (104, 16, 'empname',     '业务员姓名', 'varchar',  80,  NULL),
  (104, 17, 'stopflag',    '停用',       'int',      40,  NULL),
  (104, 18, 'memo',        '备注',       'varchar',  200, NULL),
  (104, 19, 'createuser',  '建档人',     'varchar',  80,  NULL),
  (104, 20, 'createdate',  '建档时间',   'datetime', 130, NULL),
  -- 供应商
  (105, 1,  'vndcode',     '供应商编码', 'varchar',  80,  NULL),
  (105, 2,  'vndname',     '供应商名称', 'varchar',  200, NULL),
  (105, 3,  'shortname',   '简称',       'varchar',  80,  NULL),
  (105, 4,  'vndclass',    '供应商类别', 'varchar',  80,  NULL),
  (105, 5,  'province',    '省份',       'varchar',  70,  NULL),
  (105, 6,  'city',        '城市',       'varchar',  70,  NULL),
  (105, 7,  'address',     '地址',       'varchar',  200, NULL),
  (105, 8,  'contact',     '联系人',     'varchar',  70,  NULL),
  (105, 9,  'phone',       '电话',       'varchar',  110, NULL),
  (105, 10, 'taxno',       '税号',       'varchar',  150, NULL),
  (105, 11, 'bank',        '开户银行',   'varchar',  170, NULL),
  (105, 12, 'bankaccount', '银行账号',   'varchar',  160, NULL),
  (105, 13, 'paymode',     '结算方式',   'varchar',  80,  NULL),
  (105, 14, 'empcode',     '采购员',     'varchar',  70,  NULL),
  (105, 15, 'empname',     '采购员姓名', 'varchar',  80,  NULL),
  (105, 16, 'stopflag',    '停用',       'int',      40,  NULL),
  (105, 17, 'memo',        '备注',       'varchar',  200, NULL),
  (105, 18, 'createuser',  '建档人',     'varchar',  80,  NULL),
  (105, 19, 'createdate',  '建档时间',   'datetime', 130, NULL),
  -- 仓库
  (106, 1,  'stcode',   '仓库编码',   'varchar', 70,  NULL),
  (106, 2,  'stname',   '仓库名称',   'varchar', 120, NULL),
  (106, 3,  'sttype',   '仓库类型',   'varchar', 80,  NULL),
  (106, 4,  'address',  '地址',       'varchar', 220, NULL),
  (106, 5,  'empcode',  '仓管员',     'varchar', 70,  NULL),
  (106, 6,  'empname',  '仓管员姓名', 'varchar', 80,  NULL),
  (106, 7,  'phone',    '电话',       'varchar', 110, NULL),
  (106, 8,  'area',     '面积(平方米)', 'float', 90,  '#,##0'),
  (106, 9,  'stopflag', '停用',       'int',     40,  NULL),
  (106, 10, 'memo',     '备注',       'varchar', 200, NULL),
  -- 职员
  (107, 1, 'empcode',  '职员编码', 'varchar',  70,  NULL),
  (107, 2, 'empname',  '姓名',     'varchar',  80,  NULL),
  (107, 3, 'dept',     '部门',     'varchar',  80,  NULL),
  (107, 4, 'sex',      '性别',     'varchar',  40,  NULL),
  (107, 5, 'post',     '职务',     'varchar',  80,  NULL),
  (107, 6, 'mobile',   '手机',     'varchar',  110, NULL),
  (107, 7, 'hiredate', '入职日期', 'datetime', 90,  'yyyy-mm-dd'),
  (107, 8, 'stopflag', '离职',     'int',      40,  NULL),
  (107, 9, 'memo',     '备注',     'varchar',  200, NULL),
  -- 地区
  (108, 1, 'province', '省份', 'varchar', 80,  NULL),
  (108, 2, 'city',     '城市', 'varchar', 80,  NULL),
  (108, 3, 'areacode', '区号', 'varchar', 60,  NULL),
  (108, 4, 'memo',     '备注', 'varchar', 200, NULL);

-- Required before saving.
UPDATE gfield SET keyinput = 1 WHERE (formid, fieldid) IN (VALUES
  (101, 'matgroup'), (101, 'groupname'), (102, 'uom'),
  (103, 'matcode'), (103, 'matname'), (103, 'uom'),
  (104, 'cltcode'), (104, 'cltname'), (105, 'vndcode'), (105, 'vndname'),
  (106, 'stcode'), (106, 'stname'), (107, 'empcode'), (107, 'empname'), (107, 'dept'),
  (108, 'province'), (108, 'city'));

-- Filled by look-ups, formulas or initial values only.
UPDATE gfield SET readonly = 1 WHERE (formid, fieldid) IN (VALUES
  (103, 'groupname'), (103, 'taxprice'), (103, 'taxsaleprice'), (103, 'vndname'), (103, 'stname'),
  (104, 'empname'), (105, 'empname'), (106, 'empname'))
  OR (formid BETWEEN 101 AND 108 AND fieldid IN ('createuser', 'createdate'));

-- Pick lists from _sysdict.
UPDATE gfield SET GridControlType = 2, ControlType = 2,
       ft = CASE fieldid WHEN 'uom2' THEN '1' WHEN 'taxrate' THEN '2' WHEN 'cltclass' THEN '3'
                         WHEN 'paymode' THEN '4' WHEN 'province' THEN '5' WHEN 'dept' THEN '6'
                         WHEN 'sex' THEN '7' WHEN 'vndclass' THEN '8' WHEN 'sttype' THEN '9'
                         WHEN 'uomtype' THEN '10' END
 WHERE formid BETWEEN 101 AND 108
   AND fieldid IN ('uom2', 'taxrate', 'cltclass', 'paymode', 'province', 'dept', 'sex',
                   'vndclass', 'sttype', 'uomtype');

-- Check boxes ("1" ticked, "0" clear) and long free text.
UPDATE gfield SET GridControlType = 6, ControlType = 6, initValue = '0'
 WHERE formid BETWEEN 101 AND 108 AND fieldid = 'stopflag';
UPDATE gfield SET GridControlType = 7, ControlType = 7
 WHERE formid BETWEEN 101 AND 108 AND fieldid = 'memo';
-- Dates: a calendar in a record view, plain text in the grid.
UPDATE gfield SET ControlType = 5 WHERE formid BETWEEN 101 AND 108 AND data_type = 'datetime';

-- Look-ups in other forms (all single-table lists, hence FTFormType 1). fK names the
-- columns of the picked row, seekgroupid the fields of this form that receive them;
-- emptyrefdata clears the copied name as soon as the code is typed over.
UPDATE gfield SET GridControlType = 3, ControlType = 3, FTFormType = 1,
       ft = l.ft, fK = l.fk, seekgroupid = l.seek, spremissfield = l.sprem,
       dpremissfield = l.dprem, efilter = l.efilter, emptyrefdata = l.emptyref
  FROM (SELECT column1 AS formid, column2 AS fieldid, column3 AS ft, column4 AS fk,
               column5 AS seek, column6 AS sprem, column7 AS dprem, column8 AS efilter,
               column9 AS emptyref
          FROM (VALUES
    -- a subgroup belongs to a top group: pick among the top groups only
    (101, 'rootgroup', '101', 'matgroup', 'rootgroup', NULL, NULL, 'matgroup=rootgroup', NULL),
    -- materials hang under subgroups
    (103, 'matgroup', '101', 'matgroup;groupname', 'matgroup;groupname', NULL, NULL,
          'matgroup<>rootgroup', 'groupname'),
    (103, 'uom', '102', 'uom', 'uom', NULL, NULL, NULL, NULL),
    (103, 'vndcode', '105', 'vndcode;vndname', 'vndcode;vndname', NULL, NULL,
          'coalesce(stopflag,0)=0', 'vndname'),
    (103, 'stcode', '106', 'stcode;stname', 'stcode;stname', NULL, NULL,
          'coalesce(stopflag,0)=0', 'stname'),
    -- a city is picked among the cities of the row's province
    (104, 'city', '108', 'city', 'city', 'province', 'province', NULL, NULL),
    (104, 'empcode', '107', 'empcode;empname', 'empcode;empname', NULL, NULL,
          'dept=''销售部'' and coalesce(stopflag,0)=0', 'empname'),
    (105, 'city', '108', 'city', 'city', 'province', 'province', NULL, NULL),
    (105, 'empcode', '107', 'empcode;empname', 'empcode;empname', NULL, NULL,
          'dept=''采购部'' and coalesce(stopflag,0)=0', 'empname'),
    (106, 'empcode', '107', 'empcode;empname', 'empcode;empname', NULL, NULL,
          'dept=''仓储部'' and coalesce(stopflag,0)=0', 'empname'))) AS l
 WHERE gfield.formid = l.formid AND gfield.fieldid = l.fieldid;

-- A new province empties the city chosen for the old one.
UPDATE gfield SET emptyrefdata = 'city' WHERE formid IN (104, 105) AND fieldid = 'province';

-- Prices with tax follow the net prices and the tax rate, to the fen. The formulas run when a field
-- they name changes; a field's change is watched when it is a computed or a sum field, so
-- the inputs price, saleprice and taxrate carry calcuField 1 without a formula of their own.
UPDATE gfield SET calcuField = 1, formula = 'round(&price&*(1+&taxrate&),2)'
 WHERE formid = 103 AND fieldid = 'taxprice';
UPDATE gfield SET calcuField = 1, formula = 'round(&saleprice&*(1+&taxrate&),2)'
 WHERE formid = 103 AND fieldid = 'taxsaleprice';
UPDATE gfield SET calcuField = 1 WHERE formid = 103 AND fieldid IN ('price', 'saleprice', 'taxrate');
-- New materials start from zero prices at the common 13% rate, so the formulas always have
-- numbers to work with.
UPDATE gfield SET initValue = '0' WHERE formid = 103 AND fieldid IN ('price', 'saleprice');
UPDATE gfield SET initValue = '0.13' WHERE formid = 103 AND fieldid = 'taxrate';

-- Footer sums.
UPDATE gfield SET sumfield = 1 WHERE (formid, fieldid) IN (VALUES (104, 'creditlimit'), (106, 'area'));

-- Who created a row, and when.
UPDATE gfield SET initValue = '@user' WHERE formid BETWEEN 101 AND 108 AND fieldid = 'createuser';
UPDATE gfield SET initValue = '@day' WHERE formid BETWEEN 101 AND 108 AND fieldid = 'createdate';

-- Record-view layout (forms that show a row as captioned controls): four fields a row in
-- field order, the free-text field alone on a last, wider row.
UPDATE gfield SET visible = 1, RowNo = (statisid - 1) / 4 + 1, ColNo = (statisid - 1) % 4 + 1
 WHERE formid BETWEEN 101 AND 108;
UPDATE gfield SET RowNo = (SELECT max(g.RowNo) + 1 FROM gfield g
                            WHERE g.formid = gfield.formid AND g.fieldid <> 'memo'),
                  ColNo = 1, lengthnum = 3.5
 WHERE formid BETWEEN 101 AND 108 AND fieldid = 'memo';

------------------------------------------------------------------------------------------
-- Pick lists
------------------------------------------------------------------------------------------

INSERT INTO _sysdict (dictid, dictvalue) VALUES
  ('1', '吨'), ('1', '千克'), ('1', '米'), ('1', '平方米'), ('1', '立方米'), ('1', '根'),
  ('1', '支'), ('1', '张'), ('1', '捆'), ('1', '件'), ('1', '箱'), ('1', '盒'), ('1', '卷'), ('1', '打'),
  ('2', '0.13'), ('2', '0.09'), ('2', '0.06'), ('2', '0.03'), ('2', '0.01'), ('2', '0'),
  ('3', '工程施工'), ('3', '装饰装修'), ('3', '五金零售'), ('3', '房产开发'),
  ('3', '机关事业单位'), ('3', '个人客户'),
  ('4', '现金'), ('4', '银行转账'), ('4', '承兑汇票'), ('4', '月结30天'), ('4', '月结60天'),
  ('4', '预付款'),
  ('5', '浙江省'), ('5', '江苏省'), ('5', '上海市'), ('5', '安徽省'), ('5', '江西省'), ('5', '福建省'),
  ('6', '总经办'), ('6', '销售部'), ('6', '采购部'), ('6', '仓储部'), ('6', '财务部'), ('6', '行政部'),
  ('7', '男'), ('7', '女'),
  ('8', '生产厂家'), ('8', '一级代理'), ('8', '贸易商'),
  ('9', '成品库'), ('9', '露天堆场'), ('9', '退货库'),
  ('10', '重量'), ('10', '长度'), ('10', '面积'), ('10', '体积'), ('10', '数量');

------------------------------------------------------------------------------------------
-- Menu. treecontrol: 6 characters a level; a top-level entry's rowid equals its treecontrol.
-- menuid is the number typed in the quick-run box. Entries whose forms are not built yet
-- are inactive: the tree shows them, the quick-run box does not open them.
------------------------------------------------------------------------------------------

INSERT INTO _sysmenu (menuid, menuname, formid, formtype, parentmenu, rowid, treecontrol, actived) VALUES
  ('1', '基础资料', 0, 0, NULL, '100001', '100001', 1),
  ('101', '物料类别', 101, 1, '100001', '100011', '100001100011', 1),
  ('102', '计量单位', 102, 1, '100001', '100012', '100001100012', 1),
  ('103', '物料',     103, 1, '100001', '100013', '100001100013', 1),
  ('104', '客户',     104, 1, '100001', '100014', '100001100014', 1),
  ('105', '供应商',   105, 1, '100001', '100015', '100001100015', 1),
  ('106', '仓库',     106, 1, '100001', '100016', '100001100016', 1),
  ('107', '职员',     107, 1, '100001', '100017', '100001100017', 1),
  ('108', '地区',     108, 1, '100001', '100018', '100001100018', 1),
  ('2', '采购管理', 0, 0, NULL, '100002', '100002', 1),
  ('3101', '采购订单',   3101, 9, '100002', '100021', '100002100021', 0),
  ('2102', '采购入库单', 2102, 9, '100002', '100022', '100002100022', 0),
  ('3', '销售管理', 0, 0, NULL, '100003', '100003', 1),
  ('3102', '销售订单',   3102, 9, '100003', '100031', '100003100031', 0),
  ('2103', '销售出库单', 2103, 9, '100003', '100032', '100003100032', 0),
  ('4', '库存管理', 0, 0, NULL, '100004', '100004', 1),
  ('2105', '其他入库单', 2105, 9,  '100004', '100041', '100004100041', 0),
  ('2106', '其他出库单', 2106, 9,  '100004', '100042', '100004100042', 0),
  ('8009', '库存流水',   8009, 18, '100004', '100043', '100004100043', 0),
  ('8010', '库存余额',   8010, 18, '100004', '100044', '100004100044', 0),
  ('5', '系统设置', 0, 0, NULL, '100005', '100005', 1),
  ('75', '期间开账', 75, 22, '100005', '100051', '100005100051', 0),
  ('77', '期末结账', 77, 22, '100005', '100052', '100005100052', 0);

------------------------------------------------------------------------------------------
-- Document numbering of the documents to come, and the periods of 2026.
--   3001 采购订单 PO   2002 采购入库单 RK   3002 销售订单 SO   2003 销售出库单 CK
--   2005 其他入库单 QR   2006 其他出库单 QC
-- (2002 and 2005 are the stock documents that bring goods in.)
------------------------------------------------------------------------------------------

INSERT INTO gdoctype (formid, codeflag, curcode, codelength, periodtype) VALUES
  (3001, 'PO', 0, 10, '1'), (2002, 'RK', 0, 10, '1'), (3002, 'SO', 0, 10, '1'),
  (2003, 'CK', 0, 10, '1'), (2005, 'QR', 0, 10, '1'), (2006, 'QC', 0, 10, '1');

WITH RECURSIVE month(m) AS (SELECT 1 UNION ALL SELECT m + 1 FROM month WHERE m < 12)
INSERT INTO gperiod (periodid, begindate, enddate, state, companyid, periodtype)
SELECT printf('2026-%02d', m),
       printf('2026-%02d-01', m),
       date(printf('2026-%02d-01', m), '+1 month', '-1 day'),
       '打开', '01', '1'
  FROM month;

------------------------------------------------------------------------------------------
-- Links between the lists. sortid numbers a form's links; hotkey is the short-cut.
------------------------------------------------------------------------------------------

INSERT INTO _sysfunclink (origformid, origformtype, linkformid, linkformtype, linkdescribe, sortid,
                          hotkey, origfields, linkfields, link_datafields, self_datafields) VALUES
  (103, 1, '101', 1, '查看物料类别',   1, 'ctrl+L', 'matgroup', 'matgroup', NULL, NULL),
  (103, 1, '105', 1, '查看默认供应商', 2, 'ctrl+G', 'vndcode',  'vndcode',  NULL, NULL),
  (103, 1, '106', 1, '查看默认仓库',   3, 'ctrl+K', 'stcode',   'stcode',   NULL, NULL),
  (101, 1, '103', 1, '本类物料',       1, 'F8',     'matgroup', 'matgroup', NULL, NULL),
  (104, 1, '107', 1, '查看业务员',     1, 'ctrl+Y', 'empcode',  'empcode',  NULL, NULL),
  -- lists the cities of the customer's province; 返回 copies the picked one back
  (104, 1, '108', 1, '选择城市',       2, 'ctrl+R', 'province', 'province', 'province;city', 'province;city'),
  (105, 1, '107', 1, '查看采购员',     1, 'ctrl+Y', 'empcode',  'empcode',  NULL, NULL),
  (106, 1, '107', 1, '查看仓管员',     1, 'ctrl+Y', 'empcode',  'empcode',  NULL, NULL);

------------------------------------------------------------------------------------------
-- Saved query conditions of the administrator.
------------------------------------------------------------------------------------------

INSERT INTO _sysquery (username, formid, formtype, queryname)
SELECT u.username, q.column1, 1, q.column2
  FROM _sysuser u, (VALUES (103, '钢材'), (103, '高价在用物料'),
                           (104, '浙江工程客户'), (104, '信用额度10万以上')) q
 WHERE u.usercode = 'admin';

INSERT INTO _sysquerydetail (username, formid, formtype, queryname, queryid, joinflag, notflag,
                             fieldid, fieldname, conflag, fieldvalue, sequence, data_type)
SELECT u.username, d.column1, 1, d.column2, NULL, '与', 0, d.column3, d.column4, d.column5,
       d.column6, d.column7, d.column8
  FROM _sysuser u, (VALUES
    (103, '钢材',             'matgroup',    '类别编码', '匹配', '01',      1, 'varchar'),
    (103, '高价在用物料',     'taxprice',    '含税价',   '>=',   '500',     1, 'money'),
    (103, '高价在用物料',     'stopflag',    '停用',     '=',    '0',       2, 'int'),
    (104, '浙江工程客户',     'province',    '省份',     '匹配', '浙江',    1, 'varchar'),
    (104, '浙江工程客户',     'cltclass',    '客户类别', '匹配', '工程施工', 2, 'varchar'),
    (104, '信用额度10万以上', 'creditlimit', '信用额度', '>=',   '100000',  1, 'money')) d
 WHERE u.usercode = 'admin';
