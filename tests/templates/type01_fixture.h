/*
 * Builds a fresh database from the business SQL and any extra statements, then an engine with a
 * fixed user and clock, and registers one template that makes a Ttype01 window for form types 0
 * and 1. Each test opens windows through the registry, so look-ups and links open through it as
 * well. The helpers then drive the active window's grid with focus, keys, typed text and toolbar
 * clicks, and read the results back from the window's record set or the database. The destructor
 * deletes every window still alive and flushes deferred deletes.
 */
#pragma once
// Single-table list windows on the offscreen platform over a small business of their own:
// materials (form 11), order lines that look materials up (form 12), a table without any key
// (14), a table whose inserts fail (15) and materials re-read after saving (16). Windows
// open through a form registry, as the program opens them, and are driven by keys and clicks.
#include "app/form_registry.h"
#include "engine/engine_context.h"
#include "engine/shell_port.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/ellipsis_edit.h"
#include "platform/ui/record_set_model.h"
#include "support/recording_user_port.h"
#include "support/temp_database.h"
#include "templates/common/query_panel.h"
#include "templates/type01/ttype01.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace quorin::test {

// The raw string runs as one script. 'Q''1' stores the code Q'1, with a quote inside it. The
// trigger makes every insert into fragile fail. _systablekey names a key for mat, line and fragile
// but not for plain, which is why form 14 has no key. Form 12's amount formula gives, for example,
// price 25 and qty 3 → 75. The ctrl+L link matches the line's matcode against the material's code.
inline const char* kType01Business = R"SQL(
create table mat (rowid varchar(6), code varchar(20) unique, name varchar(40), grp varchar(10),
                  model varchar(10), price money);
insert into mat values ('000001', 'A01', '钢管', 'G1', '', 10), ('000002', 'A02', '钢板', 'G1', '厚', 20),
  ('000003', 'B01', '水泥', 'G2', '', 5), ('000004', 'B02', '砂石', 'G2', '', 3),
  ('000005', 'Q''1', '撬棍', 'G3', '', 7);

create table line (rowid varchar(6), docitem int, matcode varchar(20), matname varchar(40),
                   price money, qty float, amount money, grp varchar(10), model varchar(10),
                   altcode varchar(20), memo text, createuser varchar(20), createdate varchar(20),
                   status varchar(10), note varchar(10));
insert into line (rowid, docitem, matcode, matname, price, qty, amount, grp, model) values
  ('000101', 1, 'A01', '钢管', 10, 2, 20, 'G1', ''),
  ('000102', 2, 'B01', '水泥', 5, 4, 20, 'G2', '');

create table plain (code varchar(10), name varchar(20));
insert into plain values ('P1', '甲'), ('P2', '乙');

create table fragile (rowid varchar(6), code varchar(10), name varchar(20));
insert into fragile values ('000201', 'F1', '旧名');
-- Every insert also writes a log table that does not exist: the insert cannot even start.
create trigger fragile_log after insert on fragile begin insert into missing_log values (new.code); end;

insert into _systablekey (tablename, keyfields) values ('mat', 'rowid'), ('line', 'rowid'), ('fragile', 'rowid');

insert into gform (formid, formname, hdtable, index1, refresh_aftersave) values
  (11, '物料', 'mat', 'code', 0), (12, '订单明细', 'line', 'docitem', 0), (14, '无键表', 'plain', '', 0),
  (15, '易错表', 'fragile', '', 0), (16, '物料刷新', 'mat', 'code', 1);

insert into gfield (formid, statisid, fieldid, fieldname, data_type, gridlength, keyinput) values
  (11, 1, 'code', '物料编码', 'varchar', 80, 1), (11, 2, 'name', '物料名称', 'varchar', 120, 0),
  (11, 3, 'grp', '类别', 'varchar', 60, 0), (11, 4, 'model', '规格', 'varchar', 60, 0),
  (11, 5, 'price', '单价', 'money', 70, 0),
  (16, 1, 'code', '物料编码', 'varchar', 80, 1), (16, 2, 'name', '物料名称', 'varchar', 120, 0),
  (14, 1, 'code', '编码', 'varchar', 80, 0), (14, 2, 'name', '名称', 'varchar', 80, 0),
  (15, 1, 'code', '编码', 'varchar', 80, 0), (15, 2, 'name', '名称', 'varchar', 80, 0);

