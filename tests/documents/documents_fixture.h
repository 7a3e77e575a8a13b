/*
 * Builds a temporary database from the business script below and gives each test an engine context
 * bound to it. The context gets a recording user port, a form registry, a fixed user and a fixed
 * clock. DocumentShell and RecordingReview stand in for the window bar and the posting-warnings
 * prompt, and keep what they were told so tests can inspect it. Tests seed rows with addDocument,
 * then post them through confirm, which hands the fixture's one review object to the engine's
 * confirm routine.
 */
#pragma once
// A small stock business for the document tests: an incoming document (form 501, group IN),
// an outgoing one (502, group OUT, with a blocking and a warning posting check), a list form
// (509) that lists and opens form 501, periods 2024-02 (closed) and 2024-03 (open), and
// balances per period, store and material. Documents are saved and confirmed through the
// engine's routines or through windows opened by a form registry, as the program opens them.
#include "app/form_registry.h"
#include "documents/tcheckpost.h"
#include "documents/ttype05.h"
#include "documents/ttype09.h"
#include "engine/document_confirm.h"
#include "engine/document_form.h"
#include "engine/document_save.h"
#include "engine/engine_context.h"
#include "engine/shell_port.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "support/recording_user_port.h"
#include "support/temp_database.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace quorin::test {

// The &name& placeholders in the posting and check statements name columns of vline, which joins
// each line to its header's period and store. In group IN, sortid 1 inserts a zero balance row
// when none exists, so the sortid 2 update has a row to add to; an update that matches no row
// changes nothing. Of the three 502 checks, the third is inactive (actived 0). The first has
// stoped 1 and the second stoped 0. For example, with no balance row, a line of 5 compares 5 >
// coalesce(null, 0) and yields the shortage message. A line of M1 at price 10 is not below its
// cost of 10, so it raises no cost message.
inline const char* kDocumentBusiness = R"SQL(
create table doc_h (rowid varchar(20), doccode varchar(20) primary key, formid int default 0,
                    docdate datetime, periodid varchar(10), stcode varchar(10), memo text,
                    sumdigit real, docstatus int not null default 0, entername varchar(20),
                    enterdate datetime, modifyname varchar(20), modifydate datetime,
                    postname varchar(20), postdate datetime, ct int not null default 0);
create table doc_d (rowid varchar(20) primary key, doccode varchar(20), docitem int,
                    matcode varchar(20), matname varchar(40), digit real, price real, total real);
create table log_doc_h (logid integer primary key autoincrement, formid int, formname varchar(40), doccode varchar(20), docdate datetime,
                        docstatus int, usercode varchar(20), username varchar(20), event varchar(10),
                        eventtime datetime);
create table bal (periodid varchar(10), stcode varchar(10), matcode varchar(20), stock real not null default 0,
                  primary key (periodid, stcode, matcode));
create table posted (doccode varchar(20), matname varchar(40), note text);
create table mat (rowid varchar(20), matcode varchar(20), matname varchar(40), cost real);
insert into mat values ('000001', 'M1', '钢管', 10), ('000002', 'M2', '水泥', 5);
create view vline as select d.rowid, d.doccode, d.docitem, d.matcode, d.matname, d.digit, d.price,
                            h.periodid, h.stcode from doc_d d join doc_h h on h.doccode = d.doccode;

insert into gform (formid, formname, hdtable, dttable, transgroupcode, predocstatus, postdocstatus, index1, dataformid) values
  (501, '入库单', 'doc_h', 'doc_d', 'IN', 0, 100, 'docitem', NULL),
  (502, '出库单', 'doc_h', 'doc_d', 'OUT', 0, 100, 'docitem', NULL),
  (503, '无过帐单', 'doc_h', 'doc_d', NULL, 0, 100, 'docitem', NULL),
  (509, '入库单', 'doc_h', NULL, NULL, 0, 100, 'docdate;doccode', '501');
