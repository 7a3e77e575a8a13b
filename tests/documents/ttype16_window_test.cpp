// The header-only document window: save with its period type's open period and the
// after-save procedure (text, number, date and an unknown type), the posting check named by
// checkdocpost (warnings and blocking messages), confirmation, deletion; and quorin-tool
// confirm for the three-level and header-only documents.
#include "documents3_fixture.h"
#include "support/tool_run.h"
#include "support/test_backend.h"

namespace quorin::test {
namespace {

// A new fee document is saved, then confirmed after a warning. The save fills periodid F2403, the
// creator and the "创建" log row, and calls the after-save procedure. The confirmation then shows
// the posting check, asks "是否确认单据", and books the amount into fsub.
TEST_F(ThreeLevelTest, HeaderOnlyDocumentSavesAndConfirmsAfterAWarning) {
  Ttype16* w = openFee();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("1601_费用单 新单"));
  EXPECT_EQ(w->statusText(), QStringLiteral("未确认"));
  EXPECT_FALSE(w->BT_ADD->isVisible());
  typeInto(w->Panel3, "deptcode", QStringLiteral("D1"));
  typeInto(w->Panel3, "amount", QStringLiteral("12000"));
  // The memo holds a quote and SQL text. It must reach fee_after unchanged, and fsub must still
  // hold its row, which the balance check after confirmation shows.
  typeInto(w->Panel3, "memo", QStringLiteral("x'); delete from fsub; --"));
  click(w, w->BT_save);
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
  EXPECT_EQ(rows(QStringLiteral("select doccode, formid, periodid, deptcode, amount, docstatus, entername, enterdate from fee_h")),
            QStringList{QStringLiteral("FY00000001|1601|F2403|D1|12000|0|张三|2024-03-05")});
  EXPECT_EQ(rows(QStringLiteral("select event, eventtime from log_fee_h")), QStringList{QStringLiteral("创建|2024-03-05 10:20:30")});
  // char, decimal, datetime, varchar and a type the program does not know (passed as text).
  EXPECT_EQ(rows(QStringLiteral("select doccode, amount, docdate, memo, tag from fee_after")),
            QStringList{QStringLiteral("FY00000001|12000|2024-03-05|x'); delete from fsub; --|加急")});
  // The embedded file keeps the type a value was written with: the amount went in as a number.
  // (On the server the untyped column is text and decides the stored type itself.)
  if (!onServer()) {
    // Only the embedded database keeps the type of the bound value, so this check is skipped on
    // the server.
    EXPECT_EQ(rows(QStringLiteral("select typeof(amount) from fee_after")), QStringList{QStringLiteral("integer")});
  }
  EXPECT_EQ(w->Label2->text(), QStringLiteral("制单: 张三 2024-03-05"));

