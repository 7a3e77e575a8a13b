// The system schema (db/schema.sql) in a database of its own, on whichever database the run
// proves (the embedded file or the server), read through the program's own connection: the
// tables and columns the program reads, the types it reads them as, defaults, case-insensitive
// keys, the seed rows, and the two catalogue procedures run by the procedure runner as the
// program runs them (parameters bound by name, outputs read from the result columns).
#include "platform/db/connection_backend.h"
#include "platform/db/datasets/record_set.h"
#include "platform/db/db_error.h"
#include "platform/db/procedure_catalog.h"
#include "platform/db/stored_procedure.h"
#include "platform/db/value.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace quorin {
namespace {

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

using Arg = std::variant<std::monostate, long long, std::string>;

// The outcome of one statement or procedure call: the first row's columns by lower-case name,
// or the error (the database's text and, on the server, its SQLSTATE).
struct Outcome {
  std::map<std::string, std::optional<std::string>> row;
  bool hasRow = false;
  std::string error;
  std::string sqlState;
  bool ok() const { return error.empty(); }
  std::string text(const std::string& column) const {
    auto it = row.find(lower(column));
    return it == row.end() || !it->second ? std::string() : *it->second;
  }
};

// A column of a result as the program's result reader describes it.
struct ColumnInfo {
  FieldType type = FieldType::Unknown;
  std::string declType;
  int size = 0;
};

class SchemaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = std::make_unique<test::TempDatabase>();
  }
  void TearDown() override { db_.reset(); }

  Connection& conn() { return db_->conn(); }

  // Runs a script written in the embedded database's style (rewritten for the server); the
  // error text, empty on success.
  std::string exec(const std::string& sql) {
    try {
      conn().executeScript(QString::fromStdString(sql));
      return "";
    } catch (const DbError& e) {
      return e.text().toStdString();
    }
  }

  // The rows of a statement; the first row's columns go into the outcome.
  Outcome run(const std::string& sql) {
    Outcome out;
    RecordSet rs;
    try {
      conn().openInto(QString::fromStdString(sql), {}, rs);
    } catch (const DbError& e) {
      out.error = e.text().toStdString();
      out.sqlState = e.sqlState().toStdString();
      return out;
    }
    take(rs, out);
    return out;
  }

  // Runs a catalogue procedure through the procedure runner, the way the program calls
  // GetXXXX and sp_newdoccode: arguments by "@name" (missing ones NULL), all or nothing.
  Outcome call(const std::string& proc, const std::map<std::string, Arg>& args = {}) {
    Outcome out;
    const ProcedureDef* def = conn().procedures().findProcedure(QString::fromStdString(proc));
    if (!def) {
      out.error = "no procedure " + proc;
      return out;
    }
    QVariantMap values;
    for (const auto& [name, arg] : args) {
      QVariant v;
      if (auto* n = std::get_if<long long>(&arg)) v = qint64(*n);
      if (auto* s = std::get_if<std::string>(&arg)) v = QString::fromStdString(*s);
      values.insert(QString::fromStdString(lower(name)), v);
    }
    RecordSet rs;
    try {
      runProcedure(conn(), *def, values, &rs);
    } catch (const DbError& e) {
      out.error = e.text().toStdString();
      out.sqlState = e.sqlState().toStdString();
      return out;
    }
    take(rs, out);
    return out;
  }

  // The first column of the first row as text; "<no row>" or "<null>" when there is none.
  std::string scalar(const std::string& sql) {
    RecordSet rs;
    try {
      conn().openInto(QString::fromStdString(sql), {}, rs);
    } catch (const DbError& e) {
      ADD_FAILURE() << sql << ": " << e.text().toStdString();
      return "<error>";
    }
    if (rs.isEmpty() || rs.fieldCount() == 0) return "<no row>";
    if (rs.cell(0, 0).isNull()) return "<null>";
    return rs.text(0, 0).toStdString();
  }

  // The first row's columns as texts joined together, in the statement's order.
  std::string joined(const std::string& sql) {
    RecordSet rs;
    try {
      conn().openInto(QString::fromStdString(sql), {}, rs);
    } catch (const DbError& e) {
      ADD_FAILURE() << sql << ": " << e.text().toStdString();
      return "<error>";
    }
    if (rs.isEmpty()) return "<no row>";
    std::string out;
    for (int c = 0; c < rs.fieldCount(); ++c) out += rs.text(0, c).toStdString();
    return out;
  }

  // Column name (lower case) -> the result reader's field definition, views included; empty
  // when there is no such table or view.
  std::map<std::string, ColumnInfo> columnsOf(const std::string& table) {
    std::map<std::string, ColumnInfo> cols;
    RecordSet rs;
    try {
      conn().openInto(QString::fromStdString("select * from " + table + " where 1=0"), {}, rs);
    } catch (const DbError&) {
      return cols;
    }
    for (const FieldDef& f : rs.fieldDefs())
      cols[lower(f.name.toStdString())] = {f.type, f.declType.toStdString(), f.size};
    return cols;
  }

  std::string body(const std::string& procname) {
    return scalar("select body from _sysprocedure where procname='" + procname + "'");
  }

  // A row refused for repeating a unique key: the file names the constraint kind in its text,
  // the server gives the SQLSTATE of a unique violation.
  bool refusedAsDuplicate(const std::string& sql) {
    try {
      conn().executeScript(QString::fromStdString(sql));
      return false;
    } catch (const DbError& e) {
      if (conn().isServer()) return e.sqlState() == QLatin1String("23505");
      return e.text().contains(QLatin1String("UNIQUE constraint failed"));
    }
  }

 private:
  static void take(RecordSet& rs, Outcome& out) {
    if (rs.isEmpty()) return;
    out.hasRow = true;
    for (int c = 0; c < rs.fieldCount(); ++c) {
      const std::string name = lower(rs.fieldDef(c).name.toStdString());
      out.row[name] = rs.cell(0, c).isNull() ? std::nullopt : std::optional<std::string>(rs.text(0, c).toStdString());
    }
  }

  std::unique_ptr<test::TempDatabase> db_;
};

