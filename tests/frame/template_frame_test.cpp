// The template frame: caption and size, link and print drop-downs, the fixed hot keys, the
// open-window button, the full-size switch and the question before unsaved changes are lost.
#include "frame/frame_fixture.h"
#include "platform/db/datasets/client_dataset.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace quorin {
namespace {

// Form 31 has two links and two menu layouts for type 1. The type-2 link, the form-32 link, the
// type-2 report and the report with showonmenu 0 must all be left out. The customer table gives
// watchChanges real rows to edit.
const char* kForm =
    "insert into gform (formid, formname, hdtable, dttable, transgroupcode)"
    " values (31, '客户资料维护', 'customer', 'custdetail', 'T1');"
    "insert into _sysfunclink (origformid, origformtype, linkformid, linkformtype, linkdescribe,"
    " sortid, hotkey) values"
    " (31, 1, '40', 1, '客户订单', 3, 'ctrl+O'),"
    " (31, 1, '41', 10, '往来明细', 7, ''),"
    " (31, 2, '42', 1, '别的类型', 8, 'F7'),"
    " (32, 1, '43', 1, '别的窗体', 9, 'F8');"
    "insert into _sysreport (formid, formtype, reportname, showonmenu) values"
    " (31, 1, '客户清单', 1), (31, 1, '停用格式', 0), (31, 1, '客户卡片', 1), (31, 2, '别的类型', 1);"
    "create table customer (rowid text primary key, code text, name text);"
    "insert into customer values ('1', 'C01', '甲'), ('2', 'C02', '乙');";

// A template that records what the frame asked of it.
class RecordingFrame : public TemplateFrame {
 public:
  using TemplateFrame::TemplateFrame;
  // Each override appends a short word, so a test can compare the whole sequence of handler calls.
  // A close that never reaches FormClose leaves no word.
  QStringList calls;
  void BT_DelClick() override { calls << "delete"; }
  void BT_printClick() override { calls << "print"; }
  void refreshData() override { calls << "refresh"; }
  void linkClick(RecordSet& links) override {
    calls << "link " + links.fieldByName(QStringLiteral("linkdescribe")).asString();
  }
  void PrintMenuItemsClick(const QString& name) override { calls << "report " + name; }
  void printdesignClick() override { calls << "design"; }
  void excleOUTClick() override { calls << "excel"; }
  void FormClose() override { calls << "close"; }
};

class TemplateFrameTest : public testing::Test {
 protected:
  TemplateFrameTest() : f(QString::fromUtf8(kForm)) {}

  // A full window needs setForm and then initFrame. Each frame goes into windows, so the fixture
  // can delete whatever is still alive.
  RecordingFrame* open(int formid = 31, int formtype = 1) {
    auto* frame = new RecordingFrame(f.services);
    frame->setForm(formid, formtype);
    frame->initFrame();
    windows << frame;
    return frame;
  }
  // Frames delete themselves on close, so some QPointers may already be null here; delete on a
  // null pointer does nothing.
  ~TemplateFrameTest() override {
    for (const QPointer<RecordingFrame>& w : windows) delete w.data();
  }
  // Separators appear as "-", so the expected lists show where the menu is divided.
  static QStringList captions(const QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
  }
  // With WA_DeleteOnClose, closing only schedules the deletion. Sending the DeferredDelete events
  // runs it at once, so a QPointer to the frame reads null afterwards.
  static void processDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  test::FrameFixture f;
  QList<QPointer<RecordingFrame>> windows;
};

TEST_F(TemplateFrameTest, InitBuildsTheWindow) {
  RecordingFrame* frame = open();
  // The caption joins the formid and the form name with an underscore.
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("31_客户资料维护"));
  EXPECT_EQ(frame->pos(), QPoint(120, 100));
  EXPECT_EQ(frame->size(), QSize(721, 524));
  EXPECT_TRUE(frame->isVisible());
  EXPECT_TRUE(frame->loaded);
  EXPECT_TRUE(frame->testAttribute(Qt::WA_DeleteOnClose));

