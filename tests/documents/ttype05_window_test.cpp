// The document window: new, save (numbered, logged, ct), save again, confirm (steps, log,
// status, read-only), the closed period, a stale ct, the posting-warnings dialog.
#include "document_window_fixture.h"
#include "support/test_backend.h"

namespace quorin::test {
namespace {

using Kind = RecordingUserPort::Kind;

// Follows one new document through saving and confirming, with ct counting every save: 2 after the
// first, 3 after the second, 4 after confirming.
TEST_F(DocumentWindowTest, NewSaveSaveAgainConfirm) {
  Ttype05* w = openDocument(501);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("501_入库单 新单"));
  // A new document starts unconfirmed, and its title says 新单 until the first save draws a code.
  EXPECT_EQ(w->statusLable->text(), QStringLiteral("未确认"));
  typeHeader(w, "stcode", QStringLiteral("S1"));
  // By the stored lines, the arguments are material, quantity and price: M1, 3 pieces at 2.
  enterLine(w, 0, QStringLiteral("M1"), QStringLiteral("3"), QStringLiteral("2"));
  enterLine(w, 1, QStringLiteral("M2"), QStringLiteral("4"), QStringLiteral("5"));
  // The line amounts follow their formula, the quantities add up into the header.
  EXPECT_EQ(w->client_dttable->text(0, w->client_dttable->fieldIndex(QStringLiteral("total"))), QStringLiteral("6"));
  // The header sum is 3 + 4 = 7.
  EXPECT_EQ(w->client_hdtable->fieldByName(QStringLiteral("sumdigit")).asString(), QStringLiteral("7"));
  // The first save draws IN00000001, takes period 2024-03 from docdate, and logs 创建 without an
  // event time.
  click(w, w->BT_save);
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
  EXPECT_EQ(rows(QStringLiteral("select doccode, formid, docdate, periodid, stcode, sumdigit, docstatus, ct, entername, modifyname from doc_h")),
            QStringList{QStringLiteral("IN00000001|501|2024-03-05|2024-03|S1|7|0|2|张三|张三")});
  EXPECT_EQ(rows(QStringLiteral("select doccode, docitem, matcode, digit, price, total from doc_d order by docitem")),
            (QStringList{QStringLiteral("IN00000001|1|M1|3|2|6"), QStringLiteral("IN00000001|2|M2|4|5|20")}));
  EXPECT_EQ(rows(QStringLiteral("select doccode, docdate, docstatus, username, event, coalesce(eventtime,'-') from log_doc_h")),
            QStringList{QStringLiteral("IN00000001|2024-03-05|0|张三|创建|-")});
  EXPECT_EQ(w->windowTitle(), QStringLiteral("501_入库单 IN00000001"));

  typeHeader(w, "memo", QStringLiteral("second"));
  // Saving again logs 修改 with its event time and raises ct from 2 to 3.
  click(w, w->BT_save);
  EXPECT_EQ(rows(QStringLiteral("select memo, ct from doc_h")), QStringList{QStringLiteral("second|3")});
  EXPECT_EQ(rows(QStringLiteral("select event, docstatus, eventtime from log_doc_h where event='修改'")),
            QStringList{QStringLiteral("修改|0|2024-03-05 10:20:30")});

