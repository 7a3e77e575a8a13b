-- Demo business: 恒通五金建材批发 (Hengtong Hardware & Building Materials), a wholesaler of
-- steel, pipes, cement, hardware, cable, paint and boards. These are its master-data tables.
--
-- Conventions the forms rely on:
--   * every table has a text column rowid: the row identifier drawn from the "rowid" counter
--     when a row is added through a form; it is the update key of the row;
--   * text columns compare without regard to case (COLLATE NOCASE); money and rates are REAL;
--     dates are ISO text in datetime columns;
--   * codes and names the forms mark as required are NOT NULL and non-empty here as well, and
--     codes are unique, so a row the form's own check did not look at is still refused.
--   * optional columns have no NOT NULL: a new row written by a form carries NULL for every
--     column nobody filled in.
--   * column names follow the stock documents and stock computations that read them later:
--     imatgeneral.matcode/matgroup/uom, imatgroup.matgroup/rootgroup, stcode, cltcode, vndcode.

-- 物料类别: two levels. A top group has rootgroup = matgroup; a subgroup names its top group.
CREATE TABLE imatgroup (
  rowid      varchar(20) COLLATE NOCASE NOT NULL PRIMARY KEY,
  matgroup   varchar(20) COLLATE NOCASE NOT NULL UNIQUE CHECK (matgroup <> ''),
  groupname  varchar(40) COLLATE NOCASE NOT NULL CHECK (groupname <> ''),
  rootgroup  varchar(20) COLLATE NOCASE,
  memo       TEXT COLLATE NOCASE
);

-- 计量单位: the unit's own text is its code (吨, 米, 袋 ...).
CREATE TABLE uom (
  rowid     varchar(20) COLLATE NOCASE NOT NULL PRIMARY KEY,
  uom       varchar(10) COLLATE NOCASE NOT NULL UNIQUE CHECK (uom <> ''),
  uomtype   varchar(20) COLLATE NOCASE,
  memo      TEXT COLLATE NOCASE
);

-- 地区: cities by province; customers and vendors pick their city from the rows of their province.
CREATE TABLE region (
  rowid     varchar(20) COLLATE NOCASE NOT NULL PRIMARY KEY,
  province  varchar(20) COLLATE NOCASE NOT NULL CHECK (province <> ''),
  city      varchar(20) COLLATE NOCASE NOT NULL CHECK (city <> ''),
  areacode  varchar(10) COLLATE NOCASE,
  memo      TEXT COLLATE NOCASE,
  UNIQUE (province, city)
);

-- 职员
CREATE TABLE employee (
  rowid     varchar(20) COLLATE NOCASE NOT NULL PRIMARY KEY,
  empcode   varchar(20) COLLATE NOCASE NOT NULL UNIQUE CHECK (empcode <> ''),
  empname   varchar(20) COLLATE NOCASE NOT NULL CHECK (empname <> ''),
  dept      varchar(20) COLLATE NOCASE,
  sex       varchar(2) COLLATE NOCASE,
  post      varchar(20) COLLATE NOCASE,
  mobile    varchar(20) COLLATE NOCASE,
  hiredate  datetime,
  stopflag  INTEGER DEFAULT 0,
  memo      TEXT COLLATE NOCASE
);

-- 仓库
CREATE TABLE store (
  rowid     varchar(20) COLLATE NOCASE NOT NULL PRIMARY KEY,
  stcode    varchar(20) COLLATE NOCASE NOT NULL UNIQUE CHECK (stcode <> ''),
  stname    varchar(40) COLLATE NOCASE NOT NULL CHECK (stname <> ''),
  sttype    varchar(20) COLLATE NOCASE,
  address   varchar(100) COLLATE NOCASE,
  empcode   varchar(20) COLLATE NOCASE,   -- 仓管员
  empname   varchar(20) COLLATE NOCASE,
  phone     varchar(20) COLLATE NOCASE,
  area      REAL,                         -- 面积, square metres
  stopflag  INTEGER DEFAULT 0,
  memo      TEXT COLLATE NOCASE
);

