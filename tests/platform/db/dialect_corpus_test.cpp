// The statements the program sends in the Jet and SQL Server dialects, with realistic values,
// run through the connection on a small stock business (fixtures/dialect_corpus.sql): each
// must be accepted as written and give what the legacy engines gave.
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/datasets/record_set.h"
#include "support/temp_database.h"
#include "support/test_backend.h"

#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>

namespace quorin {
namespace {

QString fixture() {
  QFile f(QStringLiteral(QUORIN_SOURCE_DIR "/tests/platform/db/fixtures/dialect_corpus.sql"));
  if (!f.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(f.readAll());
}

struct RowsCase {
  const char* legacy;
  const char* fields;                // ";"-separated
  std::vector<const char*> expected;  // one "a|b" per row
  bool anyOrder = false;              // the statement fixes no order
};

class DialectCorpus : public ::testing::Test {
 protected:
  Connection& conn() { return db_.conn(); }

  // The named fields of every row, joined by "|".
  QStringList rows(const QString& legacy, const QString& fields, const Params& params = {}) {
    RecordSet rs;
    conn().openInto(legacy, params, rs);
    QStringList out;
    const QStringList names = fields.split(u';');
    for (rs.first(); !rs.eof(); rs.next()) {
      QStringList values;
      for (const QString& n : names) values << rs.fieldByName(n).asString();
      out << values.join(u'|');
    }
    return out;
  }

  void expectRows(const std::vector<RowsCase>& cases) {
    for (const RowsCase& c : cases) {
      QStringList expected;
      for (const char* e : c.expected) expected << QString::fromUtf8(e);
      try {
        QStringList got = rows(QString::fromUtf8(c.legacy), QString::fromUtf8(c.fields));
        if (c.anyOrder) {
          got.sort();
          expected.sort();
        }
        EXPECT_EQ(got, expected) << c.legacy;
      } catch (const DbError& e) {
        ADD_FAILURE() << c.legacy << ": " << e.text().toStdString();
      }
    }
  }

  void execute(const std::vector<QString>& statements) {
    for (const QString& s : statements) {
      try {
        conn().execute(s);
      } catch (const DbError& e) {
        FAIL() << s.toStdString() << ": " << e.text().toStdString();
      }
    }
  }

  QString scalar(const QString& legacy) { return conn().scalar(legacy).toString(); }

  test::TempDatabase db_{fixture()};
};

TEST_F(DialectCorpus, StartupMenuAndMetadata) {
  expectRows({
      {"select * from _sysuser where usercode='nobody' and psword='x'", "usercode", {}},
      {"select * from _sysmenu order by len(treecontrol),menuid,treecontrol,formid\n", "menuid", {"1", "2", "3"}},
      {"select menuid,menuname,formid,formtype,parentmenu,rowid,treecontrol\n   from _sysmenu where actived=1",
       "menuname", {"仓库", "入库单", "出库单"}, true},
      {"select * from gform where formid=2002", "formname", {"入库单"}},
      {"select * from _sysdict where dictid='unit'", "dictvalue", {"吨", "米"}, true},
      {"select * from _sysdict where dictid=5", "dictvalue", {"是"}},
      {"select *  from gfield where headflag=0 and formid=2002 order by statisid ", "fieldid", {"doccode", "memo"}},
      {"select *,case when isnull(fieldname,'')='' then fieldid else fieldname end as fieldname2, case when "
       "isnull(gridlength,0)=0 then 100 else gridlength*10 end as gridlength2 from gfield where formid=2002 order "
       "by headflag,statisid ",
       "fieldid;fieldname2;gridlength2", {"doccode|单号|120", "memo|memo|100", "digit|数量|100"}},
      {"select *,case when isnull(fieldname,'')='' then fieldid else fieldname end as fieldname2, case when "
       "isnull(gridlength,0)=0 then 100 else gridlength*5 end as gridlength2 from gfield where headflag=0 and "
       "formid=2002 order by statisid ",
       "fieldname2;gridlength2", {"单号|60", "memo|100"}},
      {"select * from _sysfunclink a where a.origformid='2002' and origformtype=9", "linkdescribe", {"出库单列表"}},
      {"select * from _sysfunclink a where a.origformid=2002 and origformtype=9", "linkdescribe", {"出库单列表"}},
      {"select reportname from _sysreport where showonmenu=1 and  formid=2002 and formtype= 5", "reportname", {}},
      {"select a.formid,a.fieldid,b.modfvalues from gfield  a left join  vsysuseraccessdetail b  on "
       "a.fieldid=b.fieldid and a.formid=b.formid where a.blcheckauth=1 and b.usercode='u01' and a.formid=2002",
       "fieldid", {}},
  });
  QStringList chosen = rows(QStringLiteral("select fieldid,fieldname,data_type  from gfield where StatisFlag=1 and "
                                           "headflag=:headflag and\nformid=:formid order by statisid"),
                            QStringLiteral("fieldid"), Params{{"headflag", 0}, {"formid", 2002}});
  EXPECT_EQ(chosen, QStringList({"doccode", "memo"}));
}

TEST_F(DialectCorpus, ListsConditionsAndTrees) {
  expectRows({
      {"select * from imatgeneral where 1=1  and (  ( matname like 'ab%' ) or ( matname like 'ca%' ) )", "matcode",
       {"M1", "M2"}, true},
      {"select * from imatgeneral where 1=1  and (  not (  ( qty>5 )  ) )", "matcode", {"M1"}},
      {"select * from imatgeneral where 1=1  and ( memo is null  )", "matcode", {"M1", "M3"}, true},
      {"select * from imatgeneral where 1=1  and matgroup='g1' and matcode like'm%'", "matcode", {"M2"}},
      {"select * from imatgroup where 1=1  and rootgroup='G1' order by len(treecontrol),matgroup,treecontrol",
       "matgroup", {"G1", "G11"}},
      {"select * from imatgeneral where 1=1  and matgroup in (select matgroup from imatgroup where "
       "left(treecontrol,6)='000001')",
       "matcode", {"M1", "M2"}, true},
      {"select * from imatgeneral where 1=1  and matgroup not in (select matgroup from imatgroup)", "matcode", {}},
      {"select * from imatgroup  order by len(treecontrol), matgroup", "matgroup", {"G1", "G2", "G11"}},
  });
}

TEST_F(DialectCorpus, DocumentsAndPeriods) {
  expectRows({
      {"select * from imatdoc_h where formid in (2002,2010) and (( docdate >=#2009-01-01# and "
       "docdate<=#2009-01-31#)  or  docstatus= 0)",
       "doccode", {"CK0000000001", "RK0000000121", "RK0000000123", "RK0000000124"}, true},
      {"select * from imatdoc_h where formid in (2002) and ( ( docdate between #2009-1-1# and #2009-1-31#)  or  "
       "docstatus= 0) and (  ( DocCode like 'rk%' ) )",
       "doccode", {"RK0000000121", "RK0000000123", "RK0000000124"}, true},
      {"select * from imatdoc_h where formid in (2002,2010) and  doccode like 'CK%'", "doccode", {"CK0000000001"}},
      {"select * from imatdoc_h where doccode='rk0000000121' and formid in (2002)", "doccode", {"RK0000000121"}},
      {"select * from imatdoc_d where doccode='RK0000000121'", "MatCode;Digit", {"M1|20", "M2|5"}, true},
      {"select * from gperiod where #2009-01-05# >= begindate and #2009-01-05# <= enddate and state='打开' ",
       "periodid", {"2009-01"}},
      {"select * from gperiod where #2009-02-03# >= begindate and #2009-02-03# <= enddate and state='打开' ",
       "periodid", {}},
      {"select * from gperiod b where companyid='C1' and '2009-01-31' between begindate and enddate and "
       "state='打开' ",
       "periodid", {"2009-01"}},
      {"select * from gdoctype a inner join gperiod b  on   a.periodtype=b.periodtype  where a.formid=2002 and "
       "'2009-01-05' between begindate and enddate and state=1 ",
       "periodid", {}},
      {"select periodid,begindate,enddate from gperiod where #2009-01-10# between begindate and enddate ",
       "periodid;begindate", {"2009-01|2009-01-01"}},
      {"select * from _sysdata_range_check with (nolock) where actived=1 and formid=2002", "datatable",
       {"imatdoc_d"}},
      {"select * from _sysdata_range_check where actived=1 and formid='2002'", "datatable", {"imatdoc_d"}},
      {"select * from _systransgroupdetail where transgroupcode='01' order by sortid", "sortid", {"1", "2"}},
      {"select * from  imatdoc_d where doccode='RK0000000121'", "rowid", {"100001", "100002"}, true},
      {"select '数量必须大于零' as infomessage from imatdoc_d where doccode='RK0000000121' and digit<=0",
       "infomessage", {}},
      {"select case when data_type in ('int','money','float','numeric','decimal') then 1 else 0 end as mytype "
       "from INFORMATION_SCHEMA.PARAMETERS where specific_name='sp_post' order by ordinal_position ",
       "mytype", {"0", "1"}},
      {"select replace(parameter_name,'@','') as parameter_name,data_type,character_maximum_length,"
       "numeric_precision,numeric_scale,parameter_mode from INFORMATION_SCHEMA.PARAMETERS where "
       "specific_name='sp_post'",
       "parameter_name;data_type;character_maximum_length", {"doccode|varchar|16", "qty|money|"}},
  });
  EXPECT_EQ(scalar(QStringLiteral("select 1 from imatdoc_h where doccode='RK0000000121' and ct=1")), "1");
  EXPECT_FALSE(conn().scalar(QStringLiteral("select 1 from imatdoc_h where doccode='RK0000000121' and ct=2")).isValid());
}

// Formulas are evaluated by the database as "select " + expression + " as myvalue ".
TEST_F(DialectCorpus, FormulasWithoutATable) {
  EXPECT_EQ(scalar(QStringLiteral("select 3*2.5 as myvalue ")), "7.5");
  EXPECT_EQ(scalar(QStringLiteral("select 20*2.5+1 as myvalue ")), "51");
  EXPECT_EQ(scalar(QStringLiteral("select iif(20>5,20*2.5,0) as myvalue ")), "50");
  EXPECT_EQ(scalar(QStringLiteral("select 'RK'+'001' as myvalue ")), "RK001");
  EXPECT_EQ(scalar(QStringLiteral("select len('螺纹钢')+1 as myvalue ")), "4");
  EXPECT_EQ(rows(QStringLiteral("select * from imatgeneral where matcode='m1'"), QStringLiteral("matname;uom")),
            QStringList({"Abrasive|吨"}));
}

TEST_F(DialectCorpus, CountersCodesAndLogRows) {
  execute({QStringLiteral("update _sysParameters set nodeid=nodeid+1 where nodename='rowid'"),
           QStringLiteral("update gdoctype set curcode=curcode+1 where formid=2002")});
  EXPECT_EQ(rows(QStringLiteral("select * from _sysParameters where nodename='rowid'"), QStringLiteral("nodeid")),
            QStringList({"100001"}));
  EXPECT_EQ(rows(QStringLiteral("select codeflag,codelength,curcode from gdoctype where formid=2002"),
                 QStringLiteral("codeflag;codelength;curcode")),
            QStringList({"RK|10|123"}));

  execute({
      QStringLiteral(" insert into log_imatdoc_h (formid,formname,doccode,docdate,docstatus,usercode,username,event,"
                     "eventtime ) values(2002,'入库单','RK0000000121','2009-01-05',0,'u01','张三','修改',now )"),
      QStringLiteral(" insert into log_imatdoc_h (formid,formname,doccode,docdate,docstatus,usercode,username,event "
                     ") values(2002,'入库单','RK0000000123',#2009-01-10#,0,'u01','张三','创建')"),
      QStringLiteral(" insert into log_imatdoc_h (formid,formname,doccode,docdate,docstatus,usercode,username,event,"
                     "eventtime ) values(2002,'入库单','RK0000000121','2009-01-05',0,'u01','张三','确认',getdate() )"),
      QStringLiteral(" insert into log_excelout  (formid,formname,usercode,username,event,eventtime ) "
                     "values(2002,'入库单','u01','张三','导出xls',now)"),
  });
  EXPECT_EQ(rows(QStringLiteral("select event, docdate, length(eventtime) as n from log_imatdoc_h order by event"),
                 QStringLiteral("event;docdate;n")),
            QStringList({"修改|2009-01-05|19", "创建|2009-01-10|", "确认|2009-01-05|19"}));
  // now is the local clock, written as the stored date texts are.
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from log_excelout where abs(strftime('%s', eventtime) - "
                                  "strftime('%s', 'now', 'localtime')) < 5")),
            "1");
}

TEST_F(DialectCorpus, UserGridFormats) {
  execute({
      QStringLiteral("insert into userformat (formid,formtype,formatname,usercode,username,formatstr,widthstr,visstr) "
                     "values(2002,5,'我的','u01','张三','doccode;memo;','80;120;','1;0;')"),
      QStringLiteral("update userformat set dcflag=1 where formatname='我的' and formid=2002 and formtype=5 and "
                     "usercode='u01'"),
      QStringLiteral("update userformat set dcflag=0 where formatname<>'我的' and formid=2002 and formtype=5 and "
                     "usercode='u01'"),
  });
  EXPECT_EQ(rows(QStringLiteral("select * from userformat where usercode='U01' and formid=2002 and formtype=5 and "
                                "dcflag=1"),
                 QStringLiteral("formatname;visstr")),
            QStringList({"我的|1;0;"}));
  execute({QStringLiteral("delete from userformat where usercode='u01' and formid=2002 and formtype=5 and "
                          "formatname='我的'")});
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from userformat")), "0");
}

TEST_F(DialectCorpus, PostingStepsAndProcedures) {
  execute({
      QStringLiteral("update imatstbalance set indigit=indigit+20, stock=stock+20 where periodid='2009-01' and "
                     "stcode='S1' and matcode='M1'"),
      QStringLiteral("exec sp_post 'RK0000000121' , 5"),
      QStringLiteral("exec sp_post 'RK0000000124' , 0"),
      QStringLiteral("exec sp_post 'RK0000000123',2.5"),
      QStringLiteral("exec sp_newdoccode;1 @formid=2002"),
      QStringLiteral("exec GetXXXX;1"),
  });
  EXPECT_EQ(rows(QStringLiteral("select * from imatstbalance where periodid='2009-01' and stcode='s1' and "
                                "matcode='m1'"),
                 QStringLiteral("indigit;stock")),
            QStringList({"40|70"}));
  EXPECT_EQ(rows(QStringLiteral("select doccode, hdtext from imatdoc_h where hdtext is not null order by doccode"),
                 QStringLiteral("doccode;hdtext")),
            QStringList({"RK0000000121|RK0000000121/5", "RK0000000123|RK0000000123/2.5",
                         "RK0000000124|RK0000000124/0"}));
  EXPECT_EQ(scalar(QStringLiteral("select curcode from gdoctype where formid=2002")), "123");
  EXPECT_EQ(scalar(QStringLiteral("select nodeid from _sysParameters where nodename='GetXXXX'")), "1");
  EXPECT_THROW(conn().execute(QStringLiteral("exec sp_missing 1")), DbError);
}

TEST_F(DialectCorpus, OpeningAndClosingAPeriod) {
  const QString p = QStringLiteral("2009-01"), n = QStringLiteral("2009-02"), u = QStringLiteral("张三");
  EXPECT_EQ(scalar(" select state from gperiod where periodid='" + n + "'"), "未启用");
  execute({" update gperiod set state='打开' where periodid='" + n + "'",
           " insert into log_gperiod (username,doctype,periodid) values ('" + u + "','打开','" + n + "')"});
  EXPECT_EQ(scalar(" select state from gperiod where periodid='" + n + "'"), "打开");

  execute({
      "insert into imatstbalance (periodid,stcode,matcode,cv1,cv2,cv3,cv4)  select '" + n +
          "', stcode,matcode,cv1,cv2,cv3,cv4  from imatstbalance where periodid='" + p + "' and STOCK<>0  and '" +
          n + "' +stcode+matcode+cv1+cv2+cv3+cv4 not in  (select periodid+stcode+matcode+cv1+cv2+cv3+cv4 from "
              "imatstbalance) ",
      "delete from tempimatstbalance ",
      "insert into tempimatstbalance (periodid,stcode,matcode,cv1,cv2,cv3,cv4,stock)  select '" + n +
          "', stcode,matcode,cv1,cv2,cv3,cv4,stock  from imatstbalance where periodid='" + p + "' and STOCK<>0 ",
      "update vendimatstbalance set prestock=tempstock,stock=tempstock+indigit-outdigit where periodid = '" + n + "'",
      "insert into fsubbalance (periodid,acctcode,cv,cvvalue)  select '" + n + "', acctcode,cv,cvvalue  from "
          "fsubbalance where periodid='" + p + "' and balance<>0  and '" + n +
          "' +acctcode+cv+cvvalue not in  (select periodid+acctcode+cv+cvvalue from fsubbalance) ",
      "delete from tempfsubbalance ",
      "insert into tempfsubbalance (periodid,acctcode,cv,cvvalue,balance)  select '" + n +
          "', acctcode,cv,cvvalue,balance  from fsubbalance where periodid='" + p + "' and balance<>0 ",
      "update vendfsubbalance set prebalance=tempbalance,balance=tempbalance+debit-credit where periodid = '" + n +
          "'",
      " update gperiod set state='已结账' where periodid='" + p + "'",
      " insert into log_gperiod (username,doctype,periodid) values ('" + u + "','结账','" + p + "')",
  });
  // The February row of s2/m1 is the key S2/M1 written in other letters: it is found, not doubled.
  EXPECT_EQ(rows("select * from imatstbalance where periodid='" + n + "' order by stcode, matcode",
                 QStringLiteral("stcode;matcode;prestock;stock")),
            QStringList({"S1|M1|50|50", "s2|m1|7|9"}));
  EXPECT_EQ(rows("select * from fsubbalance where periodid='" + n + "' order by cvvalue",
                 QStringLiteral("acctcode;cvvalue;prebalance;balance")),
            QStringList({"1001|K01|100|100", "1001|K02|0|0"}));
  EXPECT_EQ(scalar(" select state from gperiod where periodid='" + p + "'"), "已结账");
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from log_gperiod")), "2");
}

// The movement list: a select … into from a derived table without alias, filtered after it.
TEST_F(DialectCorpus, StockMovementList) {
  const QString base = QStringLiteral(
      "SELECT a.DocCode, a.FormID, a.DocType, a.DocDate, a.PeriodID, a.refcode, a.stcode,a.cltCode, a.cltName, "
      "a.vndcode, a.HDtext, a.blclosed, a.ClearDocCode, a.DocStatus,      a.EnterName, a.EnterDate, a.PostName, "
      "a.PostDate, a.linkcode, a.modifyname,      a.modifydate, b.DocItem, b.MatCode, b.MatName, b.MatGroup, b.cv1, "
      "b.cv2, b.cv3,      b.cv4,b.cv5, b.UOM, b.Digit, b.price, b.totalmoney,      iif (formid in     ( 2002,2005) "
      ",digit,0 ) as indigit,      iif (formid not in ( 2002,2005) ,digit,0 ) as outdigit      FROM ((imatdoc_h a  "
      "INNER JOIN  imatdoc_d b      ON a.DocCode = b.DocCode )      inner join imatgeneral c  on "
      "b.matcode=c.matcode)     inner join imatgroup   d  on c.matgroup=d.matgroup     WHERE a.DocStatus = 100    "
      "  and a.docdate between #2009-01-01# and #2009-01-31# and a.stcode='S1'");
  execute({" select *  into T8009 from ( " + base + ")" + "where 1=1  and (  ( MatCode like 'm1%' ) )"});
  EXPECT_EQ(rows(QStringLiteral("select * from T8009 order by DocCode"), QStringLiteral("DocCode;indigit;outdigit")),
            QStringList({"CK0000000001|0|8", "RK0000000121|20|0"}));
}

// The stock balance: work tables made with create table and select … into, Jet and SQL Server
// forms mixed, dates with blanks inside the "#".
TEST_F(DialectCorpus, StockBalanceComputation) {
  const QString b = QStringLiteral("2009-01-10"), e = QStringLiteral("2009-01-31"), d = QStringLiteral("2009-01-09");
  const QString p = QStringLiteral("2009-01"), pb = QStringLiteral("2009-01-01"), pp = QStringLiteral("2008-12");
  const QString t1 = QStringLiteral("tmp101"), t2 = QStringLiteral("tmp102"), t3 = QStringLiteral("tmp103");
  const QString movements =
      " (select stcode,matcode,cv11,cv22,cv33,cv44,cv55,sum(indigit) as digitIN,sum(outdigit) as Digitout   from "
      "vmatdoc where   docdate between # %1# and #%2 # group by stcode,matcode,cv11,cv22,cv33,cv44,cv55 ) b  on "
      "a.stcode=b.stcode and a.matcode=b.matcode and a.cv1=b.cv11 and a.cv2=b.cv22 and a.cv3=b.cv33 and "
      "a.cv4=b.cv44 and a.cv5=b.cv55 ";
  execute({
      " create table " + t1 +
          "     (     stcode varchar(100),          matcode varchar(100),        cv1 varchar(100),           cv2 "
          "varchar(100),          cv3 varchar(100),        cv4 varchar(100),         cv5 varchar(100),       uom "
          "varchar(20),      prestock money,        indigit money,       outdigit money,     stock money )",
      "insert into " + t1 + "(stcode,matcode,cv1,cv2,cv3,cv4,cv5)select stcode,matcode,cv11,cv22,cv33,cv44,cv55 "
          "from vimatstbalance where 1=1  and periodid='" + p + "'",
      "insert into " + t1 + "(stcode,matcode,cv1,cv2,cv3,cv4,cv5)select distinct "
          "stcode,matcode,cv11,cv22,cv33,cv44,cv55 from vmatdoc where 1=1   and docdate between #" + b + "# and #" +
          e + "# and periodid+stcode+matcode+cv11+cv22+cv33+cv44+cv55    not in (select "
              "periodid+stcode+matcode+cv1+cv2+cv3+cv4+cv5 from imatstbalance  where periodid='" + p + "')",
      " select a.stcode,a.matcode,a.uom,a.cv1,a.cv2,a.cv3,a.cv4,a.cv5, iif(isnull(b.stock),0,b.stock) as "
      "prestock,a.indigit,a.outdigit,a.stock   into " + t2 + " from " + t1 + " a left join  (select  * from  "
          "imatstbalance  where  periodid = '" + pp + "' ) b on      a.stcode = b.stcode    and a.matcode = "
          "b.matcode    and a.cv1=b.cv1    and a.cv2=b.cv2    and a.cv3=b.cv3     and a.cv4=b.cv4      and "
          "a.cv5=b.cv5   ",
      " select a.stcode,a.matcode,a.uom,a.cv1,a.cv2,a.cv3,a.cv4,a.cv5,  "
      "iif(isnull(a.prestock),0,a.prestock)+iif(isnull(b.digitin),0,b.digitin)-iif(isnull(b.digitout),0,b.digitout) "
      "as prestock,a.indigit,a.outdigit,a.stock  into " + t3 + " from " + t2 + " a left join " +
          movements.arg(pb, d),
      " drop table " + t1,
      " drop table " + t2,
      " select a.stcode,a.matcode,a.uom,a.cv1,a.cv2,a.cv3,a.cv4,a.cv5,  a.prestock,b.digitin as "
      "indigit,b.digitout as outdigit,a.stock   into " + t2 + " from " + t3 + " a left join " + movements.arg(b, e),
      " update " + t2 + " set stock=prestock+indigit-outdigit ",
      " select a.stcode,a.matcode,b.uom,a.cv1,a.cv2,a.cv3,a.cv4,a.cv5,  a.prestock,a.indigit,a.outdigit,a.stock   "
      "into " + t1 + " from " + t2 + " a left join imatgeneral b on a.matcode=b.matcode ",
      " drop table " + t2,
      " drop table " + t3,
  });
  // A table has no order of its own: the server returns its rows as it likes.
  EXPECT_EQ(rows("select * from " + t1 + " order by stcode, matcode",
                 QStringLiteral("stcode;matcode;uom;prestock;indigit;outdigit;stock")),
            QStringList({"S1|M1|吨|50|0|8|42", "S1|M2|米|5|||", "S2|M1|吨|7|||", "S2|M2|米|0|4|0|4"}))
      << "opening stock of December, movements of 1 to 9 January, then 10 to 31 January";
  EXPECT_THROW(conn().execute(" select * from " + t2), DbError);
}

TEST_F(DialectCorpus, StatisticsOverATableValuedFunction) {
  expectRows({
      {"select replace(parameter_name,'@','') as parameter_name,data_type,character_maximum_length,"
       "numeric_precision,numeric_scale,parameter_mode from INFORMATION_SCHEMA.PARAMETERS where "
       "specific_name='fn_sales'  order by ordinal_position ",
       "parameter_name;data_type", {"begin|datetime", "minqty|int"}},
      {"select distinct month from  fn_sales ('2009-01-01',3) where 1=1  order by month", "month", {"01", "02"}},
      {"select  store,sum(qty ) as qty, sum(case month when '01' then qty else 0 end ) as qty0, sum(case month when "
       "'02' then qty else 0 end ) as qty1,count(doccode ) as doccode from  fn_sales ('2009-01-01',3) where 1=1  "
       "group by  store",
       "store;qty;qty0;qty1;doccode", {"S1|36|33|3|4", "S2|4|4|0|1"}},
      {"select  store,sum(qty ) as qty,count(doccode ) as doccode from  fn_sales ('2009-01-01',3) where 1=1  and (  "
       "( doccode like 'RK%' ) ) group by  store",
       "store;qty;doccode", {"S1|28|3", "S2|4|1"}},
  });
  // Without a "分组" row the statement ends in "group by" and the database refuses it.
  EXPECT_THROW(rows(QStringLiteral("select  sum(qty ) as qty from  fn_sales ('2009-01-01',3) where 1=1  group by "),
                    QStringLiteral("qty")),
               DbError);
  // A parameter left out: refused, not run with a guess.
  EXPECT_THROW(rows(QStringLiteral("select  store from  fn_sales ('2009-01-01') where 1=1  group by  store"),
                    QStringLiteral("store")),
               DbError);
}

}  // namespace
}  // namespace quorin
