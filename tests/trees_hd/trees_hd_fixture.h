/*
 * Builds each test's world from one SQL script in a temporary database: the engine runs over its
 * connection as user zs, and the registry maps template types 20 and 30 to factories that create
 * Ttype20 and Ttype30 windows. Tests open forms through open, which activates the window, and then
 * drive it with real input: key clicks or an input method commit for header fields, mouse clicks
 * on tool buttons and tree nodes, and drag events for drops. Results are read back as indented
 * tree captions, joined record-set cells or database rows, while messages and warnings shown to
 * the user are recorded in port.
 */
#pragma once
// Tree-with-detail windows on the offscreen platform over a small business of their own:
// a customer's organisation (form 20, type 20: header 客户, detail rows forming a tree by
// treecontrol, captioned by unitcode and unitname), a material group tree (form 21, the tree
// form of form 30) and a supplier's prices classified by it (form 30, type 30: header 供应商,
// classification column matgroup). Users zs (no rules), ls and ww have access rules.
#include "app/form_registry.h"
#include "engine/engine_context.h"
#include "engine/shell_port.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/bound_edits.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/data_source.h"
#include "platform/ui/ellipsis_edit.h"
#include "platform/ui/record_set_model.h"
#include "support/qstring_print.h"
#include "support/recording_user_port.h"
#include "support/temp_database.h"
#include "templates/common/header_panel.h"
#include "templates/common/query_panel.h"
#include "templates/common/tree_model.h"
#include "templates/common/tree_panel.h"
#include "templates/type20/ttype20.h"
#include "templates/type30/ttype30.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTableView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTreeView>
#include <gtest/gtest.h>

