// The confirmation routine: checks, question, steps in sortid order over their data rows, the
// "确认" row and the status, all in one transaction.
#include "documents_fixture.h"
#include "engine/step_statement.h"

namespace quorin::test {
namespace {

using Kind = RecordingUserPort::Kind;

class ConfirmRoutineTest : public DocumentTest {};

TEST_F(ConfirmRoutineTest, StepsRunInOrderOncePerDataRowThenLogAndStatus) {
  addDocument(QStringLiteral("IN1"), 501, QStringLiteral("2024-03-04"), QStringLiteral("S1"),
              {{QStringLiteral("M1"), 2}, {QStringLiteral("M1"), 3}, {QStringLiteral("M2"), 4}});
  port.answerNext(true);
  ASSERT_EQ(confirm(501, QStringLiteral("IN1")), ConfirmResult::Confirmed);
  EXPECT_EQ(port.texts(), QStringList{QStringLiteral("是否确认单据")});
  EXPECT_EQ(review.calls, 0);  // form 501 has no checks
  // Step 1 (sortid 1) created each balance row before step 2 added to it.
  EXPECT_EQ(rows(QStringLiteral("select periodid, stcode, matcode, stock from bal order by matcode")),
            (QStringList{QStringLiteral("2024-03|S1|M1|5"), QStringLiteral("2024-03|S1|M2|4")}));
  EXPECT_EQ(rows(QStringLiteral("select count(*) from posted")), QStringList{QStringLiteral("3")});
  EXPECT_EQ(rows(QStringLiteral("select docstatus, ct, postname, postdate from doc_h")),
            QStringList{QStringLiteral("100|3|张三|2024-03-05 10:20:30")});
  EXPECT_EQ(rows(QStringLiteral("select formid, formname, doccode, docdate, docstatus, usercode, username, event, eventtime from log_doc_h")),
            QStringList{QStringLiteral("501|入库单|IN1|2024-03-04|0|zs|张三|确认|2024-03-05 10:20:30")});
}

// The balance steps run once over all lines: a key's row is made once and its quantities are
// added together, as the lines one by one leave them. A line without a quantity (counted as 0
// line by line, where a sum would skip it) makes the steps run line by line.
TEST_F(ConfirmRoutineTest, OneStatementOverAllLinesLeavesWhatTheLinesOneByOneLeave) {
  db.conn().execute(QStringLiteral("insert into bal values ('2024-03', 'S1', 'M2', 1)"));
  addDocument(QStringLiteral("IN1"), 501, QStringLiteral("2024-03-04"), QStringLiteral("S1"),
              {{QStringLiteral("M1"), 2}, {QStringLiteral("M2"), 4}, {QStringLiteral("M1"), 3},
               {QStringLiteral("M3"), 0.25}, {QStringLiteral("M1"), 0.5}});
  port.answerNext(true);
  ASSERT_EQ(confirm(501, QStringLiteral("IN1")), ConfirmResult::Confirmed);
  EXPECT_EQ(rows(QStringLiteral("select matcode, stock from bal order by matcode")),
            (QStringList{QStringLiteral("M1|5.5"), QStringLiteral("M2|5"), QStringLiteral("M3|0.25")}));

  addDocument(QStringLiteral("IN2"), 501, QStringLiteral("2024-03-05"), QStringLiteral("S1"),
              {{QStringLiteral("M1"), 1}, {QStringLiteral("M4"), 2}});
  db.conn().execute(QStringLiteral("update doc_d set digit=null where doccode='IN2' and matcode='M1'"));
  port.answerNext(true);
  ASSERT_EQ(confirm(501, QStringLiteral("IN2")), ConfirmResult::Confirmed);
  EXPECT_EQ(rows(QStringLiteral("select matcode, stock from bal order by matcode")),
            (QStringList{QStringLiteral("M1|5.5"), QStringLiteral("M2|5"), QStringLiteral("M3|0.25"),
                         QStringLiteral("M4|2")}));
}

TEST_F(ConfirmRoutineTest, AFailingStepRollsEverythingBack) {
  db.conn().execute(QStringLiteral("insert into _systransgroupdetail (transgroupcode, sortid, datatable, updatesql) "
                                   "values ('IN', 9, 'vline', 'insert into no_such_table values (&digit&)')"));
  addDocument(QStringLiteral("IN1"), 501, QStringLiteral("2024-03-04"), QStringLiteral("S1"), {{QStringLiteral("M1"), 2}});
  port.answerNext(true);
  EXPECT_THROW(confirm(501, QStringLiteral("IN1")), DbError);
  EXPECT_FALSE(db.conn().inTransaction());
  EXPECT_TRUE(rows(QStringLiteral("select * from bal")).isEmpty());
  EXPECT_TRUE(rows(QStringLiteral("select * from posted")).isEmpty());
  EXPECT_TRUE(rows(QStringLiteral("select * from log_doc_h")).isEmpty());
  EXPECT_EQ(rows(QStringLiteral("select docstatus, ct from doc_h")), QStringList{QStringLiteral("0|2")});
}

TEST_F(ConfirmRoutineTest, AStaleOrConfirmedDocumentIsRefusedAndNothingRuns) {
  addDocument(QStringLiteral("IN1"), 501, QStringLiteral("2024-03-04"), QStringLiteral("S1"), {{QStringLiteral("M1"), 2}});
  addDocument(QStringLiteral("IN2"), 501, QStringLiteral("2024-03-04"), QStringLiteral("S1"), {{QStringLiteral("M1"), 2}}, 10, 3, 100);
  EXPECT_EQ(confirm(501, QStringLiteral("IN1"), 1), ConfirmResult::Stopped);  // loaded with ct 1, now 2
  EXPECT_EQ(confirm(501, QStringLiteral("IN2"), 3), ConfirmResult::Stopped);  // already confirmed
  EXPECT_EQ(confirm(501, QStringLiteral("NOPE")), ConfirmResult::Stopped);
  EXPECT_EQ(port.texts(), (QStringList{QStringLiteral("当前单据已经被其他用户修改，请刷新后重新录入"),
                                       QStringLiteral("当前单据已经被其他用户修改，请刷新后重新录入"),
                                       QStringLiteral("单据 NOPE 不存在")}));
  EXPECT_TRUE(rows(QStringLiteral("select * from bal")).isEmpty());
  EXPECT_TRUE(rows(QStringLiteral("select * from log_doc_h")).isEmpty());
}

TEST_F(ConfirmRoutineTest, BlockingAndWarningChecks) {
  db.conn().execute(QStringLiteral("insert into bal values ('2024-03', 'S1', 'M1', 5)"));
  // 6 out of 5 on hand, at a price below cost: one blocking message and one warning.
  addDocument(QStringLiteral("OUT1"), 502, QStringLiteral("2024-03-04"), QStringLiteral("S1"), {{QStringLiteral("M1"), 6}}, 8);
  EXPECT_EQ(confirm(502, QStringLiteral("OUT1")), ConfirmResult::Stopped);
  ASSERT_EQ(review.shown.size(), 2u);
  EXPECT_TRUE(review.shown[0].errorflag);
  EXPECT_EQ(review.shown[0].infomessage, QStringLiteral("物料 M1 库存不足"));
  EXPECT_FALSE(review.shown[1].errorflag);
  EXPECT_EQ(review.shown[1].infomessage, QStringLiteral("物料 M1 低于成本"));
  EXPECT_TRUE(port.texts().isEmpty());  // no question after a blocking message

  // 4 out of 5: the warning alone; declining it stops, accepting goes on to the question.
  db.conn().execute(QStringLiteral("update doc_d set digit=4"));
  review.answer = false;
  EXPECT_EQ(confirm(502, QStringLiteral("OUT1")), ConfirmResult::Stopped);
  ASSERT_EQ(review.shown.size(), 1u);
  EXPECT_FALSE(review.shown[0].errorflag);
  review.answer = true;
  port.answerNext(false);
  EXPECT_EQ(confirm(502, QStringLiteral("OUT1")), ConfirmResult::Stopped);
  EXPECT_EQ(rows(QStringLiteral("select stock from bal")), QStringList{QStringLiteral("5")});
  port.answerNext(true);
  EXPECT_EQ(confirm(502, QStringLiteral("OUT1")), ConfirmResult::Confirmed);
  EXPECT_EQ(rows(QStringLiteral("select stock from bal")), QStringList{QStringLiteral("1")});
}

// The document's period must still be open when it posts: closed before the confirmation, or
// by another user's period end while this user is asked, nothing is posted.
TEST_F(ConfirmRoutineTest, ADocumentOfAClosedPeriodIsNotPosted) {
  db.conn().execute(QStringLiteral("insert into bal values ('2024-03', 'S1', 'M1', 5)"));
  addDocument(QStringLiteral("IN1"), 501, QStringLiteral("2024-03-04"), QStringLiteral("S1"), {{QStringLiteral("M1"), 2}});
  addDocument(QStringLiteral("OUT1"), 502, QStringLiteral("2024-03-04"), QStringLiteral("S1"), {{QStringLiteral("M1"), 1}}, 8);
  const auto nothingPosted = [&] {
    EXPECT_FALSE(db.conn().inTransaction());
    EXPECT_EQ(rows(QStringLiteral("select stock from bal")), QStringList{QStringLiteral("5")});
    EXPECT_TRUE(rows(QStringLiteral("select * from posted")).isEmpty());
    EXPECT_TRUE(rows(QStringLiteral("select * from log_doc_h")).isEmpty());
    EXPECT_EQ(rows(QStringLiteral("select docstatus, ct from doc_h order by doccode")),
              (QStringList{QStringLiteral("0|2"), QStringLiteral("0|2")}));
  };

  // Closed before: refused before any question.
  db.conn().execute(QStringLiteral("update gperiod set state='已结账' where periodid='2024-03'"));
  EXPECT_EQ(confirm(501, QStringLiteral("IN1")), ConfirmResult::Stopped);
  EXPECT_EQ(port.texts(), QStringList{QStringLiteral("当前期间未打开")});
  nothingPosted();

  // Closed by another user's period end while the question is on the screen: the transaction
  // refuses.
  db.conn().execute(QStringLiteral("update gperiod set state='打开' where periodid='2024-03'"));
  port.clear();
  port.answerNext(true);
  port.whileNextQuestion(
      [&] { db.conn().execute(QStringLiteral("update gperiod set state='已结账' where periodid='2024-03'")); });
  EXPECT_EQ(confirm(502, QStringLiteral("OUT1")), ConfirmResult::Stopped);
  EXPECT_EQ(port.texts(), (QStringList{QStringLiteral("是否确认单据"), QStringLiteral("当前期间未打开")}));
  nothingPosted();

  // Open again, the same document posts.
  db.conn().execute(QStringLiteral("update gperiod set state='打开' where periodid='2024-03'"));
  port.answerNext(true);
  EXPECT_EQ(confirm(501, QStringLiteral("IN1")), ConfirmResult::Confirmed);
  EXPECT_EQ(rows(QStringLiteral("select stock from bal")), QStringList{QStringLiteral("7")});
}

TEST_F(ConfirmRoutineTest, AHostileTextInAPostedColumnStaysAValue) {
  const QString hostile = QStringLiteral("O'Brien'); delete from bal; --");
  addDocument(QStringLiteral("IN1"), 501, QStringLiteral("2024-03-04"), QStringLiteral("S1"), {{QStringLiteral("M1"), 2}});
  db.conn().execute(QStringLiteral("update doc_d set matname=:n"), {{"n", hostile}});
  port.answerNext(true);
  ASSERT_EQ(confirm(501, QStringLiteral("IN1")), ConfirmResult::Confirmed);
  // Both the marker that is a whole literal and the one inside a longer literal keep it.
  EXPECT_EQ(rows(QStringLiteral("select doccode, matname, note from posted")),
            QStringList{QStringLiteral("IN1|") + hostile + QStringLiteral("|行 ") + hostile + QStringLiteral(" 已入库")});
  EXPECT_EQ(rows(QStringLiteral("select stock from bal")), QStringList{QStringLiteral("2")});
}

TEST_F(ConfirmRoutineTest, BareMarkersMustBeNumbersAndEmptyCountsAsZero) {
  addDocument(QStringLiteral("IN1"), 501, QStringLiteral("2024-03-04"), QStringLiteral("S1"), {{QStringLiteral("M1"), 2}});
  db.conn().execute(QStringLiteral("update doc_d set digit=null"));
  port.answerNext(true);
  ASSERT_EQ(confirm(501, QStringLiteral("IN1")), ConfirmResult::Confirmed);
  EXPECT_EQ(rows(QStringLiteral("select stock from bal")), QStringList{QStringLiteral("0")});

  db.conn().execute(QStringLiteral("update gform set transgroupcode='BAD' where formid=503"));
  db.conn().execute(QStringLiteral("insert into _systransgroupdetail (transgroupcode, sortid, datatable, updatesql) values "
                                   "('BAD', 1, 'vline', 'update bal set stock=99'), "
                                   "('BAD', 2, 'vline', 'update bal set stock=&matcode&')"));
  addDocument(QStringLiteral("NP1"), 503, QStringLiteral("2024-03-04"), QStringLiteral("S1"), {{QStringLiteral("M1"), 2}});
  port.clear();
  port.answerNext(true);
  EXPECT_EQ(confirm(503, QStringLiteral("NP1")), ConfirmResult::Stopped);
  EXPECT_EQ(port.texts().last(), QStringLiteral("字段“matcode”的值必须是数字：M1"));
  EXPECT_EQ(rows(QStringLiteral("select stock from bal")), QStringList{QStringLiteral("0")});  // step 1 undone
  EXPECT_EQ(rows(QStringLiteral("select docstatus from doc_h where doccode='NP1'")), QStringList{QStringLiteral("0")});
}

TEST_F(ConfirmRoutineTest, ProcedureStepsTakeParameterTypesFromTheCatalogue) {
  db.conn().executeScript(QStringLiteral(
      "insert into _sysprocedure (procname, body) values ('post_line', 'insert into posted values (@code, @qty, @note)');"
      "insert into _sysprocparam (procname, ordinal_position, parameter_name, data_type) values "
      "('post_line', 1, '@code', 'varchar'), ('post_line', 2, '@qty', 'int'), ('post_line', 3, '@note', 'varchar');"
      "update gform set transgroupcode='PROC' where formid=503;"
      "insert into _systransgroupdetail (transgroupcode, sortid, datatable, updatesql) values "
      "('PROC', 1, 'vline', '! post_line doccode digit matname');"));
  db.conn().reloadCatalog();
  addDocument(QStringLiteral("NP1"), 503, QStringLiteral("2024-03-04"), QStringLiteral("S1"), {{QStringLiteral("M1"), 5}});
  db.conn().execute(QStringLiteral("update doc_d set matname='x''y'"));
  RecordSet lines;
  db.conn().openInto(QStringLiteral("select * from vline"), {}, lines);
  StepStatement step(db.conn(), QStringLiteral("! post_line doccode digit matname"), lines);
  EXPECT_EQ(step.textForCurrentRow(), QStringLiteral("exec post_line 'NP1' , 5 ,  'x''y'"));
  port.answerNext(true);
  ASSERT_EQ(confirm(503, QStringLiteral("NP1")), ConfirmResult::Confirmed);
  EXPECT_EQ(rows(QStringLiteral("select * from posted")), QStringList{QStringLiteral("NP1|5|x'y")});
}

TEST_F(ConfirmRoutineTest, AFormWithoutGroupStillLogsAndConfirms) {
  addDocument(QStringLiteral("NP1"), 503, QStringLiteral("2024-03-04"), QStringLiteral("S1"), {{QStringLiteral("M1"), 5}});
  port.answerNext(true);
  ASSERT_EQ(confirm(503, QStringLiteral("NP1")), ConfirmResult::Confirmed);
  EXPECT_EQ(rows(QStringLiteral("select event from log_doc_h")), QStringList{QStringLiteral("确认")});
  EXPECT_EQ(rows(QStringLiteral("select docstatus from doc_h")), QStringList{QStringLiteral("100")});
}

}  // namespace
}  // namespace quorin::test

