-- Quorin system schema: the tables the program itself reads and writes. Business tables
-- (documents, balances, their views and log_ tables) belong to a business, not here.
--
-- Conventions
--   * Text compares without regard to case, as the older engines did: every text column is
--     declared COLLATE NOCASE. Sizes are kept where the program reads them (varchar(n)).
--   * The declared type tells the program how to type a field: "int" gives an integer,
--     real/money/numeric a number with a fraction, date/time a date-time, anything else text.
--   * Dates are stored as ISO text ("yyyy-mm-dd" or "yyyy-mm-dd hh:mm:ss").
--   * Flags are integers: 1 is on, any other value off. Defaults give a row that is shown and
--     usable when a configuration row leaves a flag out.
--   * The script may run again on an existing database: it creates what is missing and seeds
--     only rows that are not there yet (counters are never reset).

------------------------------------------------------------------------------------------
-- Forms and their fields
------------------------------------------------------------------------------------------

CREATE TABLE IF NOT EXISTS gform (
  formid            INTEGER PRIMARY KEY,
  formname          TEXT COLLATE NOCASE,
  hdtable           TEXT COLLATE NOCASE,   -- head (master) table, the listed table of single-table forms
  dttable           TEXT COLLATE NOCASE,   -- detail table of header-and-detail forms
  index1            TEXT COLLATE NOCASE,   -- ";"-separated sort fields of the in-memory copy
  showadd           INTEGER NOT NULL DEFAULT 1,
  showdel           INTEGER NOT NULL DEFAULT 1,
  showsave          INTEGER NOT NULL DEFAULT 1,
  showfind          INTEGER NOT NULL DEFAULT 1,
  queryform         INTEGER NOT NULL DEFAULT 0,   -- 1 makes the form read-only
  refresh_aftersave INTEGER NOT NULL DEFAULT 0,
  transgroupcode    TEXT COLLATE NOCASE,          -- posting group of documents
  predocstatus      INTEGER,                      -- status of a document in entry
  postdocstatus     INTEGER,                      -- status of a confirmed document
  dataformid        TEXT COLLATE NOCASE,          -- further form ids, ","-separated
  DealAfterDocSave  TEXT COLLATE NOCASE,
  checkdocpost      TEXT COLLATE NOCASE
);

-- One row per field of a form. A field is identified by formid, fieldid and headflag
-- (0: head table field, 1: detail table field). The look-up form type is one column,
-- FTFormType, which the program also reads under the spelling ftformtype.
CREATE TABLE IF NOT EXISTS gfield (
  formid           INTEGER NOT NULL,
  fieldid          TEXT COLLATE NOCASE NOT NULL,
  headflag         INTEGER NOT NULL DEFAULT 0,
  statisid         INTEGER NOT NULL DEFAULT 0,    -- column and row order
  fieldname        TEXT COLLATE NOCASE,
  data_type        TEXT COLLATE NOCASE,           -- "varchar", "int", "datetime", ...
  gridlength       INTEGER,
  displayformat    TEXT COLLATE NOCASE,
  readonly         INTEGER NOT NULL DEFAULT 0,
  keyinput         INTEGER NOT NULL DEFAULT 0,    -- required before saving
  showongrid       INTEGER NOT NULL DEFAULT 1,
  sumfield         INTEGER NOT NULL DEFAULT 0,
  visible          INTEGER NOT NULL DEFAULT 0,    -- shown as a header control (needs RowNo, ColNo)
  StatisFlag       INTEGER NOT NULL DEFAULT 1,    -- offered by the query field chooser
  ControlType      INTEGER NOT NULL DEFAULT 1,    -- header control kind (1 edit)
  GridControlType  INTEGER NOT NULL DEFAULT 1,    -- grid column kind (1 plain)
  ft               TEXT COLLATE NOCASE,           -- pick-list dictid or look-up form id
  FTFormType       INTEGER NOT NULL DEFAULT 0,    -- look-up form type (0 is taken as 1)
  fK               TEXT COLLATE NOCASE,
  seekgroupid      TEXT COLLATE NOCASE,
  spremissfield    TEXT COLLATE NOCASE,
  dpremissfield    TEXT COLLATE NOCASE,
  efilter          TEXT COLLATE NOCASE,
  emptyrefdata     TEXT COLLATE NOCASE,
  calcuField       INTEGER NOT NULL DEFAULT 0,
  formula          TEXT COLLATE NOCASE,
  initValue        TEXT COLLATE NOCASE,
  RowNo            INTEGER NOT NULL DEFAULT 0,
  ColNo            INTEGER NOT NULL DEFAULT 0,
  lengthnum        REAL NOT NULL DEFAULT 1,       -- control width in column units, may be fractional
  hidelabel        INTEGER NOT NULL DEFAULT 0,
  datalink         INTEGER NOT NULL DEFAULT 0,    -- header link field of header-and-detail forms
  blcheckauth      INTEGER NOT NULL DEFAULT 0,    -- subject to per-user access rules
  UNIQUE (formid, fieldid, headflag)
);
CREATE INDEX IF NOT EXISTS gfield_form_order ON gfield (formid, headflag, statisid);

