/*
 * Sets up a temporary database from kTreeBusiness plus any extra SQL a test passes, an engine over
 * it, and a form registry whose templates for types 0/1, 2 and 3 build windows through factory<T>.
 * open asks the registry for a form, casts what it returns and activates it. The static helpers
 * then drive windows with real mouse, key and drop events, each followed by processEvents so
 * queued work has run before the test checks. Every window a factory builds is tracked in windows,
 * and the destructor deletes those still alive. captions turns the tree panel's node index into an
 * indented text picture for comparisons.
 */
#pragma once
// Tree windows on the offscreen platform over a small business of their own: material groups
// kept as a tree (form 21, type 2), materials listed by that tree (form 31, type 3) and order
// lines that look a group up in the tree (form 41, type 1). Windows open through a form
// registry, as the program opens them, and are driven by keys and clicks.
//
// The group tree (ids are six characters, codes join them):
//   100001 A  钢材          100001
//     100002 A1 螺纹钢      100001100002
//       100004 A11 HRB400   100001100002100004
//     100005 A2 钢板        100001100005
//   100003 B  建材          100003
//   100006 X  孤儿          999999100006   (its parent is not there)
#include "app/form_registry.h"
#include "engine/engine_context.h"
#include "engine/shell_port.h"
#include "engine/tree_dataset.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/ellipsis_edit.h"
#include "platform/ui/record_set_model.h"
#include "support/recording_user_port.h"
#include "support/temp_database.h"
#include "templates/common/header_panel.h"
#include "templates/common/tree_model.h"
#include "templates/common/tree_panel.h"
#include "templates/type01/ttype01.h"
#include "templates/type02/ttype02.h"
#include "templates/type03/ttype03.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace quorin::test {

// Group 100006 names parent 999999, which has no row, and the tests expect it to show as a root
// only until the tree is rebuilt. Item M6's group Z9 matches no group and M7 has none, so both are
// the unassigned rows. Form 41's grpcode looks up form 21 and fills grpcode and grpname from
// grpcode and name. In the tests, rows added after the treeid parameter is set to 200000 get ids
// 200001, 200002 and so on.
inline const char* kTreeBusiness = R"SQL(
create table grp (rowid varchar(6) primary key, treecontrol varchar(60), parentrowid varchar(6),
                  grpcode varchar(20) unique, name varchar(40), memo text);
insert into grp values
  ('100001', '100001', '', 'A', '钢材', null),
  ('100002', '100001100002', '100001', 'A1', '螺纹钢', null),
  ('100004', '100001100002100004', '100002', 'A11', 'HRB400', null),
  ('100005', '100001100005', '100001', 'A2', '钢板', null),
  ('100003', '100003', '', 'B', '建材', null),
  ('100006', '999999100006', '999999', 'X', '孤儿', null);

create table item (rowid varchar(6), code varchar(20) unique, name varchar(40), grpcode varchar(20),
                   createuser varchar(20));
insert into item values
  ('000001', 'M1', '钢材杂项', 'A', null), ('000002', 'M2', '螺纹钢Φ12', 'A1', null),
  ('000003', 'M3', 'HRB400Φ16', 'A11', null), ('000004', 'M4', '钢板3mm', 'A2', null),
  ('000005', 'M5', '水泥', 'B', null), ('000006', 'M6', '无类别', 'Z9', null),
  ('000007', 'M7', '空类别', null, null);

create table line (rowid varchar(6), grpcode varchar(20), grpname varchar(40), qty float);
insert into line values ('000101', '', '', 1);

insert into _systablekey (tablename, keyfields) values ('grp', 'rowid'), ('item', 'rowid'), ('line', 'rowid');

insert into gform (formid, formname, hdtable, index1) values
  (21, '物料类别', 'grp', ''), (31, '物料', 'item', 'code'), (41, '订单明细', 'line', '');

insert into _systreeset (formid, nodeid, listfield, treeformid) values (21, 'grpcode', 'name', null),
  (31, null, null, 21);

