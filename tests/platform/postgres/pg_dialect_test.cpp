// The dialect layer on the server: the system schema and a small stock business (the same
// SQLite-style fixture the embedded dialect corpus uses) applied by the schema-script routine,
// then legacy statements run through the connection and their rows compared with what the
// legacy engines (and the embedded database) give. Also the demo business applied whole.
#include "platform/db/assets.h"
#include "platform/db/connection.h"
#include "platform/db/datasets/record_set.h"
#include "platform/db/db_error.h"
#include "platform/db/sql/schema_script.h"
#include "platform/db/stored_procedure.h"
#include "pg_test_database.h"

#include <QFile>
#include <gtest/gtest.h>

namespace quorin::test {
namespace {

QString corpusFixture() {
  QFile f(QStringLiteral(QUORIN_SOURCE_DIR "/tests/platform/db/fixtures/dialect_corpus.sql"));
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

struct Case {
  const char* legacy;
  const char* expected;  // the rows, "|" between cells, ";" between rows
};

class PgDialect : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(pgMaintenanceUri().isEmpty());
    conn.open(db.uri());
    applySchemaScript(conn, assetText(QStringLiteral("schema.sql")));
    applySchemaScript(conn, corpusFixture());
    conn.reloadCatalog();
  }

  QString rows(const QString& legacy, const Params& params = {}) {
    RecordSet rs;
    conn.openInto(legacy, params, rs);
    QStringList out;
    for (int r = 0; r < rs.recordCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < rs.fieldCount(); ++c) cells << rs.text(r, c);
      out << cells.join(u'|');
    }
    return out.join(u';');
  }

  void expectRows(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
      try {
        EXPECT_EQ(rows(QString::fromUtf8(c.legacy)), QString::fromUtf8(c.expected)) << c.legacy;
      } catch (const DbError& e) {
        ADD_FAILURE() << c.legacy << ": " << e.text().toStdString();
      }
    }
  }

  PgTestDatabase db;
  Connection conn;
};

TEST_F(PgDialect, TextsCompareWithoutRegardToCase) {
  expectRows({
      {"select matcode from imatgeneral where matcode='m1'", "M1"},
      {"select matname from imatgeneral where matname like 'ab%' or matname like 'CA%' order by matname",
       "Abrasive;Cable"},
      {"select count(*) from imatdoc_h where doccode='rk0000000121'", "1"},
      {"select matcode from imatgeneral where ucase(matname)='abrasive'", "M1"},
      {"select dictvalue from _sysdict where dictid=5", "是"},
      {"select count(distinct stcode) from imatstbalance where stcode in ('s1', 'S1')", "1"},
      {"select matgroup from imatgroup order by matgroup desc", "G2;G11;G1"},
      {"select matcode from imatgeneral where matcode + 'x' = 'M1X'", "M1"},
  });
}

TEST_F(PgDialect, OperatorsAndLiterals) {
  expectRows({
      {"select 'RK'+'001' as myvalue", "RK001"},
      {"select 3*2.5 as a, 20*2.5+1 as b, 10/4 as c, 7/2*2 as d", "7.5|51|2.5|7"},
      {"select iif(20>5,20*2.5,0) as myvalue", "50"},
      {"select qty + 1, matcode & '-' & memo from imatgeneral where matcode='M2'", "9|M2-x"},
      {"select matcode & memo from imatgeneral where matcode='M1'", "M1"},
      {"select '2009-01-05' + 3 as d, #2009-01-10# - #2009-01-05# as n", "2009-01-08|5"},
      {"select top 2 [matcode] from imatgeneral with (nolock) order by [MatCode] desc", "M3;M2"},
      {"select count(*) from imatdoc_h where docdate between #2009-1-1# and #2009-1-31#", "4"},
      {"select case when isnull(memo) then 'none' else memo end from imatgeneral order by matcode", "none;x;none"},
      {"select isnull(memo, '-') from imatgeneral order by matcode", "-;x;-"},
  });
}

TEST_F(PgDialect, LegacyFunctions) {
  expectRows({
      {"select len('螺纹钢')+1, left('abcdef',2), right('abcdef',2), mid('abcdef',2,3), mid('abcdef',4)",
       "4|ab|ef|bcd|def"},
      {"select instr('abcABC','C'), instr(4,'abcabc','b'), charindex('c','abcABC'), ucase('aB'), lcase('aB')",
       "3|5|3|AB|ab"},
      {"select trim('  a  '), space(2) + 'x', replicate('ab', 3), cstr(2.5), cint(2.5), cint(3.5), clng('7')",
       "a|  x|ababab|2.5|2|4|7"},
      {"select int(-2.5), fix(-2.5), val('12abc'), isnumeric('1e3'), isnumeric('x'), cdbl('2.25')",
       "-3|-2|12|1|0|2.25"},
      {"select year('2009-01-05'), month('2009-01-05'), day('2009-01-05'), weekday('2009-01-04')", "2009|1|5|1"},
      {"select datediff(day, #2009-01-01#, '2009-03-01'), datediff(\"m\", '2009-01-31', '2009-02-01'), "
       "datediff(yyyy, '2009-12-31', '2010-01-01')",
       "59|1|1"},
      {"select dateadd(mm, 1, '2009-01-31'), dateadd(\"d\", -1, '2009-03-01'), datepart(ww, '2009-01-05')",
       "2009-02-28|2009-02-28|2"},
      {"select format(1234.5, '#,##0.00'), format('2009-01-05 13:04:05', 'yyyy年m月d日 hh:nn'), format(0.125, "
       "'0.0%')",
       "1,234.50|2009年1月5日 13:04|12.5%"},
      {"select convert(varchar(10), '2009-01-05 10:00:00', 120), convert(int, 2.7), cast('12.5' as money) + 1",
       "2009-01-05|2|13.5"},
      {"select isdate('2009-02-30'), isdate('2009-02-28'), cdate('2009-1-5'), dateserial(2009, 14, 1)",
       "0|1|2009-01-05|2010-02-01"},
      {"select str(3.14159, 8, 2), nz(null, 'z'), chr(65), ascii('A')", "    3.14|z|A|65"},
  });
  // The clock: local time, written as the stored dates are.
  const QString now = rows(QStringLiteral("select now, getdate(), date()"));
  EXPECT_EQ(now.size(), 19 + 1 + 19 + 1 + 10) << now.toStdString();
}