insert into gfield (formid, statisid, fieldid, fieldname, data_type, gridlength, readonly, keyinput,
                    GridControlType, ft, FTFormType, fK, seekgroupid, spremissfield, dpremissfield,
                    emptyrefdata, calcuField, formula, sumfield, initValue) values
  (12, 1, 'docitem', '行号', 'int', 40, 0, 0, 1, NULL, 0, NULL, NULL, NULL, NULL, NULL, 0, NULL, 0, NULL),
  (12, 2, 'matcode', '物料编码', 'varchar', 80, 0, 1, 3, '11', 1, 'code;name;price',
   'matcode;matname;price', NULL, NULL, 'matname', 0, NULL, 0, NULL),
  (12, 3, 'matname', '物料名称', 'varchar', 100, 1, 0, 1, NULL, 0, NULL, NULL, NULL, NULL, NULL, 0, NULL, 0, NULL),
  (12, 4, 'price', '单价', 'money', 60, 0, 0, 1, NULL, 0, NULL, NULL, NULL, NULL, NULL, 1, NULL, 0, NULL),
  (12, 5, 'qty', '数量', 'float', 60, 0, 0, 1, NULL, 0, NULL, NULL, NULL, NULL, NULL, 1, NULL, 0, NULL),
  (12, 6, 'amount', '金额', 'money', 70, 1, 0, 1, NULL, 0, NULL, NULL, NULL, NULL, NULL, 1,
   '&price&*&qty&', 1, NULL),
  (12, 7, 'grp', '类别', 'varchar', 50, 0, 0, 1, NULL, 0, NULL, NULL, NULL, NULL, NULL, 0, NULL, 0, NULL),
  (12, 8, 'model', '规格', 'varchar', 50, 0, 0, 1, NULL, 0, NULL, NULL, NULL, NULL, NULL, 0, NULL, 0, NULL),
  (12, 9, 'altcode', '替代物料', 'varchar', 80, 0, 0, 3, '11', 0, 'code', 'altcode', 'grp;model',
   'grp;model', NULL, 0, NULL, 0, NULL),
  (12, 10, 'memo', '备注', 'text', 120, 0, 0, 7, NULL, 0, NULL, NULL, NULL, NULL, NULL, 0, NULL, 0, NULL),
  (12, 11, 'createuser', '建档人', 'varchar', 60, 1, 0, 1, NULL, 0, NULL, NULL, NULL, NULL, NULL, 0, NULL, 0, '@user'),
  (12, 12, 'createdate', '建档时间', 'varchar', 120, 1, 0, 1, NULL, 0, NULL, NULL, NULL, NULL, NULL, 0, NULL, 0, '@day'),
  (12, 13, 'status', '状态', 'varchar', 50, 0, 0, 1, NULL, 0, NULL, NULL, NULL, NULL, NULL, 0, NULL, 0, 'new'),
  (12, 14, 'note', '说明', 'varchar', 50, 0, 0, 1, NULL, 0, NULL, NULL, NULL, NULL, NULL, 0, NULL, 0, '@date');

insert into _sysfunclink (origformid, origformtype, linkformid, linkformtype, linkdescribe, sortid,
                          hotkey, origfields, linkfields) values
  (12, 1, '11', 1, '查看物料', 1, 'ctrl+L', 'matcode', 'code');
)SQL";

// Records the open-window list: a window lands there only once it has been shown.
class OpenWindowRecorder : public ShellPort {
 public:
  // Keeps a guarded pointer for each shown window, so a window that closes later leaves a null
  // entry behind. The tests count these entries to tell which windows were actually shown.
  void addOpenWindow(QObject* window, const QString&) override { added << window; }
  void removeOpenWindow(QObject*) override {}
  void showDiagnostics() override {}
  QList<QPointer<QObject>> added;
};