// ---------------------------------------------------------------------------------------------
// Tables and columns

constexpr FieldType I = FieldType::Integer;
constexpr FieldType T = FieldType::Text;
constexpr FieldType F = FieldType::Float;
constexpr FieldType D = FieldType::DateTime;
constexpr FieldType B = FieldType::Blob;

struct Col {
  const char* name;
  FieldType type;
};
struct TableCase {
  const char* table;
  std::vector<Col> columns;
};

// Every table and view the program reads or writes, with the columns it uses under the type
// it reads them as.
const std::vector<TableCase> kTables = {
    {"gform", {{"formid", I}, {"formname", T}, {"hdtable", T}, {"dttable", T}, {"index1", T},
               {"showadd", I}, {"showdel", I}, {"showsave", I}, {"showfind", I}, {"queryform", I},
               {"refresh_aftersave", I}, {"transgroupcode", T}, {"predocstatus", I},
               {"postdocstatus", I}, {"dataformid", T}, {"DealAfterDocSave", T}, {"checkdocpost", T}}},
    {"gfield", {{"formid", I}, {"fieldid", T}, {"headflag", I}, {"statisid", I}, {"fieldname", T},
                {"data_type", T}, {"gridlength", I}, {"displayformat", T}, {"readonly", I},
                {"keyinput", I}, {"showongrid", I}, {"sumfield", I}, {"visible", I},
                {"StatisFlag", I}, {"ControlType", I}, {"GridControlType", I}, {"ft", T},
                {"FTFormType", I}, {"ftformtype", I}, {"fK", T}, {"seekgroupid", T},
                {"spremissfield", T}, {"dpremissfield", T}, {"efilter", T}, {"emptyrefdata", T},
                {"calcuField", I}, {"formula", T}, {"initValue", T}, {"RowNo", I}, {"ColNo", I},
                {"lengthnum", F}, {"hidelabel", I}, {"datalink", I}, {"blcheckauth", I}}},
    {"_sysdict", {{"dictid", T}, {"dictvalue", T}}},
    {"_sysmenu", {{"menuid", T}, {"menuname", T}, {"formid", I}, {"formtype", I}, {"parentmenu", T},
                  {"rowid", T}, {"treecontrol", T}, {"actived", I}}},
    {"_sysuser", {{"usercode", T}, {"psword", T}, {"username", T}}},
    {"_sysParameters", {{"nodename", T}, {"nodeid", I}}},
    {"gdoctype", {{"formid", I}, {"codeflag", T}, {"curcode", I}, {"codelength", I}, {"periodtype", T}}},
    {"gperiod", {{"periodid", T}, {"begindate", D}, {"enddate", D}, {"state", T}, {"companyid", T},
                 {"periodtype", T}}},
    {"log_gperiod", {{"username", T}, {"doctype", T}, {"periodid", T}, {"eventtime", D}}},
    {"_systablekey", {{"tablename", T}, {"keyfields", T}}},
    {"_sysinfo", {}},
    {"_sysquery", {{"username", T}, {"formid", I}, {"formtype", I}, {"queryname", T}}},
    {"_sysquerydetail", {{"username", T}, {"formid", I}, {"formtype", I}, {"queryname", T},
                         {"queryid", I}, {"joinflag", T}, {"notflag", I}, {"fieldid", T},
                         {"fieldname", T}, {"conflag", T}, {"fieldvalue", T}, {"sequence", I},
                         {"data_type", T}}},
    {"_sysfunclink", {{"origformid", I}, {"origformtype", I}, {"linkformid", T}, {"linkformtype", I},
                      {"linkdescribe", T}, {"sortid", I}, {"hotkey", T}, {"origfields", T},
                      {"linkfields", T}, {"link_datafields", T}, {"self_datafields", T},
                      {"linkmode", I}, {"refresh_origform", I}}},
    {"userformat", {{"usercode", T}, {"username", T}, {"formid", I}, {"formtype", I},
                    {"formatname", T}, {"formatstr", T}, {"widthstr", T}, {"visstr", T}, {"dcflag", I}}},
    {"log_excelout", {{"formid", I}, {"formname", T}, {"usercode", T}, {"username", T}, {"event", T},
                      {"eventtime", D}}},
    {"_systreeset", {{"formid", I}, {"nodeid", T}, {"listfield", T}, {"treeformid", I}}},
    {"sysfile", {{"formid", I}, {"filename", T}, {"filevalue", B}, {"autoid", I}, {"memo", T}}},
    {"_sysuseraccessdetail", {{"usercode", T}, {"formid", I}, {"fieldid", T}, {"modfvalues", T}}},
    {"vsysuseraccessdetail", {{"usercode", T}, {"formid", I}, {"fieldid", T}, {"modfvalues", T}}},
    {"_sysmasterdetail", {{"formid", I}, {"DetailSumFields", T}, {"MasterSumFields", T},
                          {"detailFormid", I}, {"SUBDetailSumFields", T}, {"SUBMasterSumFields", T}}},
    {"_sysdata_range_check", {{"formid", I}, {"actived", I}, {"datatable", T}, {"updatesql", T},
                              {"stoped", I}}},
    {"_systransgroupdetail", {{"transgroupcode", T}, {"sortid", I}, {"datatable", T}, {"updatesql", T},
                              {"filterstring", T}, {"updatesql2", T}}},
    {"_sysdatefilter", {{"formid", I}, {"begindate", I}, {"enddate", I}, {"showallnopost", I}}},
    {"_sysreport", {{"formid", I}, {"formtype", I}, {"reportname", T}, {"template", T}, {"showonmenu", I}}},
    {"_sysreportdatalink", {{"formid", I}, {"formtype", I}, {"linkdataname", T}, {"sqlstring", T}}},
    {"_sysStatis", {{"formid", I}, {"StatisID", T}, {"StatisName", T}, {"CrossField", T}}},
    {"_sysStatisdetail", {{"formid", I}, {"StatisID", T}, {"Sequence", I}, {"fieldid", T},
                          {"StatisType", T}, {"FieldCaption", T}, {"DisplayWidth", I}}},
    {"_sysprocedure", {{"procname", T}, {"prockind", T}, {"body", T}}},
    {"_sysprocparam", {{"procname", T}, {"ordinal_position", I}, {"parameter_name", T}, {"data_type", T},
                       {"parameter_mode", T}, {"character_maximum_length", I}, {"numeric_precision", I},
                       {"numeric_scale", I}}},
    {"INFORMATION_SCHEMA_PARAMETERS",
     {{"specific_name", T}, {"parameter_name", T}, {"data_type", T}, {"ordinal_position", I},
      {"character_maximum_length", I}, {"numeric_precision", I}, {"numeric_scale", I},
      {"parameter_mode", T}}},
};