-- Pick-list values: dictid is text, so both "dictid='7'" and "dictid=7" find the list.
CREATE TABLE IF NOT EXISTS _sysdict (
  dictid     TEXT COLLATE NOCASE NOT NULL,
  dictvalue  TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS _sysdict_dictid ON _sysdict (dictid);

-- Menu entries. treecontrol holds 6 characters per level; a top-level entry has rowid = treecontrol.
CREATE TABLE IF NOT EXISTS _sysmenu (
  menuid       TEXT COLLATE NOCASE,    -- number typed in the quick-run box
  menuname     TEXT COLLATE NOCASE,
  formid       INTEGER NOT NULL DEFAULT 0,   -- 0 or less: a folder
  formtype     INTEGER NOT NULL DEFAULT 0,   -- 0 or less: a folder
  parentmenu   TEXT COLLATE NOCASE,
  rowid        TEXT COLLATE NOCASE,
  treecontrol  TEXT COLLATE NOCASE,
  actived      INTEGER NOT NULL DEFAULT 1    -- only active entries open from the quick-run box
);
CREATE INDEX IF NOT EXISTS _sysmenu_treecontrol ON _sysmenu (treecontrol);
CREATE INDEX IF NOT EXISTS _sysmenu_menuid ON _sysmenu (menuid);

-- Users. psword holds an Argon2id hash string, never the password itself.
CREATE TABLE IF NOT EXISTS _sysuser (
  usercode  varchar(20) COLLATE NOCASE NOT NULL,
  psword    TEXT,
  username  varchar(20) COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS _sysuser_usercode ON _sysuser (usercode);

-- Named counters: nodeid is the last value handed out.
-- The row "GetXXXX" feeds the database-side row identifier. Its values are written as
-- 6 base-36 digits starting with a letter, so the counter is spent after 26 * 36^5 values.
CREATE TABLE IF NOT EXISTS _sysParameters (
  nodename  TEXT COLLATE NOCASE PRIMARY KEY,
  nodeid    INTEGER NOT NULL DEFAULT 0,
  CONSTRAINT GetXXXX_ids_left CHECK (nodename <> 'GetXXXX' OR nodeid < 1572120576)
);

-- Document numbering per form: codeflag + zeros + running number.
CREATE TABLE IF NOT EXISTS gdoctype (
  formid      INTEGER PRIMARY KEY,
  codeflag    TEXT COLLATE NOCASE NOT NULL DEFAULT '',
  curcode     INTEGER NOT NULL DEFAULT 0,    -- last number handed out
  codelength  INTEGER NOT NULL DEFAULT 10,
  periodtype  TEXT COLLATE NOCASE            -- joins gperiod.periodtype
);

-- Accounting periods, "yyyy-mm". state: "未启用" not enabled, "打开" open, "已结账" closed.
CREATE TABLE IF NOT EXISTS gperiod (
  periodid    varchar(7) COLLATE NOCASE PRIMARY KEY,
  begindate   datetime,
  enddate     datetime,
  state       TEXT COLLATE NOCASE NOT NULL DEFAULT '未启用',
  companyid   TEXT COLLATE NOCASE,
  periodtype  TEXT COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS log_gperiod (
  username   TEXT COLLATE NOCASE,
  doctype    TEXT COLLATE NOCASE,      -- "打开" or "结账"
  periodid   TEXT COLLATE NOCASE,
  eventtime  datetime DEFAULT (datetime('now', 'localtime'))
);

-- Update keys of tables: ";"-separated key columns.
CREATE TABLE IF NOT EXISTS _systablekey (
  tablename  TEXT COLLATE NOCASE NOT NULL,
  keyfields  TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS _systablekey_tablename ON _systablekey (tablename);

-- Installation information: exactly one row gives the main window its title.
CREATE TABLE IF NOT EXISTS _sysinfo (
  productname    TEXT COLLATE NOCASE,
  schemaversion  INTEGER,
  createdate     datetime DEFAULT (datetime('now', 'localtime'))
);

------------------------------------------------------------------------------------------
-- Saved query conditions, per user and form
------------------------------------------------------------------------------------------

CREATE TABLE IF NOT EXISTS _sysquery (
  username   varchar(20) COLLATE NOCASE,
  formid     INTEGER,
  formtype   INTEGER,
  queryname  varchar(20) COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS _sysquery_owner ON _sysquery (username, formid, formtype);

-- The query panel's working copy takes these columns, in this order, with these sizes.
CREATE TABLE IF NOT EXISTS _sysquerydetail (
  username    varchar(20) COLLATE NOCASE,
  formid      INTEGER,
  formtype    INTEGER,
  queryname   varchar(20) COLLATE NOCASE,
  queryid     INTEGER,
  joinflag    varchar(20) COLLATE NOCASE,   -- "与" and, anything else or
  notflag     INTEGER NOT NULL DEFAULT 0,
  fieldid     varchar(40) COLLATE NOCASE,
  fieldname   varchar(50) COLLATE NOCASE,
  conflag     varchar(20) COLLATE NOCASE,   -- "匹配", "为空", "=", "<", ">", ">=", "<="
  fieldvalue  varchar(50) COLLATE NOCASE,
  sequence    INTEGER,
  data_type   varchar(20) COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS _sysquerydetail_owner ON _sysquerydetail (username, formid, formtype, queryname);

------------------------------------------------------------------------------------------
-- Links between forms
------------------------------------------------------------------------------------------

-- linkformid is text: for document targets it may name a field of the originating window.
CREATE TABLE IF NOT EXISTS _sysfunclink (
  origformid        INTEGER NOT NULL,
  origformtype      INTEGER NOT NULL,
  linkformid        TEXT COLLATE NOCASE,
  linkformtype      INTEGER,
  linkdescribe      TEXT COLLATE NOCASE,
  sortid            INTEGER NOT NULL,
  hotkey            TEXT COLLATE NOCASE,
  origfields        TEXT COLLATE NOCASE,
  linkfields        TEXT COLLATE NOCASE,
  link_datafields   TEXT COLLATE NOCASE,
  self_datafields   TEXT COLLATE NOCASE,
  linkmode          INTEGER NOT NULL DEFAULT 0,
  refresh_origform  INTEGER NOT NULL DEFAULT 0,
  UNIQUE (origformid, origformtype, sortid)
);

------------------------------------------------------------------------------------------
-- User grid layouts and the export log
------------------------------------------------------------------------------------------

CREATE TABLE IF NOT EXISTS userformat (
  usercode    varchar(20) COLLATE NOCASE NOT NULL,
  username    varchar(20) COLLATE NOCASE,
  formid      INTEGER NOT NULL,
  formtype    INTEGER NOT NULL,
  formatname  TEXT COLLATE NOCASE NOT NULL,
  formatstr   TEXT COLLATE NOCASE,    -- field ids, each followed by ";"
  widthstr    TEXT COLLATE NOCASE,    -- widths, each followed by ";"
  visstr      TEXT COLLATE NOCASE,    -- "1" or "0", each followed by ";"
  dcflag      INTEGER NOT NULL DEFAULT 0,   -- the user's default layout of the form
  UNIQUE (usercode, formid, formtype, formatname)
);

CREATE TABLE IF NOT EXISTS log_excelout (
  formid     INTEGER,
  formname   TEXT COLLATE NOCASE,
  usercode   varchar(20) COLLATE NOCASE,
  username   varchar(20) COLLATE NOCASE,
  event      TEXT COLLATE NOCASE,
  eventtime  datetime DEFAULT (datetime('now', 'localtime'))
);

------------------------------------------------------------------------------------------
-- Trees, stored files, per-user access rules
------------------------------------------------------------------------------------------

-- nodeid and listfield name the columns shown in a node's caption.
CREATE TABLE IF NOT EXISTS _systreeset (
  formid      INTEGER PRIMARY KEY,
  nodeid      TEXT COLLATE NOCASE,
  listfield   TEXT COLLATE NOCASE,
  treeformid  INTEGER               -- the tree form of tree-filtered forms
);

CREATE TABLE IF NOT EXISTS sysfile (
  autoid     INTEGER PRIMARY KEY AUTOINCREMENT,   -- write-back key
  formid     INTEGER NOT NULL,
  filename   TEXT COLLATE NOCASE,
  filevalue  BLOB,
  memo       TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS sysfile_formid ON sysfile (formid);

-- modfvalues: ";"-separated value prefixes a user may see in a field of a form.
CREATE TABLE IF NOT EXISTS _sysuseraccessdetail (
  usercode    varchar(20) COLLATE NOCASE NOT NULL,
  formid      INTEGER NOT NULL,
  fieldid     TEXT COLLATE NOCASE NOT NULL,
  modfvalues  TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS _sysuseraccessdetail_user ON _sysuseraccessdetail (usercode, formid);

CREATE VIEW IF NOT EXISTS vsysuseraccessdetail AS
  SELECT usercode, formid, fieldid, modfvalues FROM _sysuseraccessdetail;

------------------------------------------------------------------------------------------
-- Documents: sums, posting checks, posting steps, list date ranges
------------------------------------------------------------------------------------------

CREATE TABLE IF NOT EXISTS _sysmasterdetail (
  formid              INTEGER PRIMARY KEY,
  DetailSumFields     TEXT COLLATE NOCASE,
  MasterSumFields     TEXT COLLATE NOCASE,
  detailFormid        INTEGER,              -- the form describing sub-detail rows
  SUBDetailSumFields  TEXT COLLATE NOCASE,
  SUBMasterSumFields  TEXT COLLATE NOCASE
);

-- formid is compared both as a number and as quoted text: integer affinity serves both.
CREATE TABLE IF NOT EXISTS _sysdata_range_check (
  formid     INTEGER NOT NULL,
  actived    INTEGER NOT NULL DEFAULT 1,
  datatable  TEXT COLLATE NOCASE,
  updatesql  TEXT COLLATE NOCASE,    -- every row it yields is one message (column infomessage)
  stoped     INTEGER NOT NULL DEFAULT 0     -- 1: a message blocks the confirmation
);
CREATE INDEX IF NOT EXISTS _sysdata_range_check_formid ON _sysdata_range_check (formid);

CREATE TABLE IF NOT EXISTS _systransgroupdetail (
  transgroupcode  TEXT COLLATE NOCASE NOT NULL,
  sortid          INTEGER NOT NULL DEFAULT 0,
  datatable       TEXT COLLATE NOCASE,
  updatesql       TEXT COLLATE NOCASE,
  filterstring    TEXT COLLATE NOCASE,
  updatesql2      TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS _systransgroupdetail_group ON _systransgroupdetail (transgroupcode, sortid);

-- Default date range of a document list, in days added to today. The defaults equal what a
-- list without a row uses: the last seven days, all unconfirmed documents shown.
CREATE TABLE IF NOT EXISTS _sysdatefilter (
  formid         INTEGER PRIMARY KEY,
  begindate      INTEGER NOT NULL DEFAULT -7,
  enddate        INTEGER NOT NULL DEFAULT 0,
  showallnopost  INTEGER NOT NULL DEFAULT 1
);

------------------------------------------------------------------------------------------
-- Report layouts and statistics
------------------------------------------------------------------------------------------

-- template holds the report engine's layout as text.
CREATE TABLE IF NOT EXISTS _sysreport (
  formid      INTEGER NOT NULL,
  formtype    INTEGER NOT NULL,
  reportname  TEXT COLLATE NOCASE NOT NULL,
  template    TEXT,
  showonmenu  INTEGER NOT NULL DEFAULT 1,
  PRIMARY KEY (formid, formtype, reportname)
);

CREATE TABLE IF NOT EXISTS _sysreportdatalink (
  formid        INTEGER NOT NULL,
  formtype      INTEGER NOT NULL,
  linkdataname  TEXT COLLATE NOCASE,
  sqlstring     TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS _sysreportdatalink_form ON _sysreportdatalink (formid, formtype);

-- StatisID is compared as text.
CREATE TABLE IF NOT EXISTS _sysStatis (
  formid      INTEGER NOT NULL,
  StatisID    TEXT COLLATE NOCASE NOT NULL,
  StatisName  TEXT COLLATE NOCASE,
  CrossField  TEXT COLLATE NOCASE,
  PRIMARY KEY (formid, StatisID)
);

CREATE TABLE IF NOT EXISTS _sysStatisdetail (
  formid        INTEGER NOT NULL,
  StatisID      TEXT COLLATE NOCASE NOT NULL,
  Sequence      INTEGER NOT NULL DEFAULT 0,
  fieldid       TEXT COLLATE NOCASE,
  StatisType    TEXT COLLATE NOCASE,   -- "分组", "汇总", "最大", "最小", "平均", "个数"
  FieldCaption  TEXT COLLATE NOCASE,
  DisplayWidth  INTEGER
);
CREATE INDEX IF NOT EXISTS _sysStatisdetail_statis ON _sysStatisdetail (formid, StatisID, Sequence);

------------------------------------------------------------------------------------------
-- Stored procedures and table-valued functions
------------------------------------------------------------------------------------------

-- body is SQLite SQL using the parameters as @name. The columns of the last statement's
-- first row that carry an output parameter's name (without "@") give its value.
CREATE TABLE IF NOT EXISTS _sysprocedure (
  procname  TEXT COLLATE NOCASE PRIMARY KEY,
  prockind  TEXT COLLATE NOCASE NOT NULL DEFAULT 'P' CHECK (prockind IN ('P', 'F')),
  body      TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS _sysprocparam (
  procname                  TEXT COLLATE NOCASE NOT NULL
                            REFERENCES _sysprocedure (procname) ON DELETE CASCADE,
  ordinal_position          INTEGER NOT NULL,
  parameter_name            TEXT COLLATE NOCASE NOT NULL,   -- with its "@"
  data_type                 TEXT COLLATE NOCASE NOT NULL,
  parameter_mode            TEXT COLLATE NOCASE NOT NULL DEFAULT 'IN'
                            CHECK (parameter_mode IN ('IN', 'INOUT', 'OUT')),
  character_maximum_length  INTEGER,
  numeric_precision         INTEGER,
  numeric_scale             INTEGER,
  PRIMARY KEY (procname, ordinal_position),
  UNIQUE (procname, parameter_name)
);

-- What INFORMATION_SCHEMA.PARAMETERS answers: specific_name is the catalogue's procname.
-- A return value is listed at ordinal 0, before the parameters, as the server lists it.
CREATE VIEW IF NOT EXISTS INFORMATION_SCHEMA_PARAMETERS AS
  SELECT procname AS specific_name,
         parameter_name, data_type, ordinal_position, character_maximum_length,
         numeric_precision, numeric_scale, parameter_mode
    FROM _sysprocparam;

------------------------------------------------------------------------------------------
-- Rows the system needs to run
------------------------------------------------------------------------------------------

-- Row and tree identifiers must be six-digit numbers: both counters start at 100000.
INSERT OR IGNORE INTO _sysParameters (nodename, nodeid) VALUES ('rowid', 100000);
INSERT OR IGNORE INTO _sysParameters (nodename, nodeid) VALUES ('treeid', 100000);
INSERT OR IGNORE INTO _sysParameters (nodename, nodeid) VALUES ('temp', 0);
INSERT OR IGNORE INTO _sysParameters (nodename, nodeid) VALUES ('GetXXXX', 0);

INSERT INTO _sysinfo (productname, schemaversion)
  SELECT 'Quorin进销存', 1 WHERE NOT EXISTS (SELECT 1 FROM _sysinfo);

-- The administrator. The password hash is set when the database is created (quorin-tool
-- init): until then psword is the empty text, which stands for the empty password. A NULL
-- psword means no password was ever set: such a user cannot log in.
INSERT INTO _sysuser (usercode, psword, username)
  SELECT 'admin', '', '系统管理员'
   WHERE NOT EXISTS (SELECT 1 FROM _sysuser WHERE usercode = 'admin');

-- GetXXXX: a new 6-character row identifier, never handed out before. The "GetXXXX" counter
-- plus 10 * 36^5 written in base 36 always starts with a letter, so these identifiers never
-- meet the all-digit ones of the "rowid" counter. One statement, so it is atomic. Written as
-- an upsert whose inserted row copies the current counter: a missing counter row makes that
-- copy NULL and the statement fails instead of returning nothing.
INSERT OR IGNORE INTO _sysprocedure (procname, prockind, body) VALUES ('GetXXXX;1', 'P',
'INSERT INTO _sysParameters (nodename, nodeid)
   SELECT ''GetXXXX'', (SELECT nodeid FROM _sysParameters WHERE nodename = ''GetXXXX'') WHERE true
   ON CONFLICT (nodename) DO UPDATE SET nodeid = nodeid + 1
   RETURNING (SELECT substr(d, v / 60466176 % 36 + 1, 1) || substr(d, v / 1679616 % 36 + 1, 1)
                  || substr(d, v / 46656 % 36 + 1, 1) || substr(d, v / 1296 % 36 + 1, 1)
                  || substr(d, v / 36 % 36 + 1, 1) || substr(d, v % 36 + 1, 1)
                FROM (SELECT nodeid + 604661760 AS v,
                             ''0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ'' AS d)) AS XXXX');
INSERT OR IGNORE INTO _sysprocparam VALUES ('GetXXXX;1', 0, '@RETURN_VALUE', 'int', 'OUT', NULL, 10, 0);
INSERT OR IGNORE INTO _sysprocparam VALUES ('GetXXXX;1', 1, '@XXXX', 'varchar', 'INOUT', 6, NULL, NULL);

-- sp_newdoccode: the next document code of a form. It draws from gdoctype.curcode like the
-- program's own numbering and writes the code the same way: codeflag, zeros up to 10 bytes
-- (a Chinese character counts 2), the number. Both ways therefore share one sequence per form.
-- A form without a gdoctype row makes the statement fail (NOT NULL curcode) instead of
-- returning no code. @opid is accepted and not used.
INSERT OR IGNORE INTO _sysprocedure (procname, prockind, body) VALUES ('sp_newdoccode;1', 'P',
'INSERT INTO gdoctype (formid, curcode)
   SELECT @formid, (SELECT curcode FROM gdoctype WHERE formid = @formid) WHERE true
   ON CONFLICT (formid) DO UPDATE SET curcode = curcode + 1
   RETURNING codeflag
             || substr(''0000000000'', 1, max(0, 10 - length(codeflag)
                    - (length(CAST(codeflag AS BLOB)) - length(codeflag)) / 2 - length(curcode)))
             || curcode AS doccode');
INSERT OR IGNORE INTO _sysprocparam VALUES ('sp_newdoccode;1', 0, '@RETURN_VALUE', 'int', 'OUT', NULL, 10, 0);
INSERT OR IGNORE INTO _sysprocparam VALUES ('sp_newdoccode;1', 1, '@formid', 'int', 'IN', NULL, 10, 0);
INSERT OR IGNORE INTO _sysprocparam VALUES ('sp_newdoccode;1', 2, '@opid', 'varchar', 'IN', 20, NULL, NULL);
INSERT OR IGNORE INTO _sysprocparam VALUES ('sp_newdoccode;1', 3, '@doccode', 'varchar', 'INOUT', 16, NULL, NULL);