TEST_F(PgDialect, ProceduresFunctionsAndParameterView) {
  conn.execute(QStringLiteral("exec sp_post 'RK0000000121' , 5"));
  conn.execute(QStringLiteral("exec sp_newdoccode;1 @formid=2002"));
  EXPECT_EQ(rows(QStringLiteral("select hdtext from imatdoc_h where doccode='RK0000000121'")), "RK0000000121/5");
  EXPECT_EQ(rows(QStringLiteral("select curcode from gdoctype where formid=2002")), "123");

  StoredProcedure code(conn);
  code.setProcedureName(QStringLiteral("sp_newdoccode;1"));
  code.setParam(QStringLiteral("@formid"), 2002);
  code.execProc();
  EXPECT_EQ(code.param(QStringLiteral("@doccode")).toString(), "RK00000124");
  StoredProcedure ids(conn);
  ids.setProcedureName(QStringLiteral("GetXXXX;1"));
  ids.execProc();
  EXPECT_EQ(ids.param(QStringLiteral("@XXXX")).toString(), "A00001");

  expectRows({
      {"select replace(parameter_name,'@','') as parameter_name,data_type from INFORMATION_SCHEMA.PARAMETERS where "
       "specific_name='fn_sales' order by ordinal_position",
       "begin|datetime;minqty|int"},
      {"select store,sum(qty) as qty,count(doccode) as doccode from fn_sales ('2009-01-01',3) where 1=1 and "
       "((doccode like 'rk%')) group by store order by store",
       "S1|28|3;S2|4|1"},
  });
  EXPECT_EQ(rows(QStringLiteral("select count(*) from fn_sales(:b, :q)"), {{"b", "2009-01-01"}, {"q", 3}}), "5");
  EXPECT_THROW(rows(QStringLiteral("select store from fn_sales('2009-01-01')")), DbError);
  EXPECT_THROW(conn.execute(QStringLiteral("exec sp_missing 1")), DbError);
}

TEST_F(PgDialect, SelectIntoWorkTablesAndJoinViews) {
  conn.execute(QStringLiteral(" select matcode, iif(qty>5, 'big', 'small') as size, qty/2 as half into T1 from "
                              "imatgeneral where 1=1"));
  EXPECT_EQ(rows(QStringLiteral("select matcode, size, half from t1 where size='big' order by matcode")),
            "M2|big|4;M3|big|6");
  conn.execute(QStringLiteral(" create table tmp101 (stcode varchar(100) COLLATE NOCASE, qty money)"));
  conn.execute(QStringLiteral("insert into tmp101 (stcode, qty) values ('S1', 2.5)"));
  EXPECT_EQ(rows(QStringLiteral("select qty * 2 from tmp101 where stcode = 's1'")), "5");
  conn.execute(QStringLiteral(" drop table tmp101"));

  // The join view's INSTEAD OF trigger writes the balance.
  conn.execute(QStringLiteral("delete from tempimatstbalance"));
  conn.execute(QStringLiteral("insert into tempimatstbalance (periodid,stcode,matcode,cv1,cv2,cv3,cv4,stock) "
                              "values ('2009-02','S2','M1','','','','',7)"));
  conn.execute(QStringLiteral("update vendimatstbalance set prestock=tempstock,stock=tempstock+indigit-outdigit "
                              "where periodid = '2009-02'"));
  EXPECT_EQ(rows(QStringLiteral("select prestock, stock from imatstbalance where periodid='2009-02' and stcode='S2' "
                                "and matcode='M1'")),
            "7|9");
}

// The system schema and every demo file, written for SQLite, applied to the server: the
// numbers of rows they make match the embedded database's.
TEST_F(PgDialect, DemoBusinessApplies) {
  PgTestDatabase demo;
  Connection server;
  server.open(demo.uri());
  Connection file;
  file.open(QStringLiteral(":memory:"), Connection::OpenMode::Create);
  for (Connection* c : {&server, &file}) {
    applySchemaScript(*c, assetText(QStringLiteral("schema.sql")));
    for (const QString& name : assetNames(QStringLiteral("demo/"))) {
      try {
        applySchemaScript(*c, assetText(name));
      } catch (const DbError& e) {
        FAIL() << name.toStdString() << ": " << e.text().toStdString();
      }
    }
  }
  for (const char* table : {"gform", "gfield", "_sysmenu", "imatgeneral", "imatdoc_h", "imatdoc_d", "imatstbalance",
                            "gperiod", "_sysprocedure"}) {
    const QString sql = QStringLiteral("select count(*) from %1").arg(QString::fromUtf8(table));
    EXPECT_EQ(server.scalar(sql).toString(), file.scalar(sql).toString()) << table;
  }
  // A NULL written into a NOT NULL ON CONFLICT REPLACE column takes the default there too.
  server.execute(QStringLiteral("insert into imatstbalance (periodid, stcode, matcode, cv1) values ('2099-01', 'S', "
                                "'M', null)"));
  EXPECT_EQ(server.scalar(QStringLiteral("select '[' + cv1 + ']' from imatstbalance where periodid='2099-01'")).toString(),
            "[]");
}

}  // namespace
}  // namespace quorin::test