namespace quorin::test {

// treecontrol is the chain of six-character rowids from the root down, so 100003100004100005 is
// 100005 under 100004 under 100003. Rows 100006 and 200005 start with 100099 or 200099, which no
// row has. 'C''2' and 'V''3' are SQL-escaped quotes. The vprice matgroup XX is in no tree.
// _sysParameters sets nodeid 100100, and the tests expect new rows to be numbered 100101 upward.
inline const char* kTreesBusiness = R"SQL(
create table org (rowid varchar(6) primary key, treecontrol varchar(60) not null, parentrowid varchar(6),
                  cltcode varchar(20) not null, unitcode varchar(20) not null check (unitcode <> ''),
                  unitname varchar(40), phone varchar(20));
insert into org values
  ('100001', '100001', null, 'C1', 'D01', '总办', '0571-1'),
  ('100002', '100001100002', '100001', 'C1', 'P01', '王总', '139-1'),
  ('100003', '100003', null, 'C1', 'D02', '采购部', null),
  ('100004', '100003100004', '100003', 'C1', 'D0201', '物资科', null),
  ('100005', '100003100004100005', '100004', 'C1', 'P02', '张伟', '139-2'),
  ('100006', '100099100006', '100099', 'C1', 'P09', '孤儿', null),
  ('100007', '100007', null, 'C''2', 'D01', '工程部', null);

create table mgroup (rowid varchar(6), treecontrol varchar(60), matgroup varchar(20), groupname varchar(40));
insert into mgroup values
  ('200001', '200001', '01', '钢材'), ('200002', '200001200002', '0101', '螺纹钢'),
  ('200003', '200001200003', '0102', '钢板'), ('200004', '200004', '02', '管材'),
  ('200005', '200099200005', '0901', '失联');

create table vprice (rowid varchar(6) primary key, vndcode varchar(20) not null, matgroup varchar(20),
                     matcode varchar(20) not null check (matcode <> ''), price money, unique (vndcode, matcode));
insert into vprice values
  ('300001', 'V1', '01', 'M01', 10), ('300002', 'V1', '0101', 'M02', 20), ('300003', 'V1', '0102', 'M03', 30),
  ('300004', 'V1', '02', 'M04', 40), ('300005', 'V1', 'XX', 'M05', 50), ('300006', 'V2', '0101', 'M06', 60),
  ('300007', 'V''3', '01', 'M07', 70);

insert into _systablekey (tablename, keyfields) values ('org', 'rowid'), ('vprice', 'rowid');
insert into gform (formid, formname, hdtable, dttable, index1) values
  (20, '客户组织', '', 'org', ''), (21, '物料类别', 'mgroup', '', ''), (30, '供应商价格', '', 'vprice', 'matcode');
insert into _systreeset (formid, nodeid, listfield, treeformid) values
  (20, 'unitcode', 'unitname', null), (21, 'matgroup', 'groupname', null), (30, null, null, 21);

insert into gfield (formid, fieldid, headflag, statisid, fieldname, data_type, visible, RowNo, ColNo,
                    ControlType, GridControlType, datalink, readonly, keyinput, initValue, showongrid,
                    gridlength, blcheckauth) values
  (20, 'cltcode', 0, 1, '客户', 'varchar', 1, 1, 1, 1, 1, 1, 0, 0, null, 1, 80, 0),
  (20, 'rowid', 1, 1, '行', 'varchar', 0, 0, 0, 1, 1, 0, 1, 0, null, 0, 60, 0),
  (20, 'treecontrol', 1, 2, '', 'varchar', 0, 0, 0, 1, 1, 0, 1, 0, null, 0, null, 0),
  (20, 'parentrowid', 1, 3, '上级', 'varchar', 0, 0, 0, 1, 1, 0, 1, 0, null, 0, 60, 0),
  (20, 'cltcode', 1, 4, '客户', 'varchar', 0, 0, 0, 1, 1, 0, 1, 0, 'cltcode', 0, 60, 1),
  (20, 'unitcode', 1, 5, '编号', 'varchar', 1, 1, 1, 1, 1, 0, 0, 1, null, 1, 60, 1),
  (20, 'unitname', 1, 6, '名称', 'varchar', 1, 1, 2, 1, 1, 0, 0, 0, null, 1, 80, 0),
  (20, 'phone', 1, 7, '电话', 'varchar', 1, 2, 1, 1, 1, 0, 0, 0, null, 1, 80, 0),
  (30, 'vndcode', 0, 1, '供应商', 'varchar', 1, 1, 1, 1, 1, 1, 0, 0, null, 1, 80, 0),
  (30, 'rowid', 1, 1, '行', 'varchar', 0, 0, 0, 1, 1, 0, 1, 0, null, 0, 60, 0),
  (30, 'vndcode', 1, 2, '供应商', 'varchar', 0, 0, 0, 1, 1, 0, 1, 0, 'vndcode', 0, 60, 0),
  (30, 'matgroup', 1, 3, '类别', 'varchar', 0, 0, 0, 1, 1, 0, 0, 0, null, 1, 60, 1),
  (30, 'matcode', 1, 4, '物料', 'varchar', 0, 0, 0, 1, 1, 0, 0, 1, null, 1, 80, 0),
  (30, 'price', 1, 5, '单价', 'money', 0, 0, 0, 1, 1, 0, 0, 0, null, 1, 60, 0);

update _sysParameters set nodeid = 100100 where nodename = 'rowid';
insert into _sysuser (usercode, psword, username) values ('ls', '', '李四'), ('ww', '', '王五');
insert into _sysuseraccessdetail (usercode, formid, fieldid, modfvalues) values
  ('ls', 20, 'unitcode', 'D'), ('ls', 30, 'matgroup', '01'),
  ('ww', 20, 'unitcode', ''), ('ww', 30, 'matgroup', '01;0101');
)SQL";

// Records each window handed to addOpenWindow so tests can check whether any window was shown; the
// QPointer entries become null when a window is deleted. The other hooks do nothing.
class TreesShell : public ShellPort {
 public:
  void addOpenWindow(QObject* window, const QString&) override { added << window; }
  void removeOpenWindow(QObject*) override {}
  void showDiagnostics() override {}
  QList<QPointer<QObject>> added;
};

