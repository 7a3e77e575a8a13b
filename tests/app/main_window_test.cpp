// The main window after start-up: init's caption and settings, the quick-run box driven by
// typed keys, the settings menu.
#include "app/debug_form.h"
#include "app/form_registry.h"
#include "app/main_form.h"
#include "app/menu_form.h"
#include "app/session.h"
#include "app/shell_fixture.h"
#include "engine/engine_context.h"
#include "platform/db/date_conventions.h"
#include "platform/db/db_error.h"
#include "support/recording_user_port.h"
#include "support/temp_database.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace quorin::test {
namespace {

// Fixture for the main-window tests: each test gets a fresh temporary database and a port that
// records every text shown to the user. The session and templates exist only after start, so tests
// that need another setup build their own Session instead.
class MainWindowTest : public ::testing::Test {
 protected:
  // The order matters: rows are written first, then the session is built, then the recording
  // factories go into that session's registry, and only then does start run. Anything start reads
  // or opens therefore sees these rows and these recorders.
  void start(const std::vector<MenuRow>& rows = {}) {
    addMenuRows(db.conn(), rows);
    session = std::make_unique<Session>(port, db.path());
    templates = std::make_unique<RecordingTemplates>(session->registry());
    session->start(QStringLiteral("admin"), QStringLiteral("系统管理员"));
  }
  // Clearing first keeps a second call from appending to the last text. Only the Return key
  // triggers the lookup; typing alone opens nothing.
  void quickRun(const QString& text) {
    QLineEdit* box = session->mainform().main_runmenu;
    box->clear();
    typeText(box, text);
    QTest::keyClick(box, Qt::Key_Return);
  }
  // Reduces the recorded calls to (formid, formtype) pairs, in call order, so they compare
  // directly with a case's expected list.
  std::vector<std::pair<int, int>> opened() const {
    std::vector<std::pair<int, int>> out;
    for (const TemplateCall& c : templates->calls) out.emplace_back(c.formid, c.formtype);
    return out;
  }