  QStringList shown;
  bool okEnabled = false;
  // The hook stands in for showing the check dialog. It records whether OK is enabled and each
  // message's column 1 (level) and column 2 (text), then presses OK so the confirmation goes on.
  CheckpostReview::showHook() = [&](Tcheckpost& dialog) {
    okEnabled = dialog.BT_ok->isEnabled();
    for (int r = 0; r < dialog.messages->recordCount(); ++r)
      shown << dialog.messages->text(r, 1) + u'|' + dialog.messages->text(r, 2);
    QTest::mouseClick(dialog.BT_ok, Qt::LeftButton);
  };
  // The answer is queued before the click because the "是否确认单据" question is asked inside it.
  port.answerNext(true);
  click(w, w->BT_postdata);
  EXPECT_TRUE(okEnabled);
  // Level 0 marks a warning. It leaves OK enabled, unlike the level-1 message in the next test.
  EXPECT_EQ(shown, QStringList{QStringLiteral("0|部门 D1 金额超过一万")});
  EXPECT_EQ(port.texts(), QStringList{QStringLiteral("是否确认单据")});
  // The 12000 reached fsub only through the confirmation.
  EXPECT_EQ(rows(QStringLiteral("select balance from fsub")), QStringList{QStringLiteral("12000")});
  EXPECT_EQ(rows(QStringLiteral("select docstatus, postname, postdate from fee_h")),
            QStringList{QStringLiteral("100|张三|2024-03-05")});
  EXPECT_EQ(rows(QStringLiteral("select event from log_fee_h order by logid")),
            (QStringList{QStringLiteral("创建"), QStringLiteral("确认")}));
  EXPECT_EQ(w->statusText(), QStringLiteral("已确认"));
  // A confirmed document offers no more save, confirm, delete or cancel, and is read-only.
  for (QAction* hidden : {w->BT_postdata, w->BT_save, w->BT_deldoc, w->BT_cancel}) EXPECT_FALSE(hidden->isVisible());
  EXPECT_FALSE(w->editable);
}

// Amount 0 makes the check return a level-1 message. OK is disabled, so the hook can only press
// exit, and the question is never asked. The header is still written with docstatus 0, and fsub is
// not booked.
TEST_F(ThreeLevelTest, HeaderOnlyBlockingCheckStopsTheConfirmation) {
  Ttype16* w = openFee();
  ASSERT_NE(w, nullptr);
  typeInto(w->Panel3, "deptcode", QStringLiteral("D1"));
  typeInto(w->Panel3, "amount", QStringLiteral("0"));
  QStringList shown;
  bool okEnabled = true;
  CheckpostReview::showHook() = [&](Tcheckpost& dialog) {
    okEnabled = dialog.BT_ok->isEnabled();
    for (int r = 0; r < dialog.messages->recordCount(); ++r)
      shown << dialog.messages->text(r, 1) + u'|' + dialog.messages->text(r, 2);
    QTest::mouseClick(dialog.BT_exit, Qt::LeftButton);
  };
  // No answer is queued because the confirmation stops before its question.
  click(w, w->BT_postdata);
  EXPECT_FALSE(okEnabled);
  EXPECT_EQ(shown, QStringList{QStringLiteral("1|金额必须大于零")});
  EXPECT_TRUE(port.texts().isEmpty());
  // Saved by the confirmation, not posted.
  EXPECT_EQ(rows(QStringLiteral("select docstatus from fee_h")), QStringList{QStringLiteral("0")});
  EXPECT_EQ(rows(QStringLiteral("select balance from fsub")), QStringList{QStringLiteral("0")});
  EXPECT_EQ(w->statusText(), QStringLiteral("未确认"));
}

// Each case sets docdate and saves. The save succeeds only when that date lies in an open period
// of the form's own period type. February fails because it is closed, 2024-04-02 fails because
// April is open only for another type, and 2024-03-31 succeeds.
TEST_F(ThreeLevelTest, HeaderOnlyDateMustLieInAnOpenPeriodOfTheFormsType) {
  Ttype16* w = openFee();
  ASSERT_NE(w, nullptr);
  typeInto(w->Panel3, "deptcode", QStringLiteral("D1"));
  struct Case {
    const char* date;
    bool saved;
  };
  // February is closed; April is open only for another period type.
  for (const Case& c : {Case{"2024-02-10", false}, Case{"2024-04-02", false}, Case{"2024-03-31", true}}) {
    port.clear();
    // The edit/post pair commits the new date into the header dataset, so the save sees it.
    w->client_hdtable->edit();
    w->client_hdtable->fieldByName(QStringLiteral("docdate")).setValue(QLatin1String(c.date));
    w->client_hdtable->post();
    click(w, w->BT_save);
    EXPECT_EQ(port.texts(), c.saved ? QStringList() : QStringList{QStringLiteral("当前期间未打开")}) << c.date;
    EXPECT_EQ(rows(QStringLiteral("select count(*) from fee_h")), QStringList{c.saved ? QStringLiteral("1") : QStringLiteral("0")})
        << c.date;
  }
  // The stored period follows from 2024-03-31 and the fee form's type, which gives F2403.
  EXPECT_EQ(rows(QStringLiteral("select periodid from fee_h")), QStringList{QStringLiteral("F2403")});

  // Deleting asks first. With "yes" the row goes and the window returns to a new document.
  port.answerNext(true);
  click(w, w->BT_deldoc);
  EXPECT_EQ(port.texts().last(), QStringLiteral("是否删除掉该单据,删除后不可恢复"));
  EXPECT_EQ(rows(QStringLiteral("select count(*) from fee_h")), QStringList{QStringLiteral("0")});
  EXPECT_EQ(w->doccode, QStringLiteral("新单"));
}

// Lists of types 15 and 17 are opened through the registry as Ttype09. Double-clicking the current
// row opens a three-level window for PO1 and a header-only window for FY1, one of each kind.
TEST_F(ThreeLevelTest, ListsOfTypes15And17OpenTheirDocuments) {
  addOrder(QStringLiteral("PO1"), {{1}});
  db.conn().execute(QStringLiteral("insert into fee_h (doccode, formid, docdate, deptcode, amount, docstatus) "
                                   "values ('FY1', 1601, '2024-03-04', 'D1', 5, 0)"));
  // Each tuple holds the list's form id, its template type and the code expected on its current
  // row.
  for (const auto& [listForm, listType, code] : {std::tuple{815, 15, "PO1"}, std::tuple{1617, 17, "FY1"}}) {
    TemplateCall call;
    call.formid = listForm;
    call.formtype = listType;
    auto* list = qobject_cast<Ttype09*>(registry.open(call));
    ASSERT_NE(list, nullptr);
    lists << list;
    activate(list);
    ASSERT_EQ(list->client_hdtable->fieldByName(QStringLiteral("doccode")).asString(), QLatin1String(code));
    list->dbg1DblClick();
    QApplication::processEvents();
  }
  ASSERT_EQ(windows8.size(), 1);
  ASSERT_EQ(windows16.size(), 1);
  EXPECT_EQ(windows8.first()->doccode, QStringLiteral("PO1"));
  EXPECT_EQ(windows16.first()->doccode, QStringLiteral("FY1"));
}

// The command-line tool confirms documents of both kinds. The user row lets "--user zs" resolve to
// 张三.
TEST_F(ThreeLevelTest, ToolConfirmsThreeLevelAndHeaderOnlyDocuments) {
  db.conn().execute(QStringLiteral("insert into _sysuser (usercode, username) values ('zs', '张三')"));
  addOrder(QStringLiteral("PO1"), {{2, 3}});
  db.conn().execute(QStringLiteral("insert into fee_h (doccode, formid, docdate, deptcode, amount, docstatus) values "
                                   "('FY1', 1601, '2024-03-04', 'D1', 50, 0), ('FY2', 1601, '2024-03-04', 'D1', -1, 0)"));
  // Each run passes the command, database path, document code and user, with extra arguments
  // appended.
  auto run = [&](const char* code, const QStringList& more = {}) {
    return runTool(QStringList{QStringLiteral("confirm"), db.path(), QLatin1String(code), QStringLiteral("--user"),
                               QStringLiteral("zs")} + more);
  };
  ToolRun r = run("PO1");
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  // PO1's delivery lines, 2 and 3, post to po_sched under group 01.
  EXPECT_EQ(rows(QStringLiteral("select qty, grp from po_sched order by qty")),
            (QStringList{QStringLiteral("2|01"), QStringLiteral("3|01")}));
  r = run("FY1");
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(rows(QStringLiteral("select balance from fsub")), QStringList{QStringLiteral("50")});
  // Even with --yes, FY2's negative amount hits the blocking check. The tool exits with 1, prints
  // the message, and leaves docstatus at 0.
  r = run("FY2", {QStringLiteral("--yes")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err.trimmed(), QStringLiteral("错误: 金额必须大于零"));
  EXPECT_EQ(rows(QStringLiteral("select doccode, docstatus from fee_h order by doccode")),
            (QStringList{QStringLiteral("FY1|100"), QStringLiteral("FY2|0")}));
}

}  // namespace
}  // namespace quorin::test