TEST_F(SchemaTest, EveryTableHasTheColumnsTheProgramReadsUnderTheTypeItReadsThemAs) {
  for (const TableCase& tc : kTables) {
    SCOPED_TRACE(tc.table);
    auto cols = columnsOf(tc.table);
    ASSERT_FALSE(cols.empty()) << "missing table or view";
    for (const Col& c : tc.columns) {
      auto it = cols.find(lower(c.name));
      ASSERT_NE(it, cols.end()) << "missing column " << c.name;
      // The field's type, and the type its declared type names to the rest of the program.
      EXPECT_EQ(fieldTypeName(it->second.type), std::string(fieldTypeName(c.type)))
          << c.name << " declared " << it->second.declType;
      EXPECT_EQ(fieldTypeName(fieldTypeFromDecl(it->second.declType)), std::string(fieldTypeName(c.type)))
          << c.name << " declared " << it->second.declType;
    }
  }
}

// The sizes the query panel's working copy takes from the declared types.
TEST_F(SchemaTest, QueryConditionColumnsKeepTheirTextSizes) {
  auto cols = columnsOf("_sysquerydetail");
  const std::map<std::string, int> sizes = {{"username", 20}, {"queryname", 20}, {"joinflag", 20},
                                            {"fieldid", 40},  {"fieldname", 50}, {"conflag", 20},
                                            {"fieldvalue", 50}, {"data_type", 20}};
  for (const auto& [column, size] : sizes) {
    EXPECT_EQ(cols[column].size, size) << column << " declared " << cols[column].declType;
    EXPECT_EQ(lower(cols[column].declType), "varchar(" + std::to_string(size) + ")") << column;
  }
}

