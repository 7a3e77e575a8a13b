-- The demo business's stock documents and balances: the tables that confirmed documents post
-- into and that the period end and the stock computations read.
--
--   imatdoc_h / imatdoc_d   stock documents (header, lines). FormID tells the kind: 2002
--                           采购入库单 and 2005 其他入库单 bring goods in; 2003 销售出库单 and
--                           2006 其他出库单 take them out. DocStatus 100 is confirmed.
--   log_imatdoc_h           the audit log of the stock documents (创建, 修改, 确认)
--   imatstbalance           stock per period, store, material and variant
--   fsubbalance             sub-ledger balance per period, account and analysis value
--   tempimatstbalance,      work tables of the period end: the carried-forward values
--   tempfsubbalance
--
-- Key columns that are joined into one text by the period statements (periodid + stcode +
-- matcode + cv1 ...) are NOT NULL ON CONFLICT REPLACE DEFAULT '': a NULL would make the whole key NULL.

CREATE TABLE imatdoc_h (
  rowid         varchar(20) COLLATE NOCASE,
  DocCode       varchar(20) COLLATE NOCASE NOT NULL PRIMARY KEY,
  FormID        INTEGER NOT NULL DEFAULT 0,
  DocType       varchar(20) COLLATE NOCASE,     -- the document's kind as text (采购入库 ...)
  DocDate       datetime,
  PeriodID      varchar(10) COLLATE NOCASE,
  refcode       varchar(30) COLLATE NOCASE,     -- the business partner's own number
  stcode        varchar(20) COLLATE NOCASE,
  stname        varchar(40) COLLATE NOCASE,
  cltCode       varchar(20) COLLATE NOCASE,
  cltName       varchar(60) COLLATE NOCASE,
  vndcode       varchar(20) COLLATE NOCASE,
  vndname       varchar(60) COLLATE NOCASE,
  empcode       varchar(20) COLLATE NOCASE,
  empname       varchar(20) COLLATE NOCASE,
  HDtext        TEXT COLLATE NOCASE,
  blclosed      INTEGER DEFAULT 0,
  ClearDocCode  varchar(20) COLLATE NOCASE,
  linkcode      varchar(20) COLLATE NOCASE,     -- the order this document fulfils
  sumdigit      REAL,                           -- sums of the lines, copied by the form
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
-- The stock computations read a range of dates of confirmed documents: a range of this index,
-- which also holds what they read of the header (kind, store), so the table is not visited.
CREATE INDEX imatdoc_h_date ON imatdoc_h (DocDate, DocStatus, FormID, stcode, DocCode);
CREATE INDEX imatdoc_h_form ON imatdoc_h (FormID, DocDate);
-- The period end groups a period's lines (the server reads only that period's documents).
CREATE INDEX imatdoc_h_period ON imatdoc_h (PeriodID);

CREATE TABLE imatdoc_d (
  rowid       varchar(20) COLLATE NOCASE NOT NULL PRIMARY KEY,
  DocCode     varchar(20) COLLATE NOCASE NOT NULL,
  DocItem     INTEGER,
  MatCode     varchar(20) COLLATE NOCASE,
  MatName     varchar(60) COLLATE NOCASE,
  MatGroup    varchar(20) COLLATE NOCASE,
  model       varchar(60) COLLATE NOCASE,
  cv1         varchar(20) COLLATE NOCASE NOT NULL ON CONFLICT REPLACE DEFAULT '',
  cv2         varchar(20) COLLATE NOCASE NOT NULL ON CONFLICT REPLACE DEFAULT '',
  cv3         varchar(20) COLLATE NOCASE NOT NULL ON CONFLICT REPLACE DEFAULT '',
  cv4         varchar(20) COLLATE NOCASE NOT NULL ON CONFLICT REPLACE DEFAULT '',
  cv5         varchar(20) COLLATE NOCASE NOT NULL ON CONFLICT REPLACE DEFAULT '',
  UOM         varchar(10) COLLATE NOCASE,
  Digit       REAL,                           -- quantity
  price       REAL,
  totalmoney  REAL,
  memo        TEXT COLLATE NOCASE
);
-- A document's lines; with the key and quantity beside the code, the balance computation reads
-- the lines of a range of documents from the index alone, however much history the table holds.
CREATE INDEX imatdoc_d_doccode ON imatdoc_d (DocCode, MatCode, cv1, cv2, cv3, cv4, cv5, Digit);
CREATE INDEX imatdoc_d_matcode ON imatdoc_d (MatCode);