insert into gfield (formid, statisid, fieldid, fieldname, data_type, gridlength, keyinput, visible, RowNo, ColNo) values
  (21, 1, 'grpcode', '类别编码', 'varchar', 80, 1, 1, 1, 1), (21, 2, 'name', '类别名称', 'varchar', 120, 0, 1, 2, 1),
  (21, 3, 'memo', '备注', 'varchar', 120, 0, 1, 3, 1),
  (31, 1, 'code', '物料编码', 'varchar', 80, 1, 0, 0, 0), (31, 2, 'name', '物料名称', 'varchar', 120, 0, 0, 0, 0),
  (31, 3, 'grpcode', '类别', 'varchar', 60, 0, 0, 0, 0), (31, 4, 'createuser', '建档人', 'varchar', 60, 0, 0, 0, 0);
update gfield set initvalue = '@user' where formid = 31 and fieldid = 'createuser';

insert into gfield (formid, statisid, fieldid, fieldname, data_type, gridlength, GridControlType, ft,
                    FTFormType, fK, seekgroupid) values
  (41, 1, 'grpcode', '类别编码', 'varchar', 80, 3, '21', 2, 'grpcode;name', 'grpcode;grpname'),
  (41, 2, 'grpname', '类别名称', 'varchar', 100, 1, null, 0, null, null),
  (41, 3, 'qty', '数量', 'float', 60, 1, null, 0, null, null);

update _sysParameters set nodeid = 200000 where nodename = 'treeid';
)SQL";

// The overrides do nothing, so windows can register with the shell and leave it without a main
// window.
class OpenWindowList : public ShellPort {
 public:
  void addOpenWindow(QObject*, const QString&) override {}
  void removeOpenWindow(QObject*) override {}
  void showDiagnostics() override {}
};