// ---------------------------------------------------------------------------------------------
// Defaults and keys

struct DefaultCase {
  const char* insert;
  const char* read;  // its first row's columns, joined
  const char* expected;
};

TEST_F(SchemaTest, FlagsLeftOutOfAConfigurationRowTakeUsableDefaults) {
  const DefaultCase cases[] = {
      // buttons shown, editable, no re-read after save
      {"insert into gform(formid, formname) values(1, 'f')",
       "select showadd, showdel, showsave, showfind, queryform, refresh_aftersave from gform", "111100"},
      // a plain editable grid column, offered to the query chooser, not a header control
      {"insert into gfield(formid, fieldid) values(1, 'qty')",
       "select headflag, readonly, keyinput, showongrid, sumfield, visible, StatisFlag, calcuField,"
       " hidelabel, datalink, blcheckauth, ControlType, GridControlType, FTFormType from gfield",
       "00010010000110"},
      {"insert into _sysmenu(menuid, menuname) values('01', 'm')", "select actived from _sysmenu", "1"},
      {"insert into userformat(usercode, formid, formtype, formatname) values('u', 1, 1, 'a')",
       "select dcflag from userformat", "0"},
      {"insert into _sysfunclink(origformid, origformtype, sortid) values(1, 1, 1)",
       "select linkmode, refresh_origform from _sysfunclink", "00"},
      {"insert into _sysreport(formid, formtype, reportname) values(1, 1, 'r')",
       "select showonmenu from _sysreport", "1"},
      {"insert into _sysdata_range_check(formid) values(1)",
       "select actived, stoped from _sysdata_range_check", "10"},
      {"insert into _sysdatefilter(formid) values(1)",
       "select begindate||','||enddate||','||showallnopost from _sysdatefilter", "-7,0,1"},
      {"insert into gdoctype(formid) values(1)", "select '['||codeflag||']'||curcode from gdoctype", "[]0"},
      {"insert into gperiod(periodid) values('2024-01')", "select state from gperiod", "未启用"},
      {"insert into _sysquerydetail(username) values('u')", "select notflag from _sysquerydetail", "0"},
  };
  for (const DefaultCase& c : cases) {
    SCOPED_TRACE(c.insert);
    ASSERT_EQ(exec(c.insert), "");
    EXPECT_EQ(joined(c.read), c.expected);
  }
}

TEST_F(SchemaTest, LogTimesAreSetByTheDatabaseAsIsoText) {
  ASSERT_EQ(exec("insert into log_excelout(formid, event) values(1, '导出xls')"
                 "; insert into log_gperiod(username, doctype, periodid) values('u', '打开', '2024-01')"),
            "");
  const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d"));
  for (const char* table : {"log_excelout", "log_gperiod"}) {
    // The stored text itself, not the date the reader makes of it.
    std::string t = scalar(std::string("select cast(eventtime as varchar(40)) from ") + table);
    EXPECT_TRUE(iso.match(QString::fromStdString(t)).hasMatch()) << table << ": " << t;
  }
}