  // The tool bar, in order, with its captions.
  QStringList shown;
  for (QAction* a : frame->ToolBar1->actions()) shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(shown, (QStringList{"退出", "增加", "删除", "查询", "保存", "取消", "-", "打印", "链接", "返回"}));
  EXPECT_EQ(frame->BT_save->toolTip(), QStringLiteral("保存单据。"));
  // Every action except a separator must carry an icon.
  for (QAction* a : frame->ToolBar1->actions()) {
    if (!a->isSeparator()) {
      EXPECT_FALSE(a->icon().isNull()) << a->text().toStdString();
    }
  }

  // One open-window button, named after the whole form name (the bar cuts the caption).
  ASSERT_EQ(f.shell.added.size(), 1u);
  EXPECT_EQ(f.shell.added[0].window, frame);
  EXPECT_EQ(f.shell.added[0].formname, QStringLiteral("客户资料维护"));
}

TEST_F(TemplateFrameTest, LinkMenuAndFixedHotKeys) {
  RecordingFrame* frame = open();
  EXPECT_TRUE(frame->BT_link->isVisible());
  // Only the two type-1 links of form 31 appear. The hotkey text "ctrl+O" becomes Ctrl+O, and the
  // empty hotkey of 往来明细 leaves that entry without a shortcut.
  EXPECT_EQ(captions(frame->linkmenu), (QStringList{"客户订单", "往来明细"}));
  EXPECT_EQ(frame->linkmenu->actions()[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));

  struct Expect {
    int tag;
    const char* caption;
    QKeySequence keys;
  };
  // The link actions carry their sortid as data. Three fixed actions follow with tags 9802 to
  // 9804, whose text is the tag itself, bound to Ctrl+Alt+F12, Ctrl+D and F5.
  const Expect expected[] = {
      {3, "客户订单", QKeySequence(Qt::CTRL | Qt::Key_O)},
      {7, "往来明细", QKeySequence()},
      {9802, "9802", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F12)},
      {9803, "9803", QKeySequence(Qt::CTRL | Qt::Key_D)},
      {9804, "9804", QKeySequence(Qt::Key_F5)},
  };
  ASSERT_EQ(frame->actions.size(), 5);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(frame->actions[i]->data().toInt(), expected[i].tag);
    EXPECT_EQ(frame->actions[i]->text(), QString::fromUtf8(expected[i].caption));
    EXPECT_EQ(frame->actions[i]->shortcut(), expected[i].keys);
  }
}

TEST_F(TemplateFrameTest, KeysAndEntriesReachTheirHandlers) {
  RecordingFrame* frame = open();
  // Key clicks reach the frame's window shortcuts only once it is the active window, so the test
  // waits for activation first.
  QApplication::setActiveWindow(frame);
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));

  // F5 ends in refreshData and Ctrl+D in BT_DelClick. Ctrl+O ends in linkClick with the 客户订单 row,
  // and triggering the menu's second entry gives the other link.
  QTest::keyClick(frame, Qt::Key_F5);
  QTest::keyClick(frame, Qt::Key_D, Qt::ControlModifier);
  QTest::keyClick(frame, Qt::Key_O, Qt::ControlModifier);
  frame->linkmenu->actions()[1]->trigger();
  frame->Action1Execute(55);  // a tag no link has: nothing
  EXPECT_EQ(frame->calls, (QStringList{"refresh", "delete", "link 客户订单", "link 往来明细"}));

  // ctrl+ALT+F12 opens the form definition form with this form's values.
  QTest::keyClick(frame, Qt::Key_F12, Qt::ControlModifier | Qt::AltModifier);
  // The definition form is opened as form 9802, type 10. It receives this form's gform columns
  // paired with their values, and it is not in return mode.
  ASSERT_EQ(f.opener.calls.size(), 1u);
  EXPECT_EQ(f.opener.calls[0].formid, 9802);
  EXPECT_EQ(f.opener.calls[0].formtype, 10);
  EXPECT_EQ(f.opener.calls[0].request.linkFields,
            (QStringList{"formid", "formname", "hdtable", "dttable", "transgroupcode"}));
  EXPECT_EQ(f.opener.calls[0].request.linkValues,
            (QStringList{"31", "客户资料维护", "customer", "custdetail", "T1"}));
  EXPECT_FALSE(f.opener.calls[0].request.returnMode);
}