-- 客户
CREATE TABLE customer (
  rowid        varchar(20) COLLATE NOCASE NOT NULL PRIMARY KEY,
  cltcode      varchar(20) COLLATE NOCASE NOT NULL UNIQUE CHECK (cltcode <> ''),
  cltname      varchar(60) COLLATE NOCASE NOT NULL CHECK (cltname <> ''),
  shortname    varchar(20) COLLATE NOCASE,
  cltclass     varchar(20) COLLATE NOCASE,
  province     varchar(20) COLLATE NOCASE,
  city         varchar(20) COLLATE NOCASE,
  address      varchar(100) COLLATE NOCASE,
  contact      varchar(20) COLLATE NOCASE,
  phone        varchar(20) COLLATE NOCASE,
  taxno        varchar(30) COLLATE NOCASE,
  bank         varchar(60) COLLATE NOCASE,
  bankaccount  varchar(40) COLLATE NOCASE,
  paymode      varchar(20) COLLATE NOCASE,
  creditlimit  REAL,
  empcode      varchar(20) COLLATE NOCASE,   -- 业务员
  empname      varchar(20) COLLATE NOCASE,
  stopflag     INTEGER DEFAULT 0,
  memo         TEXT COLLATE NOCASE,
  createuser   varchar(20) COLLATE NOCASE,
  createdate   datetime
);

-- 供应商
CREATE TABLE vendor (
  rowid        varchar(20) COLLATE NOCASE NOT NULL PRIMARY KEY,
  vndcode      varchar(20) COLLATE NOCASE NOT NULL UNIQUE CHECK (vndcode <> ''),
  vndname      varchar(60) COLLATE NOCASE NOT NULL CHECK (vndname <> ''),
  shortname    varchar(20) COLLATE NOCASE,
  vndclass     varchar(20) COLLATE NOCASE,
  province     varchar(20) COLLATE NOCASE,
  city         varchar(20) COLLATE NOCASE,
  address      varchar(100) COLLATE NOCASE,
  contact      varchar(20) COLLATE NOCASE,
  phone        varchar(20) COLLATE NOCASE,
  taxno        varchar(30) COLLATE NOCASE,
  bank         varchar(60) COLLATE NOCASE,
  bankaccount  varchar(40) COLLATE NOCASE,
  paymode      varchar(20) COLLATE NOCASE,
  empcode      varchar(20) COLLATE NOCASE,   -- 采购员
  empname      varchar(20) COLLATE NOCASE,
  stopflag     INTEGER DEFAULT 0,
  memo         TEXT COLLATE NOCASE,
  createuser   varchar(20) COLLATE NOCASE,
  createdate   datetime
);

-- 物料. price and saleprice exclude tax; taxprice and taxsaleprice are computed by the
-- material form's formulas from them and taxrate.
CREATE TABLE imatgeneral (
  rowid         varchar(20) COLLATE NOCASE NOT NULL PRIMARY KEY,
  matcode       varchar(20) COLLATE NOCASE NOT NULL UNIQUE CHECK (matcode <> ''),
  matname       varchar(60) COLLATE NOCASE NOT NULL CHECK (matname <> ''),
  model         varchar(60) COLLATE NOCASE,
  matgroup      varchar(20) COLLATE NOCASE,
  groupname     varchar(40) COLLATE NOCASE,
  uom           varchar(10) COLLATE NOCASE,
  uom2          varchar(10) COLLATE NOCASE,   -- 辅助单位
  brand         varchar(30) COLLATE NOCASE,
  price         REAL,
  taxrate       REAL,
  taxprice      REAL,
  saleprice     REAL,
  taxsaleprice  REAL,
  vndcode       varchar(20) COLLATE NOCASE,   -- 默认供应商
  vndname       varchar(60) COLLATE NOCASE,
  stcode        varchar(20) COLLATE NOCASE,   -- 默认仓库
  stname        varchar(40) COLLATE NOCASE,
  minstock      REAL,
  maxstock      REAL,
  stopflag      INTEGER DEFAULT 0,
  memo          TEXT COLLATE NOCASE,
  createuser    varchar(20) COLLATE NOCASE,
  createdate    datetime
);
CREATE INDEX imatgeneral_matgroup ON imatgeneral (matgroup);