struct KeyCase {
  const char* first;
  const char* second;  // the same key again, in other letter case where it is text: refused
};

TEST_F(SchemaTest, KeysIgnoreLetterCase) {
  const KeyCase cases[] = {
      {"insert into _sysParameters(nodename, nodeid) values('counter', 1)",
       "insert into _sysParameters(nodename, nodeid) values('COUNTER', 1)"},
      {"insert into gfield(formid, fieldid, headflag) values(1, 'Qty', 0)",
       "insert into gfield(formid, fieldid, headflag) values(1, 'QTY', 0)"},
      {"insert into _sysreport(formid, formtype, reportname) values(1, 1, 'Invoice')",
       "insert into _sysreport(formid, formtype, reportname) values(1, 1, 'INVOICE')"},
      {"insert into _sysStatis(formid, StatisID) values(1, 'a1')",
       "insert into _sysStatis(formid, StatisID) values(1, 'A1')"},
      {"insert into userformat(usercode, formid, formtype, formatname) values('u', 1, 1, 'wide')",
       "insert into userformat(usercode, formid, formtype, formatname) values('U', 1, 1, 'WIDE')"},
      {"insert into _sysprocedure(procname, body) values('fn_a', 'select 1')",
       "insert into _sysprocedure(procname, body) values('FN_A', 'select 1')"},
      {"insert into _sysfunclink(origformid, origformtype, sortid) values(1, 1, 3)",
       "insert into _sysfunclink(origformid, origformtype, sortid) values(1, 1, 3)"},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.second);
    ASSERT_EQ(exec(c.first), "");
    EXPECT_TRUE(refusedAsDuplicate(c.second));
  }
  // A field of the head table and one of the detail table may share a name.
  EXPECT_EQ(exec("insert into gfield(formid, fieldid, headflag) values(1, 'qty', 1)"), "");
}

// Statements of the program compare text columns in any case and compare some number
// columns with quoted values and some text columns with bare numbers.
TEST_F(SchemaTest, LegacyComparisonsFindTheirRows) {
  ASSERT_EQ(exec("insert into _sysmenu(menuid, menuname, actived) values('M01', 'm', 1)"
                 "; insert into _sysdict(dictid, dictvalue) values('7', '个')"
                 "; insert into _sysdict(dictid, dictvalue) values('Unit', '箱')"
                 "; insert into _sysdata_range_check(formid, updatesql) values(5, 'q')"
                 "; insert into _sysfunclink(origformid, origformtype, sortid) values(5, 1, 1)"
                 "; insert into _systransgroupdetail(transgroupcode, sortid) values('12', 1)"
                 "; insert into _sysStatisdetail(formid, StatisID, Sequence) values(5, '3', 1)"
                 "; insert into gperiod(periodid, begindate, enddate, state) "
                 "  values('2024-01', '2024-01-01', '2024-01-31', '打开')"),
            "");
  const std::pair<const char*, const char*> cases[] = {
      {"select count(*) from _sysmenu where menuid='m01' and actived=1", "1"},
      {"select count(*) from _sysuser where usercode='ADMIN'", "1"},
      {"select count(*) from _sysdict where dictid=7", "1"},
      {"select count(*) from _sysdict where dictid='UNIT'", "1"},
      {"select count(*) from _sysdata_range_check where actived=1 and formid='5'", "1"},
      {"select count(*) from _sysfunclink a where a.origformid='5' and origformtype=1", "1"},
      {"select count(*) from (select * from _systransgroupdetail where transgroupcode= 12 order by sortid) t", "1"},
      {"select count(*) from _sysStatisdetail where StatisID =3", "1"},
      {"select count(*) from gperiod where '2024-01-31' >= begindate and '2024-01-31' <= enddate "
       "and state='打开'", "1"},
      {"select count(*) from gperiod where '2024-02-01' between begindate and enddate", "0"},
  };
  for (const auto& [sql, expected] : cases) EXPECT_EQ(scalar(sql), expected) << sql;
}

