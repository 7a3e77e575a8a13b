// The link drop-down and the hot-key actions: entries from the form's link rows, the fixed
// actions after them, and where entries, keys and actions lead.
#include "links/links_fixture.h"
#include "templates/common/link_menu.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace quorin {
namespace {

const char* kLinks =
    "insert into _sysfunclink (origformid, origformtype, linkformid, linkformtype, linkdescribe,"
    " sortid, hotkey, refresh_origform) values"
    " (31, 1, '40', 1,  '客户订单', 2, 'ctrl+O', 0),"
    " (31, 1, '41', 10, '往来明细', 3, '', 0),"
    " (31, 1, '75', 22, '月末处理', 5, 'Shift+F9', 1),"
    " (31, 1, '42', 1,  '无效键',   6, 'ctrl+?', 0),"
    " (31, 2, '43', 1,  '别的类型', 8, 'F7', 0),"
    " (32, 1, '44', 1,  '别的窗体', 9, 'F8', 0);"
    // Links on keys the fixed actions use: the link, first in the list, keeps the key.
    "insert into _sysfunclink (origformid, origformtype, linkformid, linkformtype, linkdescribe,"
    " sortid, hotkey) values"
    " (60, 6, '40', 1, '刷新到订单', 1, 'f5'),"
    " (60, 6, '41', 1, '同键第二个', 2, 'F5');";

// A template that records what reached it; entries and actions go on to the menu's dispatch,
// as in the template frame.
class RecordingHandlers : public LinkMenuHandlers {
 public:
  LinkMenu* menu = nullptr;
  QStringList calls;
  void PopupMenuItemsClick(int sortid) override {
    calls << "entry " + QString::number(sortid);
    menu->followLink(sortid);
  }
  void Action1Execute(int tag) override { menu->dispatch(tag); }
  void refreshData() override { calls << "refresh"; }
  void BT_DelClick() override { calls << "delete"; }
  void run9802() override { calls << "9802"; }
  void linkClick(RecordSet& rows) override {
    calls << "link " + rows.fieldByName(QStringLiteral("linkdescribe")).asString();
  }
};

class LinkMenuTest : public testing::Test {
 protected:
  LinkMenuTest() : f(QString::fromUtf8(kLinks)), linkRows(f.db.conn()) {
    window.resize(300, 200);
    button = new QAction(QStringLiteral("链接"), &window);
    menu = new QMenu(&window);
    links = new LinkMenu(&window, menu, button, linkRows, handlers);
    handlers.menu = links;
  }

  void showActive() {
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  static QStringList captions(const QList<QAction*>& actions) {
    QStringList out;
    for (QAction* a : actions) out << a->text();
    return out;
  }

  test::LinksFixture f;
  Query linkRows;
  QWidget window;
  QAction* button;
  QMenu* menu;
  RecordingHandlers handlers;
  LinkMenu* links;
};

TEST_F(LinkMenuTest, StatementWritesTheIdsAsNumbers) {
  EXPECT_EQ(linkRowsStatement(31, 1),
            QStringLiteral("select * from _sysfunclink a where a.origformid='31' and origformtype=1"));
  EXPECT_EQ(linkRowsStatement(31, 30, FormIdLiteral::Bare),
            QStringLiteral("select * from _sysfunclink a where a.origformid=31 and origformtype=30"));
  // Both forms find the same rows.
  links->build(31, 1, FormIdLiteral::Bare);
  EXPECT_EQ(captions(menu->actions()), (QStringList{"客户订单", "往来明细", "月末处理", "无效键"}));
}

TEST_F(LinkMenuTest, EntriesAndActionsFromTheRowsThenTheFixedOnes) {
  links->build(31, 1);
  EXPECT_TRUE(button->isVisible());

  struct Expect {
    int tag;
    const char* caption;
    QKeySequence keys;
  };
  const Expect links_[] = {
      {2, "客户订单", QKeySequence(Qt::CTRL | Qt::Key_O)},
      {3, "往来明细", QKeySequence()},
      {5, "月末处理", QKeySequence(Qt::SHIFT | Qt::Key_F9)},
      {6, "无效键", QKeySequence()},  // a key text not understood gives no key
  };
  const Expect fixed[] = {
      {9802, "9802", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F12)},
      {9803, "9803", QKeySequence(Qt::CTRL | Qt::Key_D)},
      {9804, "9804", QKeySequence(Qt::Key_F5)},
  };