namespace quorin::test {
namespace {

// A posting group whose steps run over many lines: the first inserts a row per line (a check
// refuses a quantity of 1000 or more), the second adds the line's name, which must be a number
// (a whole number next to "+" adds on the server too).
const char* kLineSteps = R"SQL(
create table lineset (matcode varchar(20) primary key, n int check (n < 1000));
update gform set transgroupcode='LINES' where formid=503;
insert into _systransgroupdetail (transgroupcode, sortid, datatable, updatesql) values
  ('LINES', 1, 'vline', 'insert into lineset values (''&matcode&'', &digit&)'),
  ('LINES', 2, 'vline', 'update lineset set n=n+&matname& where matcode=''&matcode&''');
)SQL";

class ConfirmManyLinesTest : public DocumentTest {
 protected:
  ConfirmManyLinesTest() : DocumentTest(QString::fromUtf8(kLineSteps)) {}

  // A document of form 503 with lines L1..Ln, quantity line % 5 + 1, name "1".
  void addLines(const QString& code, int lines) {
    db.conn().beginTrans();
    QList<QPair<QString, double>> list;
    for (int i = 1; i <= lines; ++i) list.append({QStringLiteral("L%1").arg(i), i % 5 + 1});
    addDocument(code, 503, QStringLiteral("2024-03-04"), QStringLiteral("S1"), list);
    db.conn().execute(QStringLiteral("update doc_d set matname='1' where doccode=:c"), {{"c", code}});
    db.conn().commitTrans();
  }
  void setLine(const QString& code, int line, const QString& column, const QVariant& value) {
    db.conn().execute(QStringLiteral("update doc_d set %1=:v where doccode=:c and docitem=:i").arg(column),
                      {{"v", value}, {"c", code}, {"i", line}});
  }
  // What the steps leave in lineset: each line's quantity plus its name "1".
  int expectedSum(int lines) {
    int sum = 0;
    for (int i = 1; i <= lines; ++i) sum += i % 5 + 1 + 1;
    return sum;
  }
};

// On the server the steps' runs go out in chunks without waiting for each; whatever line
// fails, and in whichever chunk, the user gets the text that line alone gets, nothing of the
// confirmation is left, and the connection confirms the corrected document afterwards.
TEST_F(ConfirmManyLinesTest, AFailingLineAnywhereInALongDocumentLeavesNothing) {
  enum class Fault { None, RefusedByTheDatabase, NotANumber };
  struct Case {
    const char* name;
    int lines, failingLine;
    Fault fault;
  };
  const Case cases[] = {
      {"short document, middle line refused", 5, 3, Fault::RefusedByTheDatabase},
      {"long document confirmed", 600, 0, Fault::None},
      {"last line of the first chunk refused", 600, 256, Fault::RefusedByTheDatabase},
      {"line in a later chunk refused", 600, 400, Fault::RefusedByTheDatabase},
      {"a later step's value not a number", 600, 300, Fault::NotANumber},
  };
  QString refusedAlone;
  try {
    db.conn().execute(QStringLiteral("insert into lineset values ('alone', 5000)"));
  } catch (const DbError& e) {
    refusedAlone = e.text();
  }
  ASSERT_FALSE(refusedAlone.isEmpty());

  int n = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const QString code = QStringLiteral("NP%1").arg(++n);
    db.conn().execute(QStringLiteral("delete from lineset"));
    db.conn().execute(QStringLiteral("delete from log_doc_h"));
    addLines(code, k.lines);
    if (k.fault == Fault::RefusedByTheDatabase) setLine(code, k.failingLine, QStringLiteral("digit"), 5000);
    if (k.fault == Fault::NotANumber) setLine(code, k.failingLine, QStringLiteral("matname"), QStringLiteral("一"));
    port.clear();
    port.answerNext(true);
    QString thrown;
    ConfirmResult result = ConfirmResult::Stopped;
    try {
      result = confirm(503, code);
    } catch (const DbError& e) {
      thrown = e.text();
    }
    EXPECT_FALSE(db.conn().inTransaction());
    if (k.fault == Fault::None) {
      EXPECT_EQ(result, ConfirmResult::Confirmed);
      EXPECT_EQ(rows(QStringLiteral("select count(*), sum(n) from lineset")),
                QStringList{QStringLiteral("%1|%2").arg(k.lines).arg(expectedSum(k.lines))});
      EXPECT_EQ(rows(QStringLiteral("select docstatus from doc_h where doccode='%1'").arg(code)),
                QStringList{QStringLiteral("100")});
      continue;
    }
    if (k.fault == Fault::RefusedByTheDatabase) {
      EXPECT_EQ(thrown, refusedAlone);
    }
    if (k.fault == Fault::NotANumber) {
      EXPECT_EQ(result, ConfirmResult::Stopped);
      EXPECT_EQ(port.texts().last(), QStringLiteral("字段“matname”的值必须是数字：一"));
    }
    EXPECT_EQ(rows(QStringLiteral("select count(*) from lineset")), QStringList{QStringLiteral("0")});
    EXPECT_TRUE(rows(QStringLiteral("select * from log_doc_h")).isEmpty());
    EXPECT_EQ(rows(QStringLiteral("select docstatus, ct from doc_h where doccode='%1'").arg(code)),
              QStringList{QStringLiteral("0|2")});

    // Corrected, the same document confirms on the same connection.
    setLine(code, k.failingLine, QStringLiteral("digit"), k.failingLine % 5 + 1);
    setLine(code, k.failingLine, QStringLiteral("matname"), QStringLiteral("1"));
    port.answerNext(true);
    EXPECT_EQ(confirm(503, code), ConfirmResult::Confirmed);
    EXPECT_EQ(rows(QStringLiteral("select count(*), sum(n) from lineset")),
              QStringList{QStringLiteral("%1|%2").arg(k.lines).arg(expectedSum(k.lines))});
  }
}

}  // namespace
}  // namespace quorin::test