TEST_F(SchemaTest, AccessRulesAreReadThroughTheView) {
  ASSERT_EQ(exec("insert into gfield(formid, fieldid, headflag, blcheckauth) values(5, 'stcode', 1, 1)"
                 "; insert into gfield(formid, fieldid, headflag, blcheckauth) values(5, 'memo', 1, 0)"
                 "; insert into _sysuseraccessdetail values('u1', 5, 'STCODE', '01;02')"
                 "; insert into _sysuseraccessdetail values('u2', 5, 'stcode', '03')"),
            "");
  Outcome o = run("select a.formid,a.fieldid,b.modfvalues from gfield  a left join  vsysuseraccessdetail b  "
                  "on a.fieldid=b.fieldid and a.formid=b.formid where a.blcheckauth=1 and b.usercode='U1' "
                  "and a.formid=5");
  ASSERT_TRUE(o.ok()) << o.error;
  EXPECT_EQ(o.text("fieldid"), "stcode");
  EXPECT_EQ(o.text("modfvalues"), "01;02");
  EXPECT_EQ(scalar("select count(*) from vsysuseraccessdetail where usercode='u1'"), "1");
}

// ---------------------------------------------------------------------------------------------
// Seed rows

TEST_F(SchemaTest, SeedRowsAreThereOnceAndSurviveRunningTheScriptAgain) {
  const std::pair<const char*, const char*> seeds[] = {
      {"select count(*) from _sysinfo", "1"},
      {"select nodeid from _sysParameters where nodename='rowid'", "100000"},
      {"select nodeid from _sysParameters where nodename='treeid'", "100000"},
      {"select nodeid from _sysParameters where nodename='temp'", "0"},
      {"select nodeid from _sysParameters where nodename='GetXXXX'", "0"},
      {"select count(*) from _sysuser where usercode='admin'", "1"},
      {"select username from _sysuser where usercode='admin'", "系统管理员"},
      {"select count(*) from _sysuser where usercode='admin' and psword = ''", "1"},  // the empty password
      {"select count(*) from _sysprocedure", "2"},
      {"select count(*) from _sysprocparam", "6"},
  };
  for (const auto& [sql, expected] : seeds) EXPECT_EQ(scalar(sql), expected) << sql;

  // Counters handed out and a password set must not be reset by a second run.
  ASSERT_EQ(exec("update _sysParameters set nodeid=nodeid+5 where nodename in ('rowid','GetXXXX')"
                 "; update _sysuser set psword='$argon2id$x' where usercode='admin'"),
            "");
  const QString script = assetText(QStringLiteral("schema.sql"));  // the script the program runs
  ASSERT_TRUE(script.contains(QLatin1String("CREATE TABLE IF NOT EXISTS _sysParameters")));
  ASSERT_EQ(exec(script.toStdString()), "");
  EXPECT_EQ(scalar("select count(*) from _sysinfo"), "1");
  EXPECT_EQ(scalar("select count(*) from _sysuser"), "1");
  EXPECT_EQ(scalar("select psword from _sysuser"), "$argon2id$x");
  EXPECT_EQ(scalar("select nodeid from _sysParameters where nodename='rowid'"), "100005");
  EXPECT_EQ(scalar("select nodeid from _sysParameters where nodename='GetXXXX'"), "5");
  EXPECT_EQ(scalar("select count(*) from _sysprocparam"), "6");
}

// ---------------------------------------------------------------------------------------------
// The procedure catalogue

struct ParamCase {
  const char* proc;
  int ordinal;
  const char* name;
  const char* type;
  const char* mode;
  const char* maxLength;  // "<null>" for numbers
};

const ParamCase kParams[] = {
    {"GetXXXX;1", 0, "@RETURN_VALUE", "int", "OUT", "<null>"},
    {"GetXXXX;1", 1, "@XXXX", "varchar", "INOUT", "6"},
    {"sp_newdoccode;1", 0, "@RETURN_VALUE", "int", "OUT", "<null>"},
    {"sp_newdoccode;1", 1, "@formid", "int", "IN", "<null>"},
    {"sp_newdoccode;1", 2, "@opid", "varchar", "IN", "20"},
    {"sp_newdoccode;1", 3, "@doccode", "varchar", "INOUT", "16"},
};