  port.answerNext(true);
  // Answered yes, the confirmation books 3 and 4 into bal and writes one posted row for each line.
  click(w, w->BT_postdata);
  EXPECT_EQ(port.texts(), QStringList{QStringLiteral("是否确认单据")});
  EXPECT_EQ(rows(QStringLiteral("select matcode, stock from bal order by matcode")),
            (QStringList{QStringLiteral("M1|3"), QStringLiteral("M2|4")}));
  EXPECT_EQ(rows(QStringLiteral("select count(*) from posted")), QStringList{QStringLiteral("2")});
  // The confirmation saves as its first step: one new version, no "修改" row of its own.
  EXPECT_EQ(rows(QStringLiteral("select event from log_doc_h order by logid")),
            (QStringList{QStringLiteral("创建"), QStringLiteral("修改"), QStringLiteral("确认")}));
  // Status 100 marks the confirmed document. ct 4 is one above the last save, counting the save
  // that 确认 starts with.
  EXPECT_EQ(rows(QStringLiteral("select docstatus, ct, postname from doc_h")), QStringList{QStringLiteral("100|4|张三")});
  EXPECT_EQ(w->statusLable->text(), QStringLiteral("已确认"));
  EXPECT_FALSE(w->editable);
  // A confirmed document hides every editing action.
  for (QAction* a : {w->BT_save, w->BT_postdata, w->BT_deldoc, w->BT_ADD, w->BT_Del, w->BT_cancel})
    EXPECT_FALSE(a->isVisible()) << a->text().toStdString();
  EXPECT_TRUE(w->Label2->text().contains(QStringLiteral("单据确认: 张三")));
}

// After 增加 the user types the line's material at once: the keyboard is in the new line's
// first writable cell, not on the tool button.
TEST_F(DocumentWindowTest, AfterAddTypingGoesIntoTheNewLine) {
  Ttype05* w = openDocument(501);
  ASSERT_NE(w, nullptr);
  typeHeader(w, "stcode", QStringLiteral("S1"));
  click(w, w->BT_ADD);
  QTableView* view = w->dbg1->tableView();
  // The grid's view holds the keyboard, and its current row is the dataset's, so keys land in the
  // new line.
  EXPECT_EQ(QApplication::focusWidget(), view);
  EXPECT_EQ(view->currentIndex().row(), w->client_dttable->currentRow());
  // Each key goes to whatever holds the keyboard at that moment, since the first key opens the
  // cell's editor.
  for (QChar ch : QStringLiteral("M1")) QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QApplication::processEvents();
  EXPECT_EQ(w->client_dttable->text(0, w->client_dttable->fieldIndex(QStringLiteral("matcode"))), QStringLiteral("M1"));
}

TEST_F(DocumentWindowTest, AClosedPeriodIsRefusedWithoutDrawingACode) {
  Ttype05* w = openDocument(501);
  ASSERT_NE(w, nullptr);
  typeHeader(w, "stcode", QStringLiteral("S1"));
  w->client_hdtable->edit();
  // docdate is set straight on the dataset, edit then post, to a February day whose period the
  // save finds not open.
  w->client_hdtable->fieldByName(QStringLiteral("docdate")).setValue(QStringLiteral("2024-02-10"));
  w->client_hdtable->post();
  enterLine(w, 0, QStringLiteral("M1"), QStringLiteral("3"), QStringLiteral("2"));
  click(w, w->BT_save);
  EXPECT_EQ(port.texts(), QStringList{QStringLiteral("当前期间未打开")});
  EXPECT_TRUE(rows(QStringLiteral("select * from doc_h")).isEmpty());
  EXPECT_TRUE(rows(QStringLiteral("select * from log_doc_h")).isEmpty());
  // curcode stays 0: the refusal comes before a code is drawn, so no number is used up.
  EXPECT_EQ(rows(QStringLiteral("select curcode from gdoctype where formid=501")), QStringList{QStringLiteral("0")});
  EXPECT_EQ(w->windowTitle(), QStringLiteral("501_入库单 新单"));
}

// 确认 saves, then confirms in a transaction of its own: another user's period end lands between
// the two, while the question is on the screen.
TEST_F(DocumentWindowTest, APeriodEndedBetweenTheSaveAndTheConfirmationRefusesIt) {
  Ttype05* w = openDocument(501);
  ASSERT_NE(w, nullptr);
  typeHeader(w, "stcode", QStringLiteral("S1"));
  enterLine(w, 0, QStringLiteral("M1"), QStringLiteral("3"), QStringLiteral("2"));
  click(w, w->BT_save);
  ASSERT_EQ(rows(QStringLiteral("select docstatus from doc_h")), QStringList{QStringLiteral("0")});
  port.clear();
  port.answerNext(true);
  // The period is closed while the question is on the screen, after the save has gone through and
  // before the confirmation's own transaction.
  port.whileNextQuestion(
      [&] { db.conn().execute(QStringLiteral("update gperiod set state='已结账' where periodid='2024-03'")); });
  click(w, w->BT_postdata);
  // The question was answered yes, and then the confirmation refused.
  EXPECT_EQ(port.texts(), (QStringList{QStringLiteral("是否确认单据"), QStringLiteral("当前期间未打开")}));
  EXPECT_TRUE(rows(QStringLiteral("select * from bal")).isEmpty());
  EXPECT_TRUE(rows(QStringLiteral("select * from posted")).isEmpty());
  // Nothing of the confirmation remains: no bookings, no posted rows, no 确认 row, and status still
  // 0.
  EXPECT_EQ(rows(QStringLiteral("select count(*) from log_doc_h where event='确认'")), QStringList{QStringLiteral("0")});
  EXPECT_EQ(rows(QStringLiteral("select docstatus from doc_h")), QStringList{QStringLiteral("0")});
  EXPECT_EQ(w->statusLable->text(), QStringLiteral("未确认"));

  // Already ended when 确认 is clicked: the save inside 确认 refuses first.
  port.clear();
  // No question this time: the save that 确认 starts with refuses first.
  click(w, w->BT_postdata);
  EXPECT_EQ(port.texts(), QStringList{QStringLiteral("当前期间未打开")});
  EXPECT_EQ(rows(QStringLiteral("select docstatus from doc_h")), QStringList{QStringLiteral("0")});
}

TEST_F(DocumentWindowTest, RequiredDetailFieldStopsTheSave) {
  Ttype05* w = openDocument(501);
  ASSERT_NE(w, nullptr);
  typeHeader(w, "stcode", QStringLiteral("S1"));
  enterLine(w, 0, QStringLiteral("M1"), QStringLiteral("3"), QStringLiteral("2"));
  click(w, w->BT_ADD);
  typeCell(w, 1, "digit", QStringLiteral("1"));
  click(w, w->BT_save);
  // The message names the required field by its title, 物料. The new document's header is never
  // stored.
  EXPECT_EQ(port.texts(), QStringList{QStringLiteral("物料是必录数据，没有录入")});
  EXPECT_TRUE(rows(QStringLiteral("select * from doc_h")).isEmpty());
}

TEST_F(DocumentWindowTest, AStaleVersionIsRefusedAndF5TakesUpTheOtherUsersChange) {
  addDocument(QStringLiteral("IN7"), 501, QStringLiteral("2024-03-04"), QStringLiteral("S1"), {{QStringLiteral("M1"), 2}});
  Ttype05* w = openDocument(501, QStringLiteral("IN7"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->client_dttable->recordCount(), 1);
  // Another user's change behind the window raises ct to 3 and sets memo, so the version the
  // window loaded is stale.
  db.conn().execute(QStringLiteral("update doc_h set ct=3, memo='other' where doccode='IN7'"));
  typeHeader(w, "memo", QStringLiteral("mine"));
  click(w, w->BT_save);
  EXPECT_EQ(port.texts(), QStringList{QStringLiteral("当前单据已经被其他用户修改，请刷新后重新录入")});
  // The refused save leaves the other user's row as it was and writes no log.
  EXPECT_EQ(rows(QStringLiteral("select memo, ct from doc_h")), QStringList{QStringLiteral("other|3")});
  EXPECT_TRUE(rows(QStringLiteral("select * from log_doc_h")).isEmpty());
  // F5 reloads the document, taking up the other memo and ct 3, so the next save goes through and
  // raises ct to 4.
  QTest::keyClick(w, Qt::Key_F5);
  QApplication::processEvents();
  EXPECT_EQ(w->client_hdtable->fieldByName(QStringLiteral("memo")).asString(), QStringLiteral("other"));
  port.clear();
  click(w, w->BT_save);
  EXPECT_TRUE(port.texts().isEmpty()) << port.texts().join(u'\n').toStdString();
  EXPECT_EQ(rows(QStringLiteral("select ct from doc_h")), QStringList{QStringLiteral("4")});
}

TEST_F(DocumentWindowTest, ABlockingCheckDisablesOkAndLeavesTheDocumentSavedUnconfirmed) {
  // Stock 1 of M1 in S1 for 2024-03, against the 2 the document issues.
  db.conn().execute(QStringLiteral("insert into bal values ('2024-03', 'S1', 'M1', 1)"));
  addDocument(QStringLiteral("OUT1"), 502, QStringLiteral("2024-03-04"), QStringLiteral("S1"), {{QStringLiteral("M1"), 2}}, 8);
  Ttype05* w = openDocument(502, QStringLiteral("OUT1"));
  ASSERT_NE(w, nullptr);
  QStringList shown;
  bool okEnabled = true;
  // showHook() returns a reference to the hook that receives the dialog. This one records the
  // messages and whether 确定 is enabled, then closes the dialog with the exit button.
  CheckpostReview::showHook() = [&](Tcheckpost& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("过帐报警"));
    okEnabled = dialog.BT_ok->isEnabled();
    for (int r = 0; r < dialog.messages->recordCount(); ++r)
      shown << dialog.messages->text(r, 1) + u'|' + dialog.messages->text(r, 2);
    QTest::mouseClick(dialog.BT_exit, Qt::LeftButton);
  };
  click(w, w->BT_postdata);
  // The blocking message disables 确定, leaving only the exit button.
  EXPECT_FALSE(okEnabled);
  EXPECT_EQ(shown, (QStringList{QStringLiteral("1|物料 M1 库存不足"), QStringLiteral("0|物料 M1 低于成本")}));
  // No question reached the port: the dialog ended the confirmation before it.
  EXPECT_TRUE(port.texts().isEmpty());
  // ct 3 shows that the save inside 确认 was kept. Status 0, no log row and unchanged stock show
  // nothing was confirmed.
  EXPECT_EQ(rows(QStringLiteral("select docstatus, ct from doc_h")), QStringList{QStringLiteral("0|3")});
  EXPECT_TRUE(rows(QStringLiteral("select event from log_doc_h")).isEmpty());
  EXPECT_EQ(rows(QStringLiteral("select stock from bal")), QStringList{QStringLiteral("1")});
  EXPECT_EQ(w->statusLable->text(), QStringLiteral("未确认"));

  // With enough stock only the warning is left: 确定 goes on to the question.
  db.conn().execute(QStringLiteral("update bal set stock=5"));
  shown.clear();
  CheckpostReview::showHook() = [&](Tcheckpost& dialog) {
    okEnabled = dialog.BT_ok->isEnabled();
    // 确定 is clicked through the hook, so the confirmation goes on to the question, answered yes.
    QTest::mouseClick(dialog.BT_ok, Qt::LeftButton);
  };
  port.answerNext(true);
  click(w, w->BT_postdata);
  EXPECT_TRUE(okEnabled);
  EXPECT_EQ(rows(QStringLiteral("select docstatus from doc_h")), QStringList{QStringLiteral("100")});
  // Once confirmed, 5 − 2 = 3.
  EXPECT_EQ(rows(QStringLiteral("select stock from bal")), QStringList{QStringLiteral("3")});
}

// 确认 saves the document first, as part of the confirmation: a new document gets its code
// and "创建" row, a saved one no "修改" row; either way ct counts one save, as 保存 would.
TEST_F(DocumentWindowTest, ConfirmingLogsItsSaveAsTheConfirmationOnly) {
  addDocument(QStringLiteral("IN7"), 501, QStringLiteral("2024-03-04"), QStringLiteral("S1"), {{QStringLiteral("M1"), 2}});
  Ttype05* saved = openDocument(501, QStringLiteral("IN7"));
  ASSERT_NE(saved, nullptr);
  typeHeader(saved, "memo", QStringLiteral("checked"));
  port.answerNext(true);
  // The unsaved memo is stored by the confirmation's own save. ct rises once to 3, and only 确认 is
  // logged, its row carrying docstatus 0.
  click(saved, saved->BT_postdata);
  EXPECT_EQ(rows(QStringLiteral("select memo, docstatus, ct from doc_h")), QStringList{QStringLiteral("checked|100|3")});
  EXPECT_EQ(rows(QStringLiteral("select doccode, docstatus, event from log_doc_h")),
            QStringList{QStringLiteral("IN7|0|确认")});

  Ttype05* fresh = openDocument(501);
  ASSERT_NE(fresh, nullptr);
  typeHeader(fresh, "stcode", QStringLiteral("S1"));
  enterLine(fresh, 0, QStringLiteral("M2"), QStringLiteral("4"), QStringLiteral("5"));
  port.answerNext(true);
  // A new document confirmed at once gets its code and ct 2, as a first save would. Its log holds
  // 创建, then 确认.
  click(fresh, fresh->BT_postdata);
  EXPECT_EQ(rows(QStringLiteral("select docstatus, ct from doc_h where doccode='IN00000001'")),
            QStringList{QStringLiteral("100|2")});
  EXPECT_EQ(rows(QStringLiteral("select event from log_doc_h where doccode='IN00000001' order by logid")),
            (QStringList{QStringLiteral("创建"), QStringLiteral("确认")}));
  // One question for each of the two documents.
  EXPECT_EQ(port.texts(), (QStringList{QStringLiteral("是否确认单据"), QStringLiteral("是否确认单据")}));
}

// A window that loaded the document after another window's confirmation had saved it (the
// same ct) cannot save over the confirmed document.
TEST_F(DocumentWindowTest, ADocumentConfirmedMeanwhileIsNotSavedOver) {
  addDocument(QStringLiteral("IN7"), 501, QStringLiteral("2024-03-04"), QStringLiteral("S1"), {{QStringLiteral("M1"), 2}}, 10, 3);
  Ttype05* w = openDocument(501, QStringLiteral("IN7"));
  ASSERT_NE(w, nullptr);
  port.answerNext(true);
  const DocumentForm form = DocumentForm::load(db.conn(), 501);
  // This confirmation runs with version 3 and ConfirmVersion::RaisedBySave, and leaves ct at 3, so
  // the window's loaded version still matches the row.
  ASSERT_EQ(confirmDocument(engine, form, QStringLiteral("IN7"), 3, review, ConfirmVersion::RaisedBySave),
            ConfirmResult::Confirmed);
  port.clear();
  typeCell(w, 0, "digit", QStringLiteral("9"));
  click(w, w->BT_save);
  // A matching ct does not let the save through. The confirmed document is refused with the
  // stale-version message, and its line keeps 2.
  EXPECT_EQ(port.texts(), QStringList{QStringLiteral("当前单据已经被其他用户修改，请刷新后重新录入")});
  EXPECT_EQ(rows(QStringLiteral("select docstatus, ct from doc_h")), QStringList{QStringLiteral("100|3")});
  EXPECT_EQ(rows(QStringLiteral("select digit from doc_d")), QStringList{QStringLiteral("2")});
  // The only log row is the other confirmation's 确认.
  EXPECT_EQ(rows(QStringLiteral("select event from log_doc_h")), QStringList{QStringLiteral("确认")});
}

TEST_F(DocumentWindowTest, DeletingASavedDocumentRemovesHeaderAndLinesOnly) {
  addDocument(QStringLiteral("IN7"), 501, QStringLiteral("2024-03-04"), QStringLiteral("S1"), {{QStringLiteral("M1"), 2}, {QStringLiteral("M2"), 1}});
  addDocument(QStringLiteral("IN8"), 501, QStringLiteral("2024-03-04"), QStringLiteral("S1"), {{QStringLiteral("M1"), 2}});
  Ttype05* w = openDocument(501, QStringLiteral("IN7"));
  ASSERT_NE(w, nullptr);
  port.answerNext(true);
  click(w, w->BT_deldoc);
  EXPECT_EQ(port.texts(), QStringList{QStringLiteral("是否删除掉该单据,删除后不可恢复")});
  // Only IN7's header and lines go; IN8 stays whole.
  EXPECT_EQ(rows(QStringLiteral("select doccode from doc_h")), QStringList{QStringLiteral("IN8")});
  EXPECT_EQ(rows(QStringLiteral("select doccode from doc_d")), QStringList{QStringLiteral("IN8")});
  // The window returns to a new, uncoded document.
  EXPECT_EQ(w->doccode, QStringLiteral("新单"));
}

// 新单 keeps the lines in the grid as the new document's first lines; saving it must not take
// them away from the document they were copied from, confirmed or not.
TEST_F(DocumentWindowTest, ANewDocumentCopiesTheLinesItKeeps) {
  addDocument(QStringLiteral("IN7"), 501, QStringLiteral("2024-03-04"), QStringLiteral("S1"),
              {{QStringLiteral("M1"), 2}, {QStringLiteral("M2"), 3}});
  // IN7 is marked confirmed directly in the database.
  db.conn().execute(QStringLiteral("update doc_h set docstatus=100 where doccode='IN7'"));
  Ttype05* w = openDocument(501, QStringLiteral("IN7"));
  ASSERT_NE(w, nullptr);
  // 新单 on a confirmed document gives an editable new document that keeps both lines and their sum,
  // 2 + 3 = 5.
  click(w, w->BT_adddoc);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("501_入库单 新单"));
  EXPECT_TRUE(w->editable);
  EXPECT_EQ(w->client_dttable->recordCount(), 2);
  EXPECT_EQ(w->client_hdtable->fieldByName(QStringLiteral("sumdigit")).asString(), QStringLiteral("5"));
  typeHeader(w, "stcode", QStringLiteral("S2"));
  click(w, w->BT_save);
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
  EXPECT_EQ(rows(QStringLiteral("select doccode, stcode, sumdigit, docstatus from doc_h order by doccode")),
            (QStringList{QStringLiteral("IN00000001|S2|5|0"), QStringLiteral("IN7|S1||100")}));
  EXPECT_EQ(rows(QStringLiteral("select doccode, docitem, matcode, digit from doc_d order by doccode, docitem")),
            (QStringList{QStringLiteral("IN00000001|1|M1|2"), QStringLiteral("IN00000001|2|M2|3"),
                         QStringLiteral("IN7|1|M1|2"), QStringLiteral("IN7|2|M2|3")}));
  // Four distinct rowids: the new document's lines are new rows, not IN7's rows moved to the new
  // code.
  EXPECT_EQ(rows(QStringLiteral("select count(distinct rowid) from doc_d")), QStringList{QStringLiteral("4")});
}

}  // namespace
}  // namespace quorin::test