insert into gdoctype (formid, codeflag, curcode) values (501, 'IN', 0), (502, 'OUT', 0), (503, 'NP', 0);
insert into gperiod (periodid, begindate, enddate, state) values
  ('2024-02', '2024-02-01', '2024-02-29', '已结账'), ('2024-03', '2024-03-01', '2024-03-31', '打开');
insert into _sysmasterdetail (formid, DetailSumFields, MasterSumFields) values (501, 'digit', 'sumdigit');

insert into gfield (formid, statisid, fieldid, fieldname, data_type, headflag, visible, RowNo, ColNo, ControlType,
                    readonly, keyinput) values
  (501, 1, 'doccode', '单据号', 'varchar', 0, 1, 1, 1, 1, 1, 0),
  (501, 2, 'docdate', '日期', 'datetime', 0, 1, 1, 2, 5, 0, 1),
  (501, 3, 'stcode', '仓库', 'varchar', 0, 1, 1, 3, 1, 0, 1),
  (501, 4, 'sumdigit', '数量合计', 'float', 0, 1, 1, 4, 1, 1, 0),
  (501, 5, 'memo', '备注', 'varchar', 0, 1, 2, 1, 1, 0, 0);
insert into gfield (formid, statisid, fieldid, fieldname, data_type, headflag, readonly, keyinput, calcuField,
                    formula, sumfield, initValue) values
  (501, 11, 'docitem', '序号', 'int', 1, 1, 0, 0, NULL, 0, NULL),
  (501, 12, 'matcode', '物料', 'varchar', 1, 0, 1, 0, NULL, 0, NULL),
  (501, 13, 'digit', '数量', 'float', 1, 0, 1, 1, NULL, 1, '0'),
  (501, 14, 'price', '单价', 'money', 1, 0, 0, 1, NULL, 0, '0'),
  (501, 15, 'total', '金额', 'money', 1, 1, 0, 1, 'round(&digit&*&price&,2)', 1, NULL);
insert into gfield (formid, statisid, fieldid, fieldname, data_type, headflag, showongrid)
  select 509, statisid, fieldid, fieldname, data_type, 0, 1 from gfield where formid = 501 and headflag = 0;
insert into gfield (formid, statisid, fieldid, fieldname, data_type, headflag, showongrid)
  values (509, 9, 'docstatus', '状态', 'int', 0, 1);

insert into _systransgroupdetail (transgroupcode, sortid, datatable, updatesql) values
  ('IN', 2, 'vline', 'update bal set stock=stock+&digit& where periodid=''&periodid&'' and stcode=''&stcode&'' and matcode=''&matcode&'''),
  ('IN', 1, 'vline', 'insert into bal (periodid,stcode,matcode,stock) select ''&periodid&'',''&stcode&'',''&matcode&'',0 where not exists (select 1 from bal where periodid=''&periodid&'' and stcode=''&stcode&'' and matcode=''&matcode&'')'),
  ('IN', 3, 'vline', 'insert into posted values (''&doccode&'', ''&matname&'', ''行 &matname& 已入库'')'),
  ('OUT', 1, 'vline', 'update bal set stock=stock-&digit& where periodid=''&periodid&'' and stcode=''&stcode&'' and matcode=''&matcode&''');
insert into _sysdata_range_check (formid, actived, datatable, updatesql, stoped) values
  (502, 1, 'vline', 'select ''物料 &matcode& 库存不足'' as infomessage where &digit& > coalesce((select stock from bal where periodid=''&periodid&'' and stcode=''&stcode&'' and matcode=''&matcode&''),0)', 1),
  (502, 1, 'vline', 'select ''物料 &matcode& 低于成本'' as infomessage from mat where matcode=''&matcode&'' and &price& < cost', 0),
  (502, 0, 'vline', 'select ''不用的检查'' as infomessage', 1);
)SQL";