CREATE TABLE log_imatdoc_h (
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
CREATE INDEX log_imatdoc_h_doccode ON log_imatdoc_h (doccode);

CREATE TABLE imatstbalance (
  periodid  varchar(10) COLLATE NOCASE NOT NULL,
  stcode    varchar(20) COLLATE NOCASE NOT NULL ON CONFLICT REPLACE DEFAULT '',
  matcode   varchar(20) COLLATE NOCASE NOT NULL ON CONFLICT REPLACE DEFAULT '',
  cv1       varchar(20) COLLATE NOCASE NOT NULL ON CONFLICT REPLACE DEFAULT '',
  cv2       varchar(20) COLLATE NOCASE NOT NULL ON CONFLICT REPLACE DEFAULT '',
  cv3       varchar(20) COLLATE NOCASE NOT NULL ON CONFLICT REPLACE DEFAULT '',
  cv4       varchar(20) COLLATE NOCASE NOT NULL ON CONFLICT REPLACE DEFAULT '',
  cv5       varchar(20) COLLATE NOCASE NOT NULL ON CONFLICT REPLACE DEFAULT '',
  prestock  REAL NOT NULL ON CONFLICT REPLACE DEFAULT 0,           -- opening stock of the period
  stock     REAL NOT NULL ON CONFLICT REPLACE DEFAULT 0,           -- closing stock (opening + in - out)
  PRIMARY KEY (periodid, stcode, matcode, cv1, cv2, cv3, cv4, cv5)
);

CREATE TABLE tempimatstbalance (
  periodid  varchar(10) COLLATE NOCASE NOT NULL,
  stcode    varchar(20) COLLATE NOCASE NOT NULL ON CONFLICT REPLACE DEFAULT '',
  matcode   varchar(20) COLLATE NOCASE NOT NULL ON CONFLICT REPLACE DEFAULT '',
  cv1       varchar(20) COLLATE NOCASE NOT NULL ON CONFLICT REPLACE DEFAULT '',
  cv2       varchar(20) COLLATE NOCASE NOT NULL ON CONFLICT REPLACE DEFAULT '',
  cv3       varchar(20) COLLATE NOCASE NOT NULL ON CONFLICT REPLACE DEFAULT '',
  cv4       varchar(20) COLLATE NOCASE NOT NULL ON CONFLICT REPLACE DEFAULT '',
  cv5       varchar(20) COLLATE NOCASE NOT NULL ON CONFLICT REPLACE DEFAULT '',
  stock     REAL NOT NULL ON CONFLICT REPLACE DEFAULT 0
);
-- The period end looks every stock row of the next period up here.
CREATE INDEX tempimatstbalance_key ON tempimatstbalance (periodid, stcode, matcode, cv1, cv2, cv3, cv4, cv5);

-- debit and credit are the period's postings to the account, kept on the balance row.
CREATE TABLE fsubbalance (
  periodid    varchar(10) COLLATE NOCASE NOT NULL,
  acctcode    varchar(20) COLLATE NOCASE NOT NULL ON CONFLICT REPLACE DEFAULT '',
  cv          varchar(20) COLLATE NOCASE NOT NULL ON CONFLICT REPLACE DEFAULT '',
  cvvalue     varchar(20) COLLATE NOCASE NOT NULL ON CONFLICT REPLACE DEFAULT '',
  prebalance  REAL NOT NULL ON CONFLICT REPLACE DEFAULT 0,
  debit       REAL NOT NULL ON CONFLICT REPLACE DEFAULT 0,
  credit      REAL NOT NULL ON CONFLICT REPLACE DEFAULT 0,
  balance     REAL NOT NULL ON CONFLICT REPLACE DEFAULT 0,
  PRIMARY KEY (periodid, acctcode, cv, cvvalue)
);

CREATE TABLE tempfsubbalance (
  periodid  varchar(10) COLLATE NOCASE NOT NULL,
  acctcode  varchar(20) COLLATE NOCASE NOT NULL ON CONFLICT REPLACE DEFAULT '',
  cv        varchar(20) COLLATE NOCASE NOT NULL ON CONFLICT REPLACE DEFAULT '',
  cvvalue   varchar(20) COLLATE NOCASE NOT NULL ON CONFLICT REPLACE DEFAULT '',
  balance   REAL NOT NULL ON CONFLICT REPLACE DEFAULT 0
);
CREATE INDEX tempfsubbalance_key ON tempfsubbalance (periodid, acctcode, cv, cvvalue);
