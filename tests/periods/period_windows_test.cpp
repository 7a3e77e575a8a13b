// The period windows on the offscreen platform, opened through a form registry as the
// program opens them and driven by keys and clicks: the parameter function (期间开账,
// 期末结账) and the function form (库存流水, 库存余额).
#include "app/form_registry.h"
#include "periods/periods_fixture.h"
#include "periods/progress_dialog.h"
#include "periods/ttype18.h"
#include "periods/ttype22.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/record_set.h"
#include "platform/ui/bound_edits.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/data_source.h"
#include "platform/ui/record_set_model.h"
#include "support/quiet_shell.h"
#include "support/test_backend.h"
#include "templates/common/chart_panel.h"
#include "templates/common/header_panel.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace quorin::test {
namespace {

using Kind = RecordingUserPort::Kind;

class PeriodWindows : public ::testing::Test {
 protected:
  // engine is built from db, port and registry. Those members are declared before it, so they are
  // initialised first.
  PeriodWindows() : engine(db.conn(), port, &registry) {
    engine.setCurrentUser(QStringLiteral("zs"), QStringLiteral("张三"));
    // A fixed clock keeps every date the engine reads independent of when the test runs.
    engine.setClock([] { return QDateTime(QDate(2026, 3, 31), QTime(9, 0, 0)); });
    services.engine = &engine;
    services.shell = &shell;
    // Each factory keeps the new window in windows before calling Init. When Init returns false
    // the caller of registry.open gets null, but the window is still deleted by the destructor.
    registry.registerTemplate({22}, [this](const TemplateCall& call) -> QWidget* {
      auto* w = new Ttype22(services);
      windows << w;
      w->setForm(call.formid, 22, call.request);
      return w->Init() ? w : nullptr;
    });
    registry.registerTemplate({18}, [this](const TemplateCall& call) -> QWidget* {
      auto* w = new Ttype18(services);
      windows << w;
      w->setForm(call.formid, 18, call.request);
      return w->Init() ? w : nullptr;
    });
  }
  ~PeriodWindows() override {
    // A QPointer reads as null once its window has been deleted, and deleting null does nothing.
    // Closed and already destroyed windows are therefore skipped.
    for (const QPointer<QWidget>& w : windows) delete w.data();
    // Events flushed here let anything the deleted windows scheduled run before the fixture's
    // database goes.
    settle();
  }
  template <typename Window>
  Window* open(int formid, int formtype, const FormRequest& request = {}) {
    TemplateCall call;
    call.formid = formid;
    call.formtype = formtype;
    call.request = request;
    // qobject_cast gives null when the registry returns null or a different widget type. Tests use
    // that null to see a window that was not opened.
    auto* w = qobject_cast<Window*>(registry.open(call));
    if (w) {
      w->activateWindow();
      (void)QTest::qWaitForWindowActive(w);
    }
    settle();
    return w;
  }
  static void settle() {
    QApplication::processEvents();
    // Objects passed to deleteLater are deleted here explicitly. Without this, a closed window
    // could still exist, with its result table not yet dropped, when the next check runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  static void type(QWidget* control, const QString& text) {
    // An EllipsisEdit takes keys through its inner line edit, so typing goes there instead.
    if (auto* ellipsis = qobject_cast<EllipsisEdit*>(control)) control = ellipsis->lineEdit();
    control->setFocus();
    QTest::keyClicks(control, text);
    // The Tab moves focus away as a user would, so whatever the control does on leaving happens
    // before the next step.
    QTest::keyClick(control, Qt::Key_Tab);
  }
  static void setDate(HeaderPanel* panel, const char* field, QDate date) {
    auto* edit = qobject_cast<DbDateEdit*>(panel->controlFor(QLatin1String(field)));
    // ASSERT_NE in a void helper returns only from the helper. The calling test carries on, with
    // the failure recorded.
    ASSERT_NE(edit, nullptr);
    edit->setDate(date);
  }
  QStringList workTables() {
    // Every temp% table except the two the period end uses is a query window's result table. Each
    // window should keep at most one of its own, or two after a query.
    return db.rows(QStringLiteral("select name from sqlite_master where type='table' and name like 'temp%' "
                                  "and name not in ('tempimatstbalance','tempfsubbalance') order by name"));
  }