TEST_F(SchemaTest, ProcedureParametersAreListedAsTheServerWouldListThem) {
  for (const ParamCase& p : kParams) {
    SCOPED_TRACE(p.name);
    std::string where =
        " where specific_name='" + std::string(p.proc) + "' and ordinal_position=" + std::to_string(p.ordinal);
    EXPECT_EQ(scalar("select parameter_name||'|'||data_type||'|'||parameter_mode from "
                     "INFORMATION_SCHEMA_PARAMETERS" + where),
              std::string(p.name) + "|" + p.type + "|" + p.mode);
    EXPECT_EQ(scalar("select character_maximum_length from INFORMATION_SCHEMA_PARAMETERS" + where), p.maxLength);
    // The view is the catalogue table seen under the server's names.
    EXPECT_EQ(scalar("select count(*) from _sysprocparam where procname='" + std::string(p.proc) +
                     "' and ordinal_position=" + std::to_string(p.ordinal) + " and parameter_name='" + p.name + "'"),
              "1");
  }
  // The statement the statistics and posting code send, answered from the catalogue.
  Outcome o = run("select replace(parameter_name,'@','') as parameter_name,data_type,character_maximum_length,"
                  "numeric_precision,numeric_scale,parameter_mode from INFORMATION_SCHEMA.PARAMETERS "
                  "where specific_name='SP_NEWDOCCODE;1'  order by ordinal_position ");
  ASSERT_TRUE(o.ok()) << o.error;
  EXPECT_EQ(o.text("parameter_name"), "RETURN_VALUE");
  EXPECT_EQ(scalar("select count(*) from INFORMATION_SCHEMA_PARAMETERS"), "6");
}

// Every "@name" a body uses is a declared parameter, and every output parameter is a result
// column of the body's statement: otherwise the runner binds NULL or returns nothing.
TEST_F(SchemaTest, ProcedureBodiesUseOnlyTheirParametersAndProduceTheirOutputs) {
  for (const char* proc : {"GetXXXX;1", "sp_newdoccode;1"}) {
    SCOPED_TRACE(proc);
    std::set<std::string> declared, outputs;
    for (const ParamCase& p : kParams) {
      if (std::string(p.proc) != proc) continue;
      declared.insert(lower(p.name + 1));
      if (std::string(p.mode) != "IN" && std::string(p.name) != "@RETURN_VALUE") outputs.insert(lower(p.name + 1));
    }
    // Prepared as the procedure runner prepares it for this database, without running it.
    const ProcedureDef* def = conn().procedures().findProcedure(QString::fromLatin1(proc));
    ASSERT_NE(def, nullptr);
    const std::vector<std::string> statements = conn().backend()->splitStatements(def->body.toStdString());
    ASSERT_EQ(statements.size(), 1u) << "one statement only";
    Statement st = conn().isServer() ? conn().prepareTranslated(translateProcedureStatement(
                                           statements[0], &conn().procedures(), *def, SqlDialect::PostgreSQL))
                                     : conn().prepareNative(statements[0]);
    // Named as written with its prefix; the runner binds it by the name after the prefix.
    for (int i = 1; i <= st.parameterCount(); ++i)
      EXPECT_TRUE(declared.count(lower(st.parameterName(i).mid(1).toStdString()))) << st.parameterName(i).toStdString();
    std::set<std::string> columns;
    for (int c = 0; c < st.columnCount(); ++c) columns.insert(lower(st.columnName(c).toStdString()));
    for (const std::string& out : outputs) EXPECT_TRUE(columns.count(out)) << out;
  }
}

TEST_F(SchemaTest, GetXXXXHandsOutAThousandDistinctSixCharacterIds) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    Outcome o = call("GetXXXX;1", {{"@xxxx", std::monostate{}}});
    ASSERT_TRUE(o.ok()) << o.error;
    std::string id = o.text("XXXX");
    ASSERT_EQ(id.size(), 6u) << id;
    // A letter first: never equal to an all-digit id of the "rowid" counter.
    ASSERT_TRUE(std::isupper(static_cast<unsigned char>(id[0]))) << id;
    for (char ch : id) ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(ch)) || std::isupper(static_cast<unsigned char>(ch))) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 1000u);
  EXPECT_EQ(scalar("select nodeid from _sysParameters where nodename='GetXXXX'"), "1000");
}