// Members are built in declaration order, so db, port and registry already exist when engine
// receives db.conn(), port and &registry.
class TreesHdTest : public ::testing::Test {
 protected:
  // business: the SQL that fills the database (the small business above unless given).
  explicit TreesHdTest(const QString& business = QString::fromUtf8(kTreesBusiness))
      : db(business), engine(db.conn(), port, &registry) {
    // User zs has no access rules, so every row is visible unless a test switches to ls or ww.
    engine.setCurrentUser(QStringLiteral("zs"), QStringLiteral("张三"));
    // The windows receive services when they are constructed, so both pointers are set before any
    // template can run.
    services.engine = &engine;
    services.shell = &shell;
    // The window is stored in frames before Init runs, so a window whose Init fails and is
    // returned as null is still deleted by the destructor.
    registry.registerTemplate(20, [this](const TemplateCall& call) -> QWidget* {
      auto* window = new Ttype20(services);
      frames << window;
      window->setForm(call.formid, 20, call.request);
      return window->Init() ? window : nullptr;
    });
    registry.registerTemplate(30, [this](const TemplateCall& call) -> QWidget* {
      auto* window = new Ttype30(services);
      frames << window;
      window->setForm(call.formid, 30, call.request);
      return window->Init() ? window : nullptr;
    });
  }
  ~TreesHdTest() override {
    // Deleting a null QPointer's data does nothing, so windows already gone are skipped. Posted
    // deferred deletions are then flushed while engine and db still exist, because members are
    // destroyed only after this body.
    for (const QPointer<TemplateFrame>& w : frames) delete w.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  template <typename T>
  T* open(int formid, int formtype, const FormRequest& request = {}) {
    TemplateCall call;
    call.formid = formid;
    call.formtype = formtype;
    call.request = request;
    // formid and formtype differ for forms such as 5201, which uses type 20; qobject_cast yields
    // null for a null or differently typed window.
    QWidget* w = registry.open(call);
    if (w != nullptr) activate(w);
    return qobject_cast<T*>(w);
  }
  Ttype20* open20(const FormRequest& request = {}) { return open<Ttype20>(20, 20, request); }
  Ttype30* open30(const FormRequest& request = {}) { return open<Ttype30>(30, 30, request); }
  static void activate(QWidget* w) {
    w->activateWindow();
    (void)QTest::qWaitForWindowActive(w);
    QApplication::processEvents();
  }

  // Types a header value and leaves the field (the value is complete).
  static void typeInto(TemplateFrame* w, HeaderPanel* panel, const char* field, const QString& text) {
    // Focus and key events reach the edit only while its window is active.
    if (!w->isActiveWindow()) activate(w);
    QWidget* c = panel->controlFor(QLatin1String(field));
    QLineEdit* edit = qobject_cast<QLineEdit*>(c);
    if (auto* lookup = qobject_cast<DbLookupCombo*>(c)) edit = lookup->lineEdit();
    // ASSERT here returns from this helper only; the calling test goes on.
    ASSERT_NE(edit, nullptr) << field;
    edit->setFocus();
    // The selection makes typed text replace the old value, and for empty text the Delete key
    // clears it.
    edit->selectAll();
    QApplication::processEvents();
    if (text.isEmpty()) QTest::keyClick(edit, Qt::Key_Delete);
    // Chinese text arrives as an input method commits it: in one piece.
    bool ascii = true;
    // Any character of 128 or above sends the whole string as one commit, for example 李娜; C'2 is
    // typed key by key. An empty text counts as ASCII and types nothing.
    for (QChar c : text) ascii = ascii && c.unicode() < 128;
    if (ascii) {
      QTest::keyClicks(edit, text);
    } else {
      QInputMethodEvent commit;
      commit.setCommitString(text);
      QApplication::sendEvent(edit, &commit);
    }
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
  }
  static void click(TemplateFrame* w, QAction* button) {
    // Clicking the action's tool button takes the same path as a user's click.
    QToolButton* b = w->toolButton(button);
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
    QApplication::processEvents();
  }
  // The tree as indented captions, depth first.
  static QStringList treeLines(TreePanel* tree, const QModelIndex& parent = {}, int depth = 0) {
    QStringList out;
    QAbstractItemModel* m = tree->model();
    for (int r = 0; r < m->rowCount(parent); ++r) {
      const QModelIndex i = m->index(r, 0, parent);
      // Two spaces per level and column 0 only: P02 under D0201 under D02 becomes "    P02 张伟".
      out << QString(depth * 2, u' ') + i.data().toString();
      out << treeLines(tree, i, depth + 1);
    }
    return out;
  }
  // The node whose caption begins so (depth first), invalid when none.
  static QModelIndex node(TreePanel* tree, const QString& captionStart, const QModelIndex& parent = {}) {
    QAbstractItemModel* m = tree->model();
    for (int r = 0; r < m->rowCount(parent); ++r) {
      const QModelIndex i = m->index(r, 0, parent);
      // The search is preorder and matches by prefix, so "01 " with its space finds 01 钢材 and not
      // 0101 螺纹钢.
      if (i.data().toString().startsWith(captionStart)) return i;
      const QModelIndex below = node(tree, captionStart, i);
      if (below.isValid()) return below;
    }
    return {};
  }
  static QString selectedCaption(TreePanel* tree) { return tree->TreeView1->currentIndex().data().toString(); }
  // Selects a node by clicking it; twice for a double click.
  static void clickNode(TreePanel* tree, const QModelIndex& index, bool twice = false) {
    ASSERT_TRUE(index.isValid());
    QTreeView* view = tree->TreeView1;
    // Scrolling first keeps visualRect on screen so the click lands on the node.
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    // A double click is sent after the single click, as a real double click begins with a press.
    if (twice) QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
  }
  // Drops the selected node onto another, as the end of a drag does.
  static void dropOnto(TreePanel* tree, const QModelIndex& target) {
    ASSERT_TRUE(target.isValid());
    QTreeView* view = tree->TreeView1;
    const QPoint at = view->visualRect(target).center();
    // The mime data describes the current node, so the node to move must be selected before this
    // call.
    QMimeData* mime = tree->model()->mimeData({view->currentIndex()});
    // Enter and move events come before the drop so the view handles the drop as the end of a
    // drag.
    QDragEnterEvent enter(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    QDropEvent drop(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drop);
    QApplication::processEvents();
    // The three events only point at the mime data; it is freed once they have been handled.
    delete mime;
  }
  static QStringList shown(RecordSet& rs, const char* fields) {
    QStringList out;
    // An inactive record set yields an empty list.
    if (!rs.active()) return out;
    const QStringList names = QString::fromLatin1(fields).split(u',');
    for (int r = 0; r < rs.recordCount(); ++r) {
      QStringList cells;
      // fields is a comma list with spaces trimmed, and each row's cells are joined with '|', so
      // "vndcode,matcode" gives "V'3|M07".
      for (const QString& n : names) cells << rs.text(r, rs.fieldIndex(n.trimmed()));
      out << cells.join(u'|');
    }
    return out;
  }
  // The tests expect rows joined with '|' and null shown as empty, as in "100103||C1|D03|财务部".
  QStringList rows(const QString& sql) { return db.rows(sql); }

  // With QUORIN_TREES_PNG set to a folder, keeps a picture of the window there.
  static void paint(QWidget* w, const QString& name) {
    const QImage image = w->grab().toImage();
    // The image is checked even when no folder is set, so every paint call also tests that the
    // window renders.
    EXPECT_FALSE(image.isNull());
    const QByteArray dir = qgetenv("QUORIN_TREES_PNG");
    if (!dir.isEmpty()) {
      // The file is named after name with .png appended, inside that folder.
      EXPECT_TRUE(image.save(QDir(QString::fromLocal8Bit(dir)).filePath(name + ".png")));
    }
  }

  TempDatabase db;
  // Collects the messages and warnings shown to the user; tests read them through entries and
  // texts by Kind.
  RecordingUserPort port;
  TreesShell shell;
  FormRegistry registry;
  EngineContext engine;
  FrameServices services;
  // QPointer so that windows deleted elsewhere do not leave dangling entries for the destructor.
  QList<QPointer<TemplateFrame>> frames;
};

}  // namespace quorin::test