  // Members are destroyed in reverse order, so the recorded windows and the session go before the
  // port and the database they use.
  TempDatabase db;
  RecordingUserPort port;
  std::unique_ptr<Session> session;
  std::unique_ptr<RecordingTemplates> templates;
};

TEST_F(MainWindowTest, InitSetsCaptionColoursDatesUserAndShowsTheMenu) {
  start();
  Tmainform& main = session->mainform();
  EXPECT_EQ(main.windowTitle(), QStringLiteral("Quorin进销存"));
  EXPECT_EQ(main.footercolor, QColor(212, 208, 200));
  EXPECT_EQ(main.requiredcolor, QColor(208, 208, 255));
  EXPECT_EQ(main.readonlycolor, QColor(231, 231, 231));
  // Packs the colour with red in the low byte: 208 + 208·256 + 255·65536 = 16765136.
  EXPECT_EQ(main.requiredcolor.red() | main.requiredcolor.green() << 8 | main.requiredcolor.blue() << 16,
            16765136);
  // The pattern is stored as written, with "mm", while formatShortDate still pads the month and
  // day, as the next two lines show.
  EXPECT_EQ(dateConventions().shortDateFormat, QStringLiteral("yyyy-mm-dd"));
  EXPECT_EQ(dateConventions().twoDigitYearWindow, 70);
  EXPECT_EQ(formatShortDate(QDate(2009, 1, 5)), QStringLiteral("2009-01-05"));
  EXPECT_EQ(main.curusercode(), QStringLiteral("admin"));
  EXPECT_EQ(main.context().curusername(), QStringLiteral("系统管理员"));
  EXPECT_TRUE(session->menuform().isVisible());
  // The menu window is placed at (2, 86) relative to its parent, not where the window system might
  // put it.
  EXPECT_EQ(session->menuform().pos(), QPoint(2, 86));
  // A normal start-up shows the user no text of any kind.
  EXPECT_TRUE(port.texts().isEmpty());
}

// With 0 rows and with 2 rows alike, the caption keeps its default; only a single row would
// replace it.
TEST_F(MainWindowTest, CaptionStaysMainWindowUnlessExactlyOneInstallationRow) {
  for (int rows : {0, 2}) {
    TempDatabase local;
    // The table is emptied first, so the row count is exactly the loop's value.
    local.conn().execute(QStringLiteral("delete from _sysinfo"));
    for (int i = 0; i < rows; ++i) local.conn().execute(QStringLiteral("insert into _sysinfo (productname) values ('x')"));
    // This session is built here, outside start, so the fixture's session and templates stay
    // unused; only the port is shared.
    Session s(port, local.path());
    s.start(QStringLiteral("admin"), QString());
    EXPECT_EQ(s.mainform().windowTitle(), QStringLiteral("主窗体")) << rows << " rows";
  }
}

TEST_F(MainWindowTest, AMissingInstallationTableRaisesTheDatabaseError) {
  // Dropping the table makes start fail with DbError instead of falling back to the default
  // caption.
  db.conn().execute(QStringLiteral("drop table _sysinfo"));
  Session s(port, db.path());
  EXPECT_THROW(s.start(QStringLiteral("admin"), QString()), DbError);
}

struct QuickRunCase {
  const char* name;
  QString typed;
  std::vector<std::pair<int, int>> opened;  // (formid, formtype) of the windows opened
  // Left empty, the case expects the user to be told nothing.
  QStringList messages = {};                // what the user was told
};

// Each case gets its own fixture and database, so earlier cases leave no rows or recorded calls
// behind.
class QuickRunTest : public MainWindowTest, public ::testing::WithParamInterface<QuickRunCase> {};

// Row X9 has actived 0, and row F has formid and formtype 0. Row 9810 carries formid 18, yet
// typing 9810 opens (9810, 2) without using that row.
TEST_P(QuickRunTest, OpensTheActiveEntryWithThatNumber) {
  start({
      {"A01", "客户", 11, 1, "000001"},
      {"b02", "仓库", 12, 2, "000002"},
      {"X9", "停用", 13, 1, "000003", {}, 0},
      {"D6", "日报", 14, 6, "000004"},
      {"S38", "统计", 15, 38, "000005"},
      {"DOC", "单据", 16, 5, "000006"},
      {"L15", "单据列表", 17, 15, "000007"},
      {"F", "文件夹", 0, 0, "000008"},
      {"9810", "菜单里的9810", 18, 1, "000009"},
      {"T24", "文件", 19, 24, "000010"},
      {"T99", "新类型", 20, 99, "000011"},
  });
  // Only the types of the program's own templates: 99 has none.
  quickRun(GetParam().typed);
  // Expected pairs are compared in order, so an extra or repeated opening also fails.
  EXPECT_EQ(opened(), GetParam().opened);
  EXPECT_EQ(port.texts(), GetParam().messages);
  // Comparing both the full list and the Message kind alone shows that no error or other kind of
  // text was recorded.
  EXPECT_EQ(port.texts(RecordingUserPort::Kind::Message), GetParam().messages);
}

// Menu numbers match whole and ignore letter case in both directions, so "A0" finds nothing.
// Quotes are looked up as plain text and echoed back unchanged. An inactive entry and an empty box
// open nothing and say nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuickRunTest,
    ::testing::Values(
        QuickRunCase{"ExactNumber", "A01", {{11, 1}}},
        QuickRunCase{"OtherLetterCase", "a01", {{11, 1}}},
        QuickRunCase{"OtherLetterCaseTheOtherWay", "B02", {{12, 2}}},
        QuickRunCase{"InactiveEntryRefused", "X9", {}},
        QuickRunCase{"DateRangeListOpensOnlyFromHere", "D6", {{14, 6}}},
        QuickRunCase{"StatisticsOpenOnlyFromHere", "s38", {{15, 38}}},
        QuickRunCase{"DocumentTypeOpensNothing", "DOC", {}, {"该窗体类型尚未提供"}},
        QuickRunCase{"DocumentListKeepsItsOwnType", "L15", {{17, 15}}},
        QuickRunCase{"FolderOpensNothing", "F", {}, {"“文件夹”是菜单的分类，没有可打开的窗体"}},
        QuickRunCase{"UnknownNumber", "ZZZ", {}, {"没有编号为“ZZZ”的菜单项"}},
        QuickRunCase{"NoPartialMatch", "A0", {}, {"没有编号为“A0”的菜单项"}},
        QuickRunCase{"TypeWithoutTemplate", "t99", {}, {"该窗体类型尚未提供"}},
        QuickRunCase{"QuotesAreJustText", "A01' or '1'='1", {}, {"没有编号为“A01' or '1'='1”的菜单项"}},
        QuickRunCase{"EmptyBox", "", {}},
        QuickRunCase{"TreeDefinitionFormIsNeverLookedUp", "9810", {{9810, 2}}},
        QuickRunCase{"FileStore", "T24", {{19, 24}}}),
    [](const ::testing::TestParamInfo<QuickRunCase>& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, QuickRunOfATypeWhoseTemplateIsNotThereSaysSo) {
  // The program's own registry, with a quick-run type whose template is not built yet.
  session = std::make_unique<Session>(port, db.path());
  // With no RecordingTemplates here, the registry holds only the program's own templates. The
  // list's order decides which missing type gets picked.
  int missing = 0;
  for (int type : {2, 3, 6, 9, 15, 17, 10, 18, 20, 22, 24, 30, 38})
    if (missing == 0 && !session->registry().hasTemplate(type)) missing = type;
  // When every listed type already has a template, nothing can be shown, so the test is skipped
  // rather than passed.
  if (missing == 0) GTEST_SKIP() << "every quick-run type has its template";
  // The row is written before start, so the session's start-up sees it.
  addMenuRows(db.conn(), {{"N1", "未做", 75, missing, "000001"}});
  session->start(QStringLiteral("admin"), QStringLiteral("系统管理员"));
  quickRun(QStringLiteral("N1"));
  EXPECT_EQ(port.texts(RecordingUserPort::Kind::Message), QStringList{QStringLiteral("该窗体类型尚未提供")});
}

TEST_F(MainWindowTest, QuickRunSetsNoCaptionAndOpensANewWindowEveryTime) {
  start({{"A01", "客户", 11, 1, "000001"}});
  quickRun(QStringLiteral("A01"));
  // The box is not cleared, so the keypad's Enter repeats the same lookup.
  QTest::keyClick(session->mainform().main_runmenu, Qt::Key_Enter);  // the keypad's Enter too
  ASSERT_EQ(templates->calls.size(), 2u);
  for (const TemplateCall& c : templates->calls) {
    EXPECT_TRUE(c.caption.isEmpty());
    EXPECT_TRUE(c.handOverType);
    EXPECT_FALSE(c.request.returnMode);
  }
  // Two presses give two distinct windows; an existing one is not reused.
  EXPECT_NE(templates->windows[0].get(), templates->windows[1].get());
}

TEST_F(MainWindowTest, OtherKeysInTheQuickRunBoxDoNothing) {
  start({{"A01", "客户", 11, 1, "000001"}});
  QLineEdit* box = session->mainform().main_runmenu;
  typeText(box, QStringLiteral("A01"));
  // Tab and F5 leave the typed number in place, yet nothing is opened.
  QTest::keyClick(box, Qt::Key_Tab);
  QTest::keyClick(box, Qt::Key_F5);
  EXPECT_TRUE(templates->calls.empty());
}

TEST_F(MainWindowTest, ExitItemClosesTheMainWindowAndEndsTheProgram) {
  start();
  Tmainform& main = session->mainform();
  main.show();
  QSignalSpy closed(&main, &Tmainform::closed);
  // Triggering the exit action goes through the same close path, which emits closed exactly once.
  main.N4->trigger();
  EXPECT_EQ(closed.count(), 1);
  EXPECT_FALSE(main.isVisible());
}

TEST_F(MainWindowTest, ClosingTheMainWindowStopsWhileATemplateWindowRefusesToClose) {
  start();
  Tmainform& main = session->mainform();
  main.show();

  // A template window that keeps itself open (the user keeps unsaved changes).
  class Stubborn : public QWidget {
   protected:
    // Ignoring the event is how a window refuses to close.
    void closeEvent(QCloseEvent* e) override { e->ignore(); }
  };
  Stubborn stubborn;
  stubborn.show();
  // Registering the window in the open-window list is what makes main ask it before closing.
  main.addOpenWindow(&stubborn, QStringLiteral("进货单"));
  QSignalSpy closed(&main, &Tmainform::closed);
  // One refusal stops the whole close: close returns false, closed is not emitted and main stays
  // visible.
  EXPECT_FALSE(main.close());
  EXPECT_EQ(closed.count(), 0);
  EXPECT_TRUE(main.isVisible());

  QWidget willing;
  willing.show();
  // Removing the refusing window stops it being asked; it stays open but no longer blocks main.
  main.removeOpenWindow(&stubborn);
  main.addOpenWindow(&willing, QStringLiteral("销售单"));
  EXPECT_TRUE(main.close());
  EXPECT_EQ(closed.count(), 1);
  // Closing main also closed the registered window that accepted.
  EXPECT_FALSE(willing.isVisible());
}

TEST_F(MainWindowTest, MenuLabelDoubleClickBringsBackAClosedMenuWindow) {
  start();
  TMENUFORM& menu = session->menuform();
  menu.close();
  // Moving the window away checks that the double click restores (2, 86), not just visibility.
  menu.move(300, 300);
  ASSERT_FALSE(menu.isVisible());
  QTest::mouseDClick(session->mainform().LB_menu, Qt::LeftButton);
  EXPECT_TRUE(menu.isVisible());
  EXPECT_EQ(menu.pos(), QPoint(2, 86));
}

TEST_F(MainWindowTest, DiagnosticsWindowCanBeShownAgainAfterClosing) {
  start();
  Tmainform& main = session->mainform();
  main.showDiagnostics();
  EXPECT_TRUE(session->debugform().isVisible());
  EXPECT_EQ(session->debugform().windowTitle(), QStringLiteral("错误和效率"));
  // Closing only hides the diagnostics window, so showDiagnostics can show it again.
  session->debugform().close();
  EXPECT_FALSE(session->debugform().isVisible());
  main.showDiagnostics();
  EXPECT_TRUE(session->debugform().isVisible());
}

}  // namespace
}  // namespace quorin::test
