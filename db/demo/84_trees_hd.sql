-- Demo business: a customer's organisation as a tree under the customer, and a supplier's
-- price list filtered by the material tree, with an access rule for a second user.
--
-- Form ids (menu numbers are the same)
--   5201 客户组织架构 (form type 20): header 客户 picked from the customer list; its
--        departments and contacts as a tree (编号 and 名称 make a node's caption)
--   5202 供应商价格表 (form type 30): header 供应商 picked from the vendor list; its prices,
--        listed by the material tree of 物料类别 (double click a group, or 未分配 / 所有)
--
-- The second user 李四 (code lisi, a buyer of steel) sees only the prices of material groups
-- beginning with 01 (钢材) in 5202. The demo's users all log in with the password given
-- when the database was created.

CREATE TABLE custorg (
  rowid        varchar(6) COLLATE NOCASE NOT NULL PRIMARY KEY,
  treecontrol  varchar(60) COLLATE NOCASE NOT NULL,
  parentrowid  varchar(6) COLLATE NOCASE,
  cltcode      varchar(20) COLLATE NOCASE NOT NULL CHECK (cltcode <> ''),
  cltname      varchar(60) COLLATE NOCASE,
  unitcode     varchar(20) COLLATE NOCASE NOT NULL CHECK (unitcode <> ''),
  unitname     varchar(60) COLLATE NOCASE,
  unitkind     varchar(10) COLLATE NOCASE,   -- 部门 or 联系人
  post         varchar(20) COLLATE NOCASE,
  phone        varchar(20) COLLATE NOCASE,
  memo         TEXT COLLATE NOCASE
);
CREATE INDEX custorg_cltcode ON custorg (cltcode, treecontrol);

CREATE TABLE vndprice (
  rowid       varchar(6) COLLATE NOCASE NOT NULL PRIMARY KEY,
  vndcode     varchar(20) COLLATE NOCASE NOT NULL CHECK (vndcode <> ''),
  vndname     varchar(60) COLLATE NOCASE,
  matgroup    varchar(20) COLLATE NOCASE,
  matcode     varchar(20) COLLATE NOCASE NOT NULL CHECK (matcode <> ''),
  matname     varchar(60) COLLATE NOCASE,
  model       varchar(60) COLLATE NOCASE,
  uom         varchar(10) COLLATE NOCASE,
  price       REAL,
  taxrate     REAL,
  taxprice    REAL,
  memo        TEXT COLLATE NOCASE,
  createuser  varchar(20) COLLATE NOCASE,
  createdate  datetime,
  UNIQUE (vndcode, matcode)
);
CREATE INDEX vndprice_vndcode ON vndprice (vndcode, matgroup);

INSERT INTO _systablekey (tablename, keyfields) VALUES ('custorg', 'rowid'), ('vndprice', 'rowid');

INSERT INTO gform (formid, formname, hdtable, dttable, index1, showfind) VALUES
  (5201, '客户组织架构', 'custorg', 'custorg', '', 1),
  (5202, '供应商价格表', 'vndprice', 'vndprice', 'matcode', 1);

-- 5201: a node is captioned by 编号 and 名称; 5202 is classified by the tree of 物料类别.
INSERT INTO _systreeset (formid, nodeid, listfield, treeformid) VALUES
  (5201, 'unitcode', 'unitname', NULL),
  (5202, NULL, NULL, 101);

INSERT INTO gfield (formid, headflag, statisid, fieldid, fieldname, data_type, gridlength,
                    displayformat, showongrid, readonly, visible, RowNo, ColNo, lengthnum,
                    ControlType, GridControlType, datalink, initValue, keyinput) VALUES
  -- 客户组织架构: the header
  (5201, 0, 1, 'cltcode', '客户',     'varchar', 80,  NULL, 0, 0, 1, 1, 1, 1, 3, 1, 1, NULL, 1),
  (5201, 0, 2, 'cltname', '客户名称', 'varchar', 200, NULL, 0, 1, 1, 1, 2, 2, 1, 1, 0, NULL, 0),
  -- 客户组织架构: the tree rows, shown in the record view
  (5201, 1, 1,  'rowid',       '行号',     'varchar', 60,  NULL, 0, 1, 0, 0, 0, 1, 1, 1, 0, NULL, 0),
  (5201, 1, 2,  'treecontrol', '结构码',   'varchar', 120, NULL, 0, 1, 0, 0, 0, 1, 1, 1, 0, NULL, 0),
  (5201, 1, 3,  'parentrowid', '上级',     'varchar', 60,  NULL, 0, 1, 0, 0, 0, 1, 1, 1, 0, NULL, 0),
  (5201, 1, 4,  'cltcode',     '客户',     'varchar', 80,  NULL, 0, 1, 0, 0, 0, 1, 1, 1, 0, 'cltcode', 0),
  (5201, 1, 5,  'cltname',     '客户名称', 'varchar', 160, NULL, 0, 1, 0, 0, 0, 1, 1, 1, 0, 'cltname', 0),
  (5201, 1, 6,  'unitcode',    '编号',     'varchar', 70,  NULL, 1, 0, 1, 1, 1, 1, 1, 1, 0, NULL, 1),
  (5201, 1, 7,  'unitname',    '名称',     'varchar', 140, NULL, 1, 0, 1, 1, 2, 2, 1, 1, 0, NULL, 1),
  (5201, 1, 8,  'unitkind',    '类别',     'varchar', 60,  NULL, 1, 0, 1, 2, 1, 1, 1, 1, 0, '部门', 0),
  (5201, 1, 9,  'post',        '职务',     'varchar', 80,  NULL, 1, 0, 1, 2, 2, 1, 1, 1, 0, NULL, 0),
  (5201, 1, 10, 'phone',       '电话',     'varchar', 100, NULL, 1, 0, 1, 3, 1, 1, 1, 1, 0, NULL, 0),
  (5201, 1, 11, 'memo',        '备注',     'varchar', 160, NULL, 1, 0, 1, 4, 1, 2, 1, 1, 0, NULL, 0),
  -- 供应商价格表: the header
  (5202, 0, 1, 'vndcode', '供应商',     'varchar', 80,  NULL, 0, 0, 1, 1, 1, 1, 3, 1, 1, NULL, 1),
  (5202, 0, 2, 'vndname', '供应商名称', 'varchar', 200, NULL, 0, 1, 1, 1, 2, 2, 1, 1, 0, NULL, 0),
  -- 供应商价格表: the price rows
  (5202, 1, 1,  'rowid',      '行号',     'varchar', 60,  NULL,   0, 1, 0, 0, 0, 1, 1, 1, 0, NULL, 0),
  (5202, 1, 2,  'vndcode',    '供应商',   'varchar', 80,  NULL,   0, 1, 0, 0, 0, 1, 1, 1, 0, 'vndcode', 0),
  (5202, 1, 3,  'vndname',    '供应商名称', 'varchar', 160, NULL, 0, 1, 0, 0, 0, 1, 1, 1, 0, 'vndname', 0),
  (5202, 1, 4,  'matgroup',   '类别',     'varchar', 60,  NULL,   1, 1, 0, 0, 0, 1, 1, 1, 0, NULL, 0),
  (5202, 1, 5,  'matcode',    '物料编码', 'varchar', 90,  NULL,   1, 0, 0, 0, 0, 1, 1, 3, 0, NULL, 1),
  (5202, 1, 6,  'matname',    '物料名称', 'varchar', 140, NULL,   1, 1, 0, 0, 0, 1, 1, 1, 0, NULL, 0),
  (5202, 1, 7,  'model',      '规格型号', 'varchar', 100, NULL,   1, 1, 0, 0, 0, 1, 1, 1, 0, NULL, 0),
  (5202, 1, 8,  'uom',        '单位',     'varchar', 50,  NULL,   1, 1, 0, 0, 0, 1, 1, 1, 0, NULL, 0),
  (5202, 1, 9,  'price',      '进价',     'money',   80,  '0.00', 1, 0, 0, 0, 0, 1, 1, 1, 0, '0', 0),
  (5202, 1, 10, 'taxrate',    '税率',     'float',   50,  NULL,   1, 0, 0, 0, 0, 1, 1, 1, 0, '0.13', 0),
  (5202, 1, 11, 'taxprice',   '含税进价', 'money',   80,  '0.00', 1, 1, 0, 0, 0, 1, 1, 1, 0, '0', 0),
  (5202, 1, 12, 'memo',       '备注',     'varchar', 160, NULL,   1, 0, 0, 0, 0, 1, 1, 1, 0, NULL, 0),
  (5202, 1, 13, 'createuser', '建档人',   'varchar', 70,  NULL,   1, 1, 0, 0, 0, 1, 1, 1, 0, '@user', 0),
  (5202, 1, 14, 'createdate', '建档时间', 'datetime', 130, NULL,  1, 1, 0, 0, 0, 1, 1, 1, 0, '@day', 0);

UPDATE gfield SET ft = '104', FTFormType = 1, fK = 'cltcode;cltname', seekgroupid = 'cltcode;cltname',
                  efilter = 'coalesce(stopflag,0)=0', emptyrefdata = 'cltname'
 WHERE formid = 5201 AND headflag = 0 AND fieldid = 'cltcode';
UPDATE gfield SET ft = '105', FTFormType = 1, fK = 'vndcode;vndname', seekgroupid = 'vndcode;vndname',
                  efilter = 'coalesce(stopflag,0)=0', emptyrefdata = 'vndname'
 WHERE formid = 5202 AND headflag = 0 AND fieldid = 'vndcode';
-- A material brings its group, so the row lands in the group's listing.
UPDATE gfield SET ft = '103', FTFormType = 1, fK = 'matcode;matname;model;uom;matgroup;taxrate',
                  seekgroupid = 'matcode;matname;model;uom;matgroup;taxrate',
                  efilter = 'coalesce(stopflag,0)=0', emptyrefdata = 'matname;model;uom'
 WHERE formid = 5202 AND headflag = 1 AND fieldid = 'matcode';
UPDATE gfield SET calcuField = 1 WHERE formid = 5202 AND headflag = 1 AND fieldid IN ('price', 'taxrate');
UPDATE gfield SET calcuField = 1, formula = 'round(&price&*(1+&taxrate&),2)'
 WHERE formid = 5202 AND headflag = 1 AND fieldid = 'taxprice';
-- The material group of a price row is subject to the users' access rules.
UPDATE gfield SET blcheckauth = 1 WHERE formid = 5202 AND headflag = 1 AND fieldid = 'matgroup';

------------------------------------------------------------------------------------------
-- The second user and the rule that narrows what he sees.
------------------------------------------------------------------------------------------

INSERT INTO _sysuser (usercode, psword, username)
  SELECT 'lisi', '', '李四' WHERE NOT EXISTS (SELECT 1 FROM _sysuser WHERE usercode = 'lisi');
INSERT INTO _sysuseraccessdetail (usercode, formid, fieldid, modfvalues) VALUES
  ('lisi', 5202, 'matgroup', '01');

------------------------------------------------------------------------------------------
-- Menu: the organisation under 销售管理, the supplier prices under 采购管理.
------------------------------------------------------------------------------------------

INSERT INTO _sysmenu (menuid, menuname, formid, formtype, parentmenu, rowid, treecontrol, actived) VALUES
  ('5201', '客户组织架构', 5201, 20, '100003', '105201', '100003105201', 1),
  ('5202', '供应商价格表', 5202, 30, '100002', '105202', '100002105202', 1);

------------------------------------------------------------------------------------------
-- Data
------------------------------------------------------------------------------------------

-- Two customers' organisations: departments, a section under one, and their contacts.
INSERT INTO custorg (rowid, treecontrol, parentrowid, cltcode, cltname, unitcode, unitname, unitkind,
                     post, phone) VALUES
  ('152001', '152001',             NULL,     'C0001', '杭州宏远建筑工程有限公司', 'D01', '总经理办公室', '部门', NULL, '0571-85000101'),
  ('152002', '152001152002',       '152001', 'C0001', '杭州宏远建筑工程有限公司', 'P01', '王建国', '联系人', '总经理', '13905710001'),
  ('152003', '152003',             NULL,     'C0001', '杭州宏远建筑工程有限公司', 'D02', '采购部', '部门', NULL, '0571-85000102'),
  ('152004', '152003152004',       '152003', 'C0001', '杭州宏远建筑工程有限公司', 'D0201', '物资科', '部门', NULL, NULL),
  ('152005', '152003152004152005', '152004', 'C0001', '杭州宏远建筑工程有限公司', 'P02', '张伟', '联系人', '物资科长', '13905710002'),
  ('152006', '152003152004152006', '152004', 'C0001', '杭州宏远建筑工程有限公司', 'P03', '李娜', '联系人', '材料员', '13905710003'),
  ('152007', '152007',             NULL,     'C0001', '杭州宏远建筑工程有限公司', 'D03', '财务部', '部门', NULL, '0571-85000103'),
  ('152008', '152007152008',       '152007', 'C0001', '杭州宏远建筑工程有限公司', 'P04', '陈静', '联系人', '会计', '13905710004'),
  ('152009', '152009',             NULL,     'C0002', '浙江鑫达装饰工程有限公司', 'D01', '工程部', '部门', NULL, '0571-86000201'),
  ('152010', '152009152010',       '152009', 'C0002', '浙江鑫达装饰工程有限公司', 'P01', '赵磊', '联系人', '项目经理', '13805710011');

-- Each vendor's prices for the materials it supplies by default.
INSERT INTO vndprice (rowid, vndcode, vndname, matgroup, matcode, matname, model, uom, price, taxrate,
                      taxprice, memo, createuser, createdate)
SELECT printf('%06d', 153000 + row_number() OVER (ORDER BY v.vndcode, m.matcode)),
       v.vndcode, v.vndname, m.matgroup, m.matcode, m.matname, m.model, m.uom, m.price, m.taxrate,
       round(m.price * (1 + m.taxrate), 2), NULL, '系统管理员', '2026-01-10 09:00:00'
  FROM imatgeneral m JOIN vendor v ON v.vndcode = m.vndcode;

-- Row and node identifiers continue after these rows.
UPDATE _sysParameters
   SET nodeid = max(nodeid, (SELECT max(CAST(rowid AS INTEGER)) FROM
                               (SELECT rowid FROM custorg UNION ALL SELECT rowid FROM vndprice)))
 WHERE nodename = 'rowid';
UPDATE _sysParameters
   SET nodeid = max(nodeid, (SELECT max(CAST(rowid AS INTEGER)) FROM _sysmenu))
 WHERE nodename = 'treeid';