class TreesTest : public ::testing::Test {
 protected:
  // extraSql runs after the business script, so a test can add rows, triggers or field settings on
  // top of it.
  explicit TreesTest(const QString& extraSql = QString())
      : db(QString::fromUtf8(kTreeBusiness) + extraSql), engine(db.conn(), port, &registry) {
    // Form 31's createuser has initvalue '@user', so new items are expected to carry this user's
    // name, 张三.
    engine.setCurrentUser(QStringLiteral("zs"), QStringLiteral("张三"));
    services.engine = &engine;
    services.shell = &shell;
    // Types 0 and 1 both open as Ttype01.
    registry.registerTemplate({0, 1}, factory<Ttype01>());
    registry.registerTemplate(2, factory<Ttype02>());
    registry.registerTemplate(3, factory<Ttype03>());
  }
  ~TreesTest() override {
    // A QPointer is null once its window is gone, and deleting null does nothing, so windows
    // already closed are skipped.
    for (const QPointer<TemplateFrame>& w : windows) delete w.data();
    // Runs pending deleteLater calls now, so no window outlives the test that made it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  template <typename T>
  FormRegistry::Factory factory() {
    return [this](const TemplateCall& call) -> QWidget* {
      auto* window = new T(services);
      // The window is recorded before Init, so even one whose Init fails and returns nullptr is
      // deleted by the destructor.
      windows << window;
      window->setForm(call.formid, call.formtype, call.request);
      return window->Init() ? window : nullptr;
    };
  }

  template <typename T>
  T* open(int formid, int formtype) {
    TemplateCall call;
    call.formid = formid;
    call.formtype = formtype;
    // Gives nullptr if the registry gives nothing or a widget of another type, and only a real
    // window is activated.
    auto* w = qobject_cast<T*>(registry.open(call));
    if (w != nullptr) activate(w);
    return w;
  }
  static void activate(QWidget* w) {
    w->activateWindow();
    (void)QTest::qWaitForWindowActive(w);
    QApplication::processEvents();
  }
  // This may be null if the last window made has already been deleted.
  TemplateFrame* newest() const { return windows.isEmpty() ? nullptr : windows.last().data(); }

  // ----- driving -----
  static void click(TemplateFrame* w, QAction* button) {
    QToolButton* b = w->toolButton(button);
    // ASSERT_* in a helper returns only from the helper. The test goes on, with the failure
    // recorded.
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isVisible());
    QTest::mouseClick(b, Qt::LeftButton);
    QApplication::processEvents();
  }
  static QModelIndex nodeIndex(TreePanel* tree, const QString& code) {
    // Callers check the index for validity, so an unknown code fails the test with the code
    // printed.
    return tree->model()->indexOfNode(tree->SearchNode(code));
  }
  // A click on the node's caption.
  static void clickNode(TreePanel* tree, const QString& code) {
    const QModelIndex index = nodeIndex(tree, code);
    ASSERT_TRUE(index.isValid()) << code.toStdString();
    QTreeView* view = tree->TreeView1;
    // Scrolling first keeps visualRect inside the viewport, so the click lands on the node even
    // deep in a long tree.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
    QApplication::processEvents();
  }
  static void doubleClickNode(TreePanel* tree, const QString& code) {
    const QModelIndex index = nodeIndex(tree, code);
    ASSERT_TRUE(index.isValid()) << code.toStdString();
    QTreeView* view = tree->TreeView1;
    const QPoint at = view->visualRect(index).center();
    // The single click selects the node before the double click, as a real double click would.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
  }
  // Drops the selected node onto the node coded target, as the end of a drag does.
  static void dropOnto(TreePanel* tree, const QString& target) {
    const QModelIndex index = nodeIndex(tree, target);
    ASSERT_TRUE(index.isValid()) << target.toStdString();
    QTreeView* view = tree->TreeView1;
    const QPoint at = view->visualRect(index).center();
    // The source is the view's current index, so the node to move must be selected first, for
    // example with clickNode.
    QMimeData* mime = tree->model()->mimeData({view->currentIndex()});
    // The events a drag ends with, over the target.
    QDragEnterEvent enter(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    QDropEvent drop(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drop);
    QApplication::processEvents();
    // The events are sent synchronously and do not take the mime data, so it is freed here once
    // the drop has been handled.
    delete mime;
  }
  // Types text into the record view's control of a field (replacing what it holds) and
  // leaves it, as the user does.
  static void typeInto(HeaderPanel* panel, const char* field, const QString& text) {
    auto* edit = qobject_cast<QLineEdit*>(panel->controlFor(QLatin1String(field)));
    ASSERT_NE(edit, nullptr) << field;
    edit->setFocus();
    // Select-all and then Delete empty the control, so the typed text replaces the old value
    // rather than joining it.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    typeText(edit, text);
    // Tab moves the focus out, which is when the value typed is expected to reach the dataset that
    // tests then read.
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
  }
  // Key presses carrying any text, Chinese included.
  static void typeText(QWidget* target, const QString& text) {
    // Key_unknown with the character as text delivers any character, Chinese included, without a
    // keyboard mapping.
    for (QChar c : text) QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QApplication::processEvents();
  }
  // Typing into whatever has the focus, looked up again for every key (the first key of a
  // grid cell opens its editor).
  static void typeFocused(const QString& text) {
    for (QChar c : text) {
      QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
      QApplication::processEvents();
    }
  }
  static void keyFocused(Qt::Key key) {
    QTest::keyClick(QApplication::focusWidget(), key);
    QApplication::processEvents();
  }
  static QStringList captions(TreePanel* tree, int parent = -1, const QString& indent = QString()) {
    // Walks depth first from the roots (parent -1), adding two spaces per level. For example: "A
    // 钢材", "  A1 螺纹钢", "    A11 HRB400".
    QStringList out;
    const TreeIndex& nodes = tree->model()->nodes();
    for (int n : nodes.childrenOf(parent)) {
      out << indent + nodes.node(n).caption;
      out << captions(tree, n, indent + QStringLiteral("  "));
    }
    return out;
  }

  // Each row comes back as its columns joined by '|', as in "A|100001|".
  QStringList rows(const QString& sql) { return db.rows(sql); }

  // Members are built in the order declared, and engine's constructor takes db, port and registry,
  // so these must stay declared before it.
  TempDatabase db;
  RecordingUserPort port;
  OpenWindowList shell;
  FormRegistry registry;
  EngineContext engine;
  FrameServices services;
  // Held as QPointer so a window deleted by its own close shows up as null here instead of
  // dangling.
  QList<QPointer<TemplateFrame>> windows;
};

}  // namespace quorin::test