  // The drop-down: one entry per link of this form and type, showing its key.
  ASSERT_EQ(menu->actions().size(), 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    QAction* entry = menu->actions()[i];
    EXPECT_EQ(entry->text(), QString::fromUtf8(links_[i].caption));
    EXPECT_EQ(entry->data().toInt(), links_[i].tag);
    EXPECT_EQ(entry->shortcut(), links_[i].keys) << entry->shortcut().toString().toStdString();
  }
  // The window's actions: the links, then the three fixed ones.
  ASSERT_EQ(links->actions().size(), 7);
  EXPECT_EQ(window.actions(), links->actions());
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    const Expect& e = i < 4 ? links_[i] : fixed[i - 4];
    QAction* action = links->actions()[i];
    EXPECT_EQ(action->text(), QString::fromUtf8(e.caption));
    EXPECT_EQ(action->data().toInt(), e.tag);
    EXPECT_EQ(action->shortcut(), e.keys) << action->shortcut().toString().toStdString();
  }
}

TEST_F(LinkMenuTest, EntriesKeysAndActionsReachTheTemplate) {
  links->build(31, 1);
  showActive();

  // A drop-down entry reaches the template's entry handler, then follows its link.
  menu->actions()[1]->trigger();
  // Keys run the window's actions.
  QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
  QTest::keyClick(&window, Qt::Key_F9, Qt::ShiftModifier);
  QTest::keyClick(&window, Qt::Key_F5);
  QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier);
  QTest::keyClick(&window, Qt::Key_F12, Qt::ControlModifier | Qt::AltModifier);
  // A tag no link has does nothing.
  links->dispatch(55);
  EXPECT_FALSE(links->followLink(55));
  EXPECT_EQ(handlers.calls, (QStringList{"entry 3", "link 往来明细", "link 客户订单", "link 月末处理",
                                         "refresh", "delete", "9802"}));
}

TEST_F(LinkMenuTest, WithoutLinksTheButtonHidesButTheFixedKeysWork) {
  links->build(50, 1);
  EXPECT_FALSE(button->isVisible());
  EXPECT_TRUE(menu->actions().isEmpty());
  EXPECT_EQ(captions(links->actions()), (QStringList{"9802", "9803", "9804"}));
  showActive();
  QTest::keyClick(&window, Qt::Key_F5);
  QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier);
  QTest::keyClick(&window, Qt::Key_F12, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(handlers.calls, (QStringList{"refresh", "delete", "9802"}));
}

TEST_F(LinkMenuTest, AKeyUsedTwiceGoesToTheFirstAction) {
  // Two actions of a window on one key would leave both silent; the link configured first
  // keeps F5, the second link and the fixed refresh go without it.
  links->build(60, 6, FormIdLiteral::Bare);
  ASSERT_EQ(links->actions().size(), 5);
  EXPECT_EQ(links->actions()[0]->shortcut(), QKeySequence(Qt::Key_F5));
  EXPECT_TRUE(links->actions()[1]->shortcut().isEmpty());
  EXPECT_TRUE(links->actions()[4]->shortcut().isEmpty());
  // Their entries still show the key each was configured with.
  EXPECT_EQ(menu->actions()[1]->shortcut(), QKeySequence(Qt::Key_F5));
  showActive();
  QTest::keyClick(&window, Qt::Key_F5);
  EXPECT_EQ(handlers.calls, QStringList{"link 刷新到订单"});
}

TEST(LinkMenuRules, ReReadAfterAMenuLink) {
  struct Case {
    int linkformtype;
    int refresh;
    bool rereads;
  };
  const Case cases[] = {{22, 1, true}, {22, 0, false}, {1, 1, false}, {24, 1, false}};
  test::LinksFixture f;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.linkformtype) + " refresh " + std::to_string(c.refresh));
    Query& row = f.query(QStringLiteral("select %1 as linkformtype, %2 as refresh_origform")
                             .arg(c.linkformtype)
                             .arg(c.refresh));
    EXPECT_EQ(rereadsOriginAfterMenuLink(row), c.rereads);
  }
  EXPECT_FALSE(rereadsOriginAfterMenuLink(f.query(QStringLiteral(
      "select * from _sysfunclink where 1=2"))));
}

}  // namespace
}  // namespace quorin