  // The database is built from the periods fixture and is declared first, so the engine's
  // connection exists when the engine is constructed.
  TempDatabase db{periodsFixture()};
  RecordingUserPort port;
  FormRegistry registry;
  EngineContext engine;
  QuietShell shell;
  FrameServices services;
  QList<QPointer<QWidget>> windows;
};

TEST_F(PeriodWindows, PeriodEndRunsOnF2TellsTheUserAndCloses) {
  auto* w = open<Ttype22>(77, 22);
  ASSERT_NE(w, nullptr);
  // The guard lets the check after F2 tell a deleted window (null) from a hidden one without
  // touching freed memory.
  QPointer<Ttype22> guard(w);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("77_期末结账"));
  EXPECT_EQ(w->BT_execute->text(), QStringLiteral("执行(F2)"));
  // The user parameter starts with the current user's name.
  EXPECT_EQ(qobject_cast<QLineEdit*>(w->Panel3->controlFor(QStringLiteral("user")))->text(), QStringLiteral("张三"));
  type(w->Panel3->controlFor(QStringLiteral("periodid")), QStringLiteral("2026-03"));
  QTest::keyClick(w, Qt::Key_F2);
  settle();
  EXPECT_EQ(port.texts(), QStringList{QStringLiteral("期末结账 执行完毕")});
  EXPECT_TRUE(guard.isNull() || !guard->isVisible());
  EXPECT_EQ(db.rows(QStringLiteral("select state from gperiod where periodid='2026-03'")), QStringList{"已结账"});
  EXPECT_EQ(db.rows(QStringLiteral("select username, doctype from log_gperiod")), QStringList{"张三|结账"});
  // S1/M1 with empty cv1 carries 15 and ends at 9 after April's issue of 6, the same figures as
  // the engine test.
  EXPECT_EQ(db.rows(QStringLiteral("select prestock, stock from imatstbalance where periodid='2026-04' and "
                                   "stcode='S1' and matcode='M1' and cv1=''")),
            QStringList{"15|9"});
}