TEST_F(SchemaTest, GetXXXXFailsInsteadOfRepeatingOrReturningNothing) {
  // The last identifier of the space, then a refusal that leaves the counter alone.
  ASSERT_EQ(exec("update _sysParameters set nodeid=1572120574 where nodename='GetXXXX'"), "");
  Outcome last = call("GetXXXX;1");
  ASSERT_TRUE(last.ok()) << last.error;
  EXPECT_EQ(last.text("XXXX"), "ZZZZZZ");
  Outcome spent = call("GetXXXX;1");
  // The server folds the constraint's name to lower case.
  EXPECT_NE(lower(spent.error).find("getxxxx_ids_left"), std::string::npos) << spent.error;
  EXPECT_EQ(scalar("select nodeid from _sysParameters where nodename='GetXXXX'"), "1572120575");

  // Without its counter row the procedure fails and does not start a new counter.
  ASSERT_EQ(exec("delete from _sysParameters where nodename='GetXXXX'"), "");
  Outcome missing = call("GetXXXX;1");
  EXPECT_FALSE(missing.ok());
  EXPECT_FALSE(missing.hasRow);
  EXPECT_EQ(scalar("select count(*) from _sysParameters where nodename='GetXXXX'"), "0");
}

struct CodeCase {
  int formid;
  const char* codeflag;
  long long curcode;
  const char* expected;
};

TEST_F(SchemaTest, NewDocumentCodesArePrefixZerosAndNumberInTenBytes) {
  const CodeCase cases[] = {
      {5, "AB", 122, "AB00000123"},
      {6, "", 6, "0000000007"},
      {7, "采购", 0, "采购000001"},      // a Chinese character takes two bytes
      {8, "PO", 99999999, "PO100000000"},  // too long for zeros: no zeros
  };
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.expected);
    ASSERT_EQ(exec("insert into gdoctype(formid, codeflag, curcode) values(" + std::to_string(c.formid) + ", '" +
                   c.codeflag + "', " + std::to_string(c.curcode) + ")"),
              "");
    // The form id may arrive as a number or as text.
    Outcome o = c.formid % 2 ? call("sp_newdoccode;1", {{"@formid", (long long)c.formid}, {"@opid", std::string()}})
                             : call("sp_newdoccode;1", {{"@formid", std::to_string(c.formid)}});
    ASSERT_TRUE(o.ok()) << o.error;
    EXPECT_EQ(o.text("doccode"), c.expected);
    EXPECT_EQ(scalar("select curcode from gdoctype where formid=" + std::to_string(c.formid)),
              std::to_string(c.curcode + 1));
  }
}

TEST_F(SchemaTest, NewDocCodeHandsOutAThousandDistinctCodesSharedWithTheProgramsNumbering) {
  ASSERT_EQ(exec("insert into gdoctype(formid, codeflag, curcode) values(2001, 'RK', 0)"
                 "; insert into gdoctype(formid, codeflag, curcode) values(2002, 'CK', 0)"),
            "");
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    // Every tenth number is taken by the program's own numbering of the same form in between.
    if (i % 10 == 9) {
      ASSERT_EQ(exec("update gdoctype set curcode=curcode+1 where formid=2001"), "");
    }
    Outcome o = call("sp_newdoccode;1", {{"@formid", 2001LL}});
    ASSERT_TRUE(o.ok()) << o.error;
    std::string code = o.text("doccode");
    ASSERT_LE(code.size(), 16u) << code;
    ASSERT_EQ(code.rfind("RK", 0), 0u) << code;
    seen.insert(code);
  }
  EXPECT_EQ(seen.size(), 1000u);
  EXPECT_EQ(scalar("select curcode from gdoctype where formid=2001"), "1100");
  EXPECT_EQ(scalar("select curcode from gdoctype where formid=2002"), "0") << "another form's counter moved";
}

TEST_F(SchemaTest, NewDocCodeFailsForAFormWithoutNumbering) {
  Outcome o = call("sp_newdoccode;1", {{"@formid", 4242LL}});
  EXPECT_FALSE(o.ok());
  EXPECT_FALSE(o.hasRow);
  EXPECT_EQ(scalar("select count(*) from gdoctype"), "0") << "no numbering row may be made up";
  Outcome none = call("sp_newdoccode;1");  // no form id at all
  EXPECT_FALSE(none.ok());
  EXPECT_EQ(scalar("select count(*) from gdoctype"), "0");
}

}  // namespace
}  // namespace quorin