class Type01Test : public ::testing::Test {
 protected:
  // The members start in the order they are declared, so db exists before the engine takes its
  // connection. extraSql runs after the business script, so it can add rows to the shared tables
  // or change them.
  explicit Type01Test(const QString& extraSql = QString())
      : db(QString::fromUtf8(kType01Business) + extraSql), engine(db.conn(), port, &registry) {
    // An initial value of @user comes out as the display name 张三 (see the import test), not the
    // login zs.
    engine.setCurrentUser(QStringLiteral("zs"), QStringLiteral("张三"));
    // A fixed clock keeps date-based initial values the same on every run.
    engine.setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)); });
    services.engine = &engine;
    services.shell = &shell;
    // Each window is recorded before Init runs, so a window whose Init fails stays in windows and
    // is deleted by the destructor. The registry then gets nullptr for it.
    registry.registerTemplate({0, 1}, [this](const TemplateCall& call) -> QWidget* {
      auto* window = new Ttype01(services);
      windows << window;
      window->setForm(call.formid, call.formtype, call.request);
      return window->Init() ? window : nullptr;
    });
  }
  // Deleting through a QPointer whose window has already gone deletes nullptr, which does nothing.
  // Flushing DeferredDelete afterwards lets windows that were closed with deleteLater go away
  // before the engine and database are destroyed.
  ~Type01Test() override {
    for (const QPointer<Ttype01>& w : windows) delete w.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Opens a form as the menu does and makes it the active window.
  Ttype01* open(int formid, int formtype = 1) {
    TemplateCall call;
    call.formid = formid;
    call.formtype = formtype;
    // The cast gives nullptr when Init failed, and then the window is not activated.
    auto* w = qobject_cast<Ttype01*>(registry.open(call));
    if (w != nullptr) activate(w);
    return w;
  }
  static void activate(QWidget* w) {
    w->activateWindow();
    (void)QTest::qWaitForWindowActive(w);
    QApplication::processEvents();
  }
  static void settle() {
    QApplication::processEvents();
    // Closed windows are deleted here, so a test can check windows.last().isNull() straight after
    // settle().
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The newest window the registry created (it may have closed again).
  Ttype01* newest() const { return windows.isEmpty() ? nullptr : windows.last().data(); }

  // ----- grid driving -----
  static int columnOf(Ttype01* w, const char* field) {
    GridColumn* c = w->dbg1->columnByFieldName(QLatin1String(field));
    // Gives -1 for a field the grid does not show. focusCell then builds an invalid index, which
    // leaves the grid with no current cell.
    return c == nullptr ? -1 : w->dbg1->columnIndex(c);
  }
  static void focusCell(Ttype01* w, int row, const char* field) {
    // Keys go to the focus widget, so the window must be active before the grid can take the
    // focus.
    if (!w->isActiveWindow()) activate(w);
    QTableView* view = w->dbg1->tableView();
    view->setFocus();
    view->setCurrentIndex(w->dbg1->model()->index(row, columnOf(w, field)));
    QApplication::processEvents();
  }
  static void key(Ttype01* w, int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // Once a key has opened a cell editor, the editor has the focus, so later keys must go to it
    // rather than to the view.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w->dbg1->tableView();
    QTest::keyClick(target, Qt::Key(k), mods);
    QApplication::processEvents();
  }
  // Types ASCII text into the focused cell (the first key opens the editor).
  static void type(Ttype01* w, const QString& text) {
    for (QChar c : text) {
      // The target is looked up again for each character, because the first key opens an editor
      // that takes the focus. toLatin1 turns any non-ASCII character into 0.
      QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w->dbg1->tableView();
      QTest::keyClick(target, c.toLatin1());
    }
    QApplication::processEvents();
  }
  static void click(Ttype01* w, QAction* button) {
    // The toolbar button is found through its action; a test fails at once if the action has no
    // visible button.
    QToolButton* b = w->toolButton(button);
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
    QApplication::processEvents();
  }
  // The ellipsis button of the cell editor that has the focus.
  static void clickEllipsis() {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    // The focus sits on the inner line edit, so its parent must be the EllipsisEdit that owns the
    // button.
    auto* edit = qobject_cast<EllipsisEdit*>(focus->parentWidget());
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(edit->button(), Qt::LeftButton);
    QApplication::processEvents();
  }
  static QString text(Ttype01* w, int row, const char* field) {
    RecordSet& rs = *w->client_hdtable;
    // Reads through the record set, not the grid model, so hidden columns can be read too.
    return rs.text(row, rs.fieldIndex(QLatin1String(field)));
  }
  // The row whose field holds the value; -1 when none does.
  static int rowOf(Ttype01* w, const char* value, const char* field = "code") {
    // A linear scan that gives the first matching row. After an edit, the row can be found by its
    // new value, such as Z9 instead of A01.
    for (int row = 0; row < w->client_hdtable->recordCount(); ++row)
      if (text(w, row, field) == QLatin1String(value)) return row;
    return -1;
  }

  // ----- the database afterwards -----
  // Rows of a statement, each as its columns joined with "|".
  QStringList rows(const QString& sql) { return db.rows(sql); }

  // The declaration order sets the construction order: engine needs db, port and registry, and
  // services is filled in the constructor body.
  TempDatabase db;
  RecordingUserPort port;
  OpenWindowRecorder shell;
  FormRegistry registry;
  EngineContext engine;
  FrameServices services;
  // Guarded pointers, so entries for closed windows turn null rather than dangling.
  QList<QPointer<Ttype01>> windows;
};

}  // namespace quorin::test