TEST_F(TemplateFrameTest, WithoutLinksTheButtonHidesButTheFixedKeysWork) {
  // Form 50 has no _sysfunclink rows and no reports.
  f.db.conn().execute(QStringLiteral("insert into gform (formid, formname) values (50, '仓库')"));
  RecordingFrame* frame = open(50, 1);
  EXPECT_FALSE(frame->BT_link->isVisible());
  EXPECT_TRUE(frame->linkmenu->actions().isEmpty());
  // With no links only the three fixed actions remain, and F5 and Ctrl+D still work.
  ASSERT_EQ(frame->actions.size(), 3);
  QApplication::setActiveWindow(frame);
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  QTest::keyClick(frame, Qt::Key_F5);
  QTest::keyClick(frame, Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(frame->calls, (QStringList{"refresh", "delete"}));
}

TEST_F(TemplateFrameTest, PrintDropDownListsTheFormsLayouts) {
  RecordingFrame* frame = open();
  // The fixed items, then the listed layouts of this form and type in the order the
  // database returns them.
  EXPECT_EQ(captions(frame->printmenu),
            (QStringList{"打印设计", "转excle", "-", "客户卡片", "客户清单"}));
  // Items 0 and 1 are the fixed design and Excel entries and item 2 is the separator, so item 4 is
  // the second layout, 客户清单.
  frame->printmenu->actions()[0]->trigger();
  frame->printmenu->actions()[1]->trigger();
  frame->printmenu->actions()[4]->trigger();
  QToolButton* print = frame->toolButton(frame->BT_print);
  ASSERT_NE(print, nullptr);
  // In MenuButtonPopup mode a click on the button itself runs BT_printClick, while the arrow opens
  // the menu.
  EXPECT_EQ(print->popupMode(), QToolButton::MenuButtonPopup);
  print->click();
  EXPECT_EQ(frame->calls, (QStringList{"design", "excel", "report 客户清单", "print"}));
}

TEST_F(TemplateFrameTest, TitleBarDoubleClickSwitchesSize) {
  // freeArea tells the frame which rectangle it may fill. frameGeometry includes the title bar and
  // border, so the whole frame is compared with it.
  const QRect free(0, 90, 1000, 600);
  f.services.freeArea = [free] { return free; };
  RecordingFrame* frame = open();

  frame->WMNCLBUTTONDBLCLK();  // fill the free area
  EXPECT_EQ(frame->pos(), free.topLeft());
  EXPECT_EQ(frame->frameGeometry().size(), free.size());
  // maxtop and maxleft keep the filled position. The next double-click restores the opening place
  // only while the window still sits there.
  EXPECT_EQ(frame->maxtop, 90);
  EXPECT_EQ(frame->maxleft, 0);

  frame->WMNCLBUTTONDBLCLK();  // not moved since: back to the opening size
  EXPECT_EQ(frame->pos(), QPoint(120, 100));
  EXPECT_EQ(frame->size(), QSize(721, 524));

  frame->WMNCLBUTTONDBLCLK();
  frame->move(5, 95);          // moved in between: the next one fills again
  frame->WMNCLBUTTONDBLCLK();
  EXPECT_EQ(frame->pos(), free.topLeft());
  EXPECT_EQ(frame->frameGeometry().size(), free.size());
}

TEST_F(TemplateFrameTest, TheWindowSystemsMaximiseBecomesTheSwitch) {
  const QRect free(0, 90, 1000, 600);
  f.services.freeArea = [free] { return free; };
  RecordingFrame* frame = open();
  // A maximise request from the window system is not kept: the frame ends up unmaximised and fills
  // the free area, just as a title-bar double-click does.
  frame->showMaximized();
  // This lets the state change reach the frame before the checks.
  QCoreApplication::processEvents();
  EXPECT_FALSE(frame->windowState().testFlag(Qt::WindowMaximized));
  EXPECT_EQ(frame->pos(), free.topLeft());
  EXPECT_EQ(frame->maxtop, 90);
}

TEST_F(TemplateFrameTest, ReservedFormIdsCloseAtOnce) {
  struct Case {
    int formid;
    bool closes;
  };
  // closeIfReserved is called after setForm alone, without initFrame. 9000 is kept, while 9001 and
  // 9802 close and are deleted.
  for (const Case& c : {Case{9000, false}, Case{9001, true}, Case{9802, true}}) {
    SCOPED_TRACE(c.formid);
    QPointer<RecordingFrame> frame = new RecordingFrame(f.services);
    windows << frame;
    frame->setForm(c.formid, 1);
    EXPECT_EQ(frame->closeIfReserved(), c.closes);
    processDeletes();
    EXPECT_EQ(frame.isNull(), c.closes);
  }
  // Reserved ids close without any message to the user and without adding an open-window button.
  EXPECT_TRUE(f.port.entries().empty());
  EXPECT_TRUE(f.shell.added.empty());
}

TEST_F(TemplateFrameTest, ReturnModeSplitsTheLookupRequest) {
  FormRequest request;
  request.returnMode = true;
  request.fklist = QStringLiteral("code;name");
  request.seeklist = QStringLiteral("custcode;custname");
  request.premissfields = QStringLiteral("area;kind");
  request.premissvalues = QStringLiteral("华东;");
  request.typedtext = QStringLiteral("C0");
  request.callerfield = QStringLiteral("custcode");
  request.frombutton = true;
  auto* frame = new RecordingFrame(f.services);
  windows << frame;
  frame->setForm(31, 1, request);
  // After setForm with a return-mode request and splitLookupRequest, the return button is visible
  // and each ';'-separated list is split into its items.
  frame->splitLookupRequest();
  EXPECT_TRUE(frame->BT_return->isVisible());
  EXPECT_EQ(frame->fklist, (QStringList{"code", "name"}));
  EXPECT_EQ(frame->seeklist, (QStringList{"custcode", "custname"}));
  EXPECT_EQ(frame->premissfields, (QStringList{"area", "kind"}));
  // The last premise value is kept even when empty.
  EXPECT_EQ(frame->premissvalues, (QStringList{"华东", ""}));
  EXPECT_EQ(frame->typedtext, QStringLiteral("C0"));
  EXPECT_EQ(frame->callerfield, QStringLiteral("custcode"));
  EXPECT_TRUE(frame->frombutton);
}

TEST_F(TemplateFrameTest, ClosingWithUnsavedChangesAsksFirst) {
  RecordingFrame* frame = open();
  // The dataset is a child of the frame, so it is destroyed with the window. Its posted edits stay
  // in memory, as the unchanged table row shows at the end.
  auto* customers = new ClientDataset(f.db.conn(), frame);
  customers->setSql(QStringLiteral("select * from customer"));
  customers->open();
  // watchChanges lets the frame see the dataset's pending changes when it is asked to close.
  frame->watchChanges(customers);
  customers->edit();
  customers->fieldByName(QStringLiteral("name")).setValue(QStringLiteral("丙"));
  customers->post();

  // answerNext sets the reply to the next question. Answering false keeps the window, and
  // FormClose is not called, so calls stays empty.
  f.port.answerNext(false);  // keep the changes: the window stays
  frame->BT_exit->trigger();
  processDeletes();
  ASSERT_FALSE(windows.last().isNull());
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(f.port.texts(test::RecordingUserPort::Kind::Question),
            QStringList{TemplateFrame::discardQuestion()});
  EXPECT_TRUE(frame->calls.isEmpty());

  // Discarding closes and deletes the window and removes its open-window button, while the
  // database row keeps its old value.
  f.port.answerNext(true);  // discard: the window goes and the table is untouched
  frame->BT_exit->trigger();
  processDeletes();
  EXPECT_TRUE(windows.last().isNull());
  EXPECT_EQ(f.db.conn().scalar(QStringLiteral("select name from customer where rowid='1'")).toString(),
            QStringLiteral("甲"));
  ASSERT_EQ(f.shell.removed.size(), 1u);
}

TEST_F(TemplateFrameTest, ClosingWithoutChangesAsksNothing) {
  RecordingFrame* frame = open();
  auto* customers = new ClientDataset(f.db.conn(), frame);
  customers->setSql(QStringLiteral("select * from customer"));
  customers->open();
  frame->watchChanges(customers);
  // Without pending changes, close goes straight through: the guard reads null after the deferred
  // delete, and no question or message is recorded.
  QPointer<RecordingFrame> guard(frame);
  frame->close();
  processDeletes();
  EXPECT_TRUE(guard.isNull());
  EXPECT_TRUE(f.port.entries().empty());
}

}  // namespace
}  // namespace quorin