TEST_F(PeriodWindows, PeriodEndCopiesTheDatabaseFirstAndDoesNotRunWithoutTheCopy) {
  // No file copy exists on a server, so this test runs only on the embedded database.
  QUORIN_EMBEDDED_ONLY("copies the database file");
  const QDir folder(db.folder());
  // The copy cannot be made: a file stands where the folder "backups" would go.
  QFile blocker(folder.filePath(QStringLiteral("backups")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  auto* w = open<Ttype22>(77, 22);
  ASSERT_NE(w, nullptr);
  type(w->Panel3->controlFor(QStringLiteral("periodid")), QStringLiteral("2026-03"));
  w->BT_execute->trigger();
  settle();
  ASSERT_EQ(port.texts(Kind::Error).size(), 1) << port.texts().join(u'\n').toStdString();
  EXPECT_TRUE(port.texts(Kind::Error).first().startsWith(QStringLiteral("无法建立备份文件夹")));
  // The error names the failed folder and ends by saying the period end did not run. March stays
  // open because no copy means no period end.
  EXPECT_TRUE(port.texts(Kind::Error).first().endsWith(QStringLiteral("期末结账 未执行")));
  EXPECT_EQ(db.rows(QStringLiteral("select state from gperiod where periodid='2026-03'")), QStringList{"打开"});

  // With the way clear the copy is made, and it holds the period still open.
  ASSERT_TRUE(QFile::remove(blocker.fileName()));
  // Clearing the port makes the second run's texts the only ones checked.
  port.clear();
  w->BT_execute->trigger();
  settle();
  EXPECT_EQ(port.texts(), QStringList{QStringLiteral("期末结账 执行完毕")});
  const QStringList copies = QDir(folder.filePath(QStringLiteral("backups"))).entryList(QDir::Files);
  ASSERT_EQ(copies.size(), 1);
  Connection copy;
  // The copy is opened read-only and still shows March open. That proves it was taken before the
  // period end changed the file.
  copy.open(folder.filePath(QStringLiteral("backups/")) + copies.first(), Connection::OpenMode::ReadOnly);
  EXPECT_EQ(copy.scalar(QStringLiteral("select state from gperiod where periodid='2026-03'")).toString(), QStringLiteral("打开"));
  EXPECT_EQ(db.rows(QStringLiteral("select state from gperiod where periodid='2026-03'")), QStringList{"已结账"});
}

TEST_F(PeriodWindows, ARefusedOperationWarnsSaysItDidNotRunAndStaysOpen) {
  struct Case {
    int formid;
    const char* periodid;
    const char* refusal;
    const char* notRun;
  };
  // Form 75 opens a period and form 77 ends one. Each case gives a period in the wrong state for
  // its form.
  const Case cases[] = {{75, "2026-03", "该期间不处于未未启用状态！", "期间开账 未执行"},
                        {77, "2026-02", "该期间不处于打开状态，不能结账！！", "期末结账 未执行"},
                        {77, "2026-04", "该期间不处于打开状态，不能结账！！", "期末结账 未执行"}};
  for (const Case& c : cases) {
    port.clear();
    auto* w = open<Ttype22>(c.formid, 22);
    ASSERT_NE(w, nullptr);
    type(w->Panel3->controlFor(QStringLiteral("periodid")), QString::fromUtf8(c.periodid));
    w->BT_execute->trigger();
    settle();
    // A refusal shows two warnings in order: the refusal titled 注意, then the window's own notice
    // that the operation did not run.
    ASSERT_EQ(port.entries().size(), 2u) << c.periodid;
    EXPECT_EQ(port.entries()[0].kind, Kind::Warning);
    EXPECT_EQ(port.entries()[0].text, QString::fromUtf8(c.refusal));
    EXPECT_EQ(port.entries()[0].title, QStringLiteral("注意"));
    EXPECT_EQ(port.entries()[1].kind, Kind::Warning);
    EXPECT_EQ(port.entries()[1].text, QString::fromUtf8(c.notRun));
    // The user can correct the period and run again.
    EXPECT_TRUE(w->isVisible());
    // The window is closed so the next case opens a fresh one from the registry.
    w->close();
    settle();
  }
  // After all three refusals, nothing is logged and every period keeps its fixture state.
  EXPECT_EQ(db.rows(QStringLiteral("select count(*) from log_gperiod")), QStringList{"0"});
  EXPECT_EQ(db.rows(QStringLiteral("select periodid, state from gperiod order by periodid")),
            (QStringList{"2026-02|已结账", "2026-03|打开", "2026-04|未启用", "2026-12|打开"}));
}

TEST_F(PeriodWindows, LinkModeOneRunsUnseenAndRereadsTheOriginatingList) {
  // The dataset is read before the run, while April is still 未启用. It can only show 打开 afterwards
  // if the run rereads it.
  ClientDataset periods(db.conn());
  periods.setSql(QStringLiteral("select periodid, state from gperiod order by periodid"));
  periods.open();
  FormRequest request;
  request.openedByLink = true;
  request.linkFields = QStringList{QStringLiteral("periodid")};
  request.linkValues = QStringList{QStringLiteral("2026-04")};
  // Link mode 1 runs the operation without showing the window. open() returning null confirms no
  // window was left for the user.
  request.linkmode = 1;
  // refreshOrigin points the run back at periods as the originating list's header. That is what
  // rereads it after April is opened.
  request.refreshOrigin = true;
  request.linkSource.formtype = 1;
  request.linkSource.header = &periods;
  request.linkSource.headerData = &periods;
  EXPECT_EQ(open<Ttype22>(75, 22, request), nullptr);
  EXPECT_EQ(port.texts(), QStringList{QStringLiteral("期间开账 执行完毕")});
  ASSERT_TRUE(periods.locate(QStringLiteral("periodid"), QStringLiteral("2026-04")));
  EXPECT_EQ(periods.fieldByName(QStringLiteral("state")).asString(), QStringLiteral("打开"));
  EXPECT_EQ(db.rows(QStringLiteral("select username, doctype, periodid from log_gperiod")),
            QStringList{"张三|打开|2026-04"});
}

TEST_F(PeriodWindows, AFailedLinkModeRunShowsTheWindowAndChangesNothing) {
  // The ledger carry fails as in the engine test, but this time from a link-mode run.
  db.conn().executeScript(QStringLiteral(
      "CREATE TRIGGER injected_failure BEFORE INSERT ON tempfsubbalance "
      "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
  FormRequest request;
  request.openedByLink = true;
  request.linkFields = QStringList{QStringLiteral("periodid")};
  request.linkValues = QStringList{QStringLiteral("2026-03")};
  request.linkmode = 1;
  auto* w = open<Ttype22>(77, 22, request);
  ASSERT_NE(w, nullptr);
  // On failure the window is shown even though link mode 1 runs unseen, so the user sees the
  // period and the error.
  EXPECT_TRUE(w->isVisible());
  ASSERT_EQ(port.entries().size(), 1u);
  EXPECT_EQ(port.entries()[0].kind, Kind::Error);
  EXPECT_TRUE(port.entries()[0].text.contains(QStringLiteral("injected failure")));
  // One error entry carries the database text, then a newline and the not-run notice.
  EXPECT_TRUE(port.entries()[0].text.endsWith(QStringLiteral("\n期末结账 未执行"))) << port.entries()[0].text.toStdString();
  EXPECT_EQ(db.rows(QStringLiteral("select state from gperiod where periodid='2026-03'")), QStringList{"打开"});
  // April still has only the fixture's two rows, so none of the carried stock survived the
  // rollback.
  EXPECT_EQ(db.rows(QStringLiteral("select count(*) from imatstbalance where periodid='2026-04'")), QStringList{"2"});
}

TEST_F(PeriodWindows, StockBalanceOpensIntoAFreshTableDropsTheLastAndCleansUpOnClose) {
  auto* w = open<Ttype18>(8010, 18);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("8010_库存余额"));
  setDate(w->Panel3, "begindate", QDate(2026, 3, 1));
  setDate(w->Panel3, "enddate", QDate(2026, 3, 31));
  type(w->Panel3->controlFor(QStringLiteral("stcode")), QStringLiteral("S2"));
  w->BT_open->trigger();
  settle();
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
  const QString first = w->resultTable();
  // One open creates exactly one temp result table, named by resultTable().
  EXPECT_EQ(workTables(), QStringList{first});
  EXPECT_EQ(w->dtTable->recordCount(), 3);
  // The label shows the current record and the record count: row 1 of the 3 rows for store S2.
  EXPECT_EQ(w->Label1->text(), QStringLiteral("1 / 3"));
  EXPECT_EQ(w->dbg1->columnByFieldName(QStringLiteral("stock"))->title(), QStringLiteral("期末库存"));

  // Another store: the first table goes, the new one holds its rows.
  QWidget* store = qobject_cast<EllipsisEdit*>(w->Panel3->controlFor(QStringLiteral("stcode")))->lineEdit();
  store->setFocus();
  // Ctrl+A selects the old store code, so typing replaces it instead of appending to it.
  QTest::keyClick(store, Qt::Key_A, Qt::ControlModifier);
  type(store, QStringLiteral("S1"));
  w->BT_open->trigger();
  settle();
  EXPECT_NE(w->resultTable(), first);
  // Reopening drops the previous result table, and only the new one remains.
  EXPECT_EQ(workTables(), QStringList{w->resultTable()});
  EXPECT_EQ(w->dtTable->recordCount(), 3);

  w->close();
  settle();
  // Closing the window drops its last result table.
  EXPECT_EQ(workTables(), QStringList{});
}

TEST_F(PeriodWindows, StockBalanceDrawsItsResultInAChartBesideTheGrid) {
  auto* w = open<Ttype18>(8010, 18);
  ASSERT_NE(w, nullptr);
  setDate(w->Panel3, "begindate", QDate(2026, 3, 1));
  setDate(w->Panel3, "enddate", QDate(2026, 3, 31));
  w->BT_open->trigger();
  settle();
  ASSERT_GT(w->dtTable->recordCount(), 1);
  w->chartView().button->trigger();
  settle();
  ChartPanel* panel = w->chartView().panel;
  EXPECT_TRUE(panel->isVisible());
  EXPECT_TRUE(w->dbg1->isVisible());

  // 期末库存 per value of the first text column, summed over its rows in the grid's order.
  panel->setValueFields({QStringLiteral("stock")});
  const QString category = panel->categoryField();
  ASSERT_FALSE(category.isEmpty());
  EXPECT_EQ(category, panel->categoryChoices().first());
  QStringList groups;
  std::vector<double> stock;
  // The expected chart is rebuilt from the grid: categories in first-seen order, each with the sum
  // of its rows' stock.
  for (int row = 0; row < w->dtTable->recordCount(); ++row) {
    const QString name = w->dtTable->text(row, w->dtTable->fieldIndex(category));
    if (!groups.contains(name)) {
      groups << name;
      stock.push_back(0);
    }
    stock[size_t(groups.indexOf(name))] += w->dtTable->value(row, w->dtTable->fieldIndex(QStringLiteral("stock"))).toDouble();
  }
  EXPECT_EQ(panel->figures().categories, groups);
  ASSERT_EQ(panel->figures().series.size(), 1u);
  EXPECT_EQ(panel->figures().series[0].name, QStringLiteral("期末库存"));
  EXPECT_EQ(panel->figures().series[0].values, stock);
}

TEST_F(PeriodWindows, ABadDateIsRefusedWithoutLeavingATable) {
  auto* w = open<Ttype18>(8009, 18);
  ASSERT_NE(w, nullptr);
  w->client_hdtable->edit();
  // The impossible date is written straight into the header dataset, bypassing the date control's
  // own checks, so BT_open has to catch it.
  w->client_hdtable->fieldByName(QStringLiteral("begindate")).setValue(QStringLiteral("2026-02-30"));
  w->client_hdtable->post();
  w->BT_open->trigger();
  settle();
  ASSERT_EQ(port.entries().size(), 1u);
  EXPECT_EQ(port.entries()[0].text, QStringLiteral("开始日期“2026-02-30”不是有效的日期！"));
  // The refusal comes before any result table is created, and resultTable() stays empty.
  EXPECT_EQ(workTables(), QStringList{});
  EXPECT_TRUE(w->resultTable().isEmpty());
}

TEST_F(PeriodWindows, MovementLinesQueryRunsAgainAndItsTableGoesAtClose) {
  auto* w = open<Ttype18>(8009, 18);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->BT_find->isVisible());
  setDate(w->Panel3, "begindate", QDate(2026, 3, 1));
  setDate(w->Panel3, "enddate", QDate(2026, 3, 31));
  w->BT_open->trigger();
  settle();
  // Seven movement lines fall in March.
  EXPECT_EQ(w->dtTable->recordCount(), 7);  // RK4 (not confirmed) is not among them
  const QString opened = w->resultTable();
  w->BT_find->trigger();  // shows the query panel
  // The second click runs the query. It creates a second temp table, but resultTable() still names
  // the table from the first open.
  w->BT_find->trigger();  // hides it and runs with its (empty) conditions
  settle();
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
  EXPECT_EQ(w->resultTable(), opened);  // the query's table is not remembered
  // Both tables exist until close, and closing drops both.
  EXPECT_EQ(workTables().size(), 2);
  EXPECT_EQ(w->dtTable->recordCount(), 7);
  w->close();
  settle();
  EXPECT_EQ(workTables(), QStringList{});
}

TEST(ProgressDialogTest, AppearsOnlyWhenTheWorkTakesLongAndShowsTheStep) {
  QWidget parent;
  // With a 60000 ms delay the quick first step does not show the dialog. A delay of 0 shows it at
  // the first step.
  ProgressDialog quick(&parent, QStringLiteral("结账"), 60000);
  quick.step(QStringLiteral("检查期间状态"));
  EXPECT_FALSE(quick.shown());
  ProgressDialog slow(&parent, QStringLiteral("结账"), 0);
  slow.step(QStringLiteral("结转期末库存"));
  ASSERT_TRUE(slow.shown());
  EXPECT_EQ(slow.dialog()->labelText(), QStringLiteral("结转期末库存"));
  slow.step(QStringLiteral("关闭期间"));
  // The label always shows the latest step.
  EXPECT_EQ(slow.dialog()->labelText(), QStringLiteral("关闭期间"));
}

// The result grid's look-up column: its ellipsis opens the column's look-up form for the row.
TEST_F(PeriodWindows, TheEllipsisOfAResultLookUpColumnOpensItsLookUpForm) {
  // matcode in form 8010's header fields is given a look-up to form 103 of form type 1. These are
  // the values the registry call is later checked for.
  db.conn().execute(QStringLiteral("update gfield set GridControlType = 3, ft = '103', FTFormType = 1, "
                                   "fK = 'matcode', seekgroupid = 'matcode' "
                                   "where formid = 8010 and headflag = 1 and fieldid = 'matcode'"));
  QList<TemplateCall> calls;
  // The form type 1 factory records each call and returns null, so no look-up window opens during
  // the test.
  registry.registerTemplate({1}, [&calls](const TemplateCall& call) -> QWidget* {
    calls << call;
    return nullptr;
  });
  auto* w = open<Ttype18>(8010, 18);
  ASSERT_NE(w, nullptr);
  setDate(w->Panel3, "begindate", QDate(2026, 3, 1));
  setDate(w->Panel3, "enddate", QDate(2026, 3, 31));
  w->BT_open->trigger();
  settle();
  ASSERT_GT(w->dtTable->recordCount(), 0);

  // The result cells are read-only: the column's ellipsis is what the grid offers.
  const int column = w->dbg1->columnIndex(w->dbg1->columnByFieldName(QStringLiteral("matcode")));
  w->dbg1->tableView()->setCurrentIndex(w->dbg1->model()->index(0, column));
  // Result cells are read-only and have no editor, so the ellipsis button's signal is emitted
  // directly for the current cell's column.
  emit w->dbg1->editButtonClicked(column);
  settle();
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0].formid, 103);
  EXPECT_EQ(calls[0].formtype, 1);
  // The look-up call must not produce any port entry, warning or error.
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
}

}  // namespace
}  // namespace quorin::test