// Records the open-window list: each window's button caption, as the window bar shows it.
class DocumentShell : public ShellPort {
 public:
  // Keyed by the window pointer, so adding the same window again only replaces its caption.
  void addOpenWindow(QObject* window, const QString& formname) override { captions[window] = formname; }
  void removeOpenWindow(QObject* window) override { captions.remove(window); }
  // Only windows already listed are renamed; a rename after removal does not bring the window
  // back.
  void renameOpenWindow(QObject* window, const QString& caption) override {
    if (captions.contains(window)) captions[window] = caption;
  }
  // Does nothing here, so no diagnostics window opens during tests.
  void showDiagnostics() override {}
  QHash<QObject*, QString> captions;
};

// Answers the posting-warnings review without a dialog and remembers what it was shown.
class RecordingReview : public PostingReview {
 public:
  // Keeps only the latest messages and counts each call. It returns whatever answer holds, so a
  // test sets answer before confirming to choose the reply.
  bool review(const std::vector<CheckMessage>& messages) override {
    shown = messages;
    ++calls;
    return answer;
  }
  bool answer = true;
  int calls = 0;
  std::vector<CheckMessage> shown;
};

// A subclass can pass extraSql to add tables or rows; the text runs after the business script, so
// it can rely on that script's tables and forms.
class DocumentTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so db and port exist before engine takes the
  // connection and the port.
  explicit DocumentTest(const QString& extraSql = QString())
      : db(QString::fromUtf8(kDocumentBusiness) + extraSql), engine(db.conn(), port, &registry) {
    engine.setCurrentUser(QStringLiteral("zs"), QStringLiteral("张三"));
    // The fixed clock falls inside period 2024-03, which the script marks open, so stamps such as
    // enterdate and postdate are the same on every run.
    engine.setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)); });
  }

  // Writes a saved, unconfirmed document straight into the tables.
  void addDocument(const QString& code, int formid, const QString& date, const QString& stcode,
                   const QList<QPair<QString, double>>& lines, double price = 10, int ct = 2,
                   int status = 0) {
    // The period is the first seven characters of the date, so '2024-03-05' is stored as period
    // '2024-03'. ct defaults to 2, the same default confirm passes.
    db.conn().execute(QStringLiteral("insert into doc_h (doccode, formid, docdate, periodid, stcode, docstatus, ct) "
                                     "values (:c, :f, :d, substr(:d,1,7), :s, :st, :ct)"),
                      {{"c", code}, {"f", formid}, {"d", date}, {"s", stcode}, {"st", status}, {"ct", ct}});
    // Line numbers start at 1. Each line's rowid is the document code followed by its number, e.g.
    // code 'IN1' gives rowids 'IN11' and 'IN12'. M1 is named 钢管 and any other material 水泥. total
    // is left null.
    int item = 0;
    for (const auto& [mat, qty] : lines) {
      ++item;
      db.conn().execute(QStringLiteral("insert into doc_d (rowid, doccode, docitem, matcode, matname, digit, price) "
                                       "values (:r, :c, :i, :m, :n, :q, :p)"),
                        {{"r", code + QString::number(item)}, {"c", code}, {"i", item}, {"m", mat},
                         {"n", mat == QLatin1String("M1") ? QStringLiteral("钢管") : QStringLiteral("水泥")},
                         {"q", qty}, {"p", price}});
    }
  }
  // Loads the form definition afresh on every call, so gform or gfield changes a test makes after
  // construction take effect. The ct passed here must match the ct stored with the document; both
  // default to 2.
  ConfirmResult confirm(int formid, const QString& code, qint64 ct = 2) {
    const DocumentForm form = DocumentForm::load(db.conn(), formid);
    return confirmDocument(engine, form, code, ct, review);
  }
  QStringList rows(const QString& sql) { return db.rows(sql); }

  // Declared before engine, because the engine is built from this connection.
  TempDatabase db;
  RecordingUserPort port;
  // The engine keeps a pointer to this registry, so the registry must outlive the engine; it is
  // declared first and therefore destroyed after it.
  FormRegistry registry;
  EngineContext engine;
  // Shared across confirm calls, so calls and shown add up over a test unless the test resets
  // them.
  RecordingReview review;
};

}  // namespace quorin::test
