/*
 * Builds a fixture that loads a small business database, opens template windows through a form
 * registry and drives them with simulated keys and clicks. The constructor makes a temporary
 * database from the business script plus any extra SQL, and an engine bound to it. It then
 * registers one factory per template type, and each factory records its window in a list of
 * guarded pointers before calling Init. Tests open windows with openAny or open, type through the
 * static helpers, and read results from the detail record set or the database. The destructor
 * deletes every recorded window before the engine and database go.
 */
#pragma once
// Header-and-detail windows on the offscreen platform over a small business of their own:
// customers (form 31, a list), a price list per customer (form 30: header 客户 by look-up,
// detail 物料 with price, quantity, amount = price * quantity and a sum footer), a price list
// chosen by customer and year (form 32, year an "int" field), a form without link fields (33)
// and order lines (form 34) whose material looks up the customer's price list. Windows open
// through a form registry, as the program opens them, and are driven by keys and clicks.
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
#include "templates/type01/ttype01.h"
#include "templates/type06/ttype06.h"
#include "templates/type10/ttype10.h"
#include "templates/type24/ttype24.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace quorin::test {

// In gform each form names its header and detail tables; in gfield, headflag 0 marks header fields
// and 1 detail fields. Customer code D'1 (written 'D''1') puts an apostrophe into a value that
// statements built from header fields must quote. custprice's unique rule makes the database
// refuse a second row with the same customer, year and material. The trigger aborts every insert
// into sysfile whose formid is 43.
inline const char* kHeadDetailBusiness = R"SQL(
create table cust (rowid varchar(6), code varchar(20), name varchar(40));
insert into cust values ('000001', 'C01', '华东机械'), ('000002', 'C02', '北方建材'), ('000003', 'D''1', '东方');

create table custprice (rowid varchar(6), custcode varchar(20), year int, matcode varchar(20),
                        price money, qty float, amount money, createuser varchar(20),
                        unique (custcode, year, matcode));
insert into custprice values
  ('000101', 'C01', 2024, 'A01', 10, 2, 20, ''), ('000102', 'C01', 2024, 'A02', 20, 1, 20, ''),
  ('000103', 'C01', 2023, 'B01', 5, 4, 20, ''), ('000104', 'C02', 2024, 'A01', 12, 1, 12, ''),
  ('000105', 'D''1', 2024, 'A01', 9, 1, 9, '');

create table orderline (rowid varchar(6), cust varchar(20), matcode varchar(20), price money);
insert into orderline values ('000201', 'C01', '', 0);

create table exportlog (id integer primary key, username varchar(20), formid int, exportdate datetime,
                        filename varchar(80));
insert into exportlog (username, formid, exportdate, filename) values
  ('张三', 30, '2024-02-10 08:00:00', 'a.xlsx'), ('李四', 30, '2024-03-01 09:00:00', 'b.xlsx'),
  ('张三', 31, '2024-03-05 23:59:59', 'c.xlsx'), ('李四', 31, '2024-03-06 00:00:00', 'd.xlsx');
create table nodates (code varchar(10), name varchar(20));
insert into nodates values ('N1', '甲'), ('N2', '乙');
create trigger sysfile_refuse before insert on sysfile when new.formid = 43
  begin select raise(abort, 'no files for this form'); end;

insert into _systablekey (tablename, keyfields) values ('custprice', 'rowid'), ('cust', 'rowid'),
  ('orderline', 'rowid');

insert into gform (formid, formname, hdtable, dttable, index1) values
  (30, '客户价格表', '', 'custprice', 'matcode'), (31, '客户', 'cust', '', 'code'),
  (32, '年度价格表', '', 'custprice', 'matcode'), (33, '全部价格', '', 'custprice', 'rowid'),
  (34, '订单行', 'orderline', '', ''), (40, '导出记录', 'exportlog', '', 'exportdate'),
  (41, '无日期', 'nodates', '', 'code'), (42, '合同文件', '', '', ''), (43, '不收文件', '', '', '');

insert into gfield (formid, fieldid, headflag, statisid, fieldname, data_type, visible, RowNo, ColNo,
                    ControlType, GridControlType, datalink, readonly, initValue, ft, FTFormType, fK,
                    seekgroupid, spremissfield, dpremissfield, calcuField, formula, sumfield, showongrid,
                    gridlength) values
  (30, 'custcode', 0, 1, '客户', 'varchar', 1, 1, 1, 3, 1, 1, 0, null, '31', 1, 'code;name',
   'custcode;custname', null, null, 0, null, 0, 1, 80),
  (30, 'custname', 0, 2, '客户名称', 'varchar', 1, 1, 2, 1, 1, 0, 1, null, null, 0, null, null, null, null,
   0, null, 0, 1, 80),
  (30, 'rowid', 1, 1, '行', 'varchar', 0, 0, 0, 1, 1, 0, 0, null, null, 0, null, null, null, null,
   0, null, 0, 0, 60),
  (30, 'custcode', 1, 2, '客户', 'varchar', 0, 0, 0, 1, 1, 0, 0, 'custcode', null, 0, null, null, null, null,
   0, null, 0, 0, 60),
  (30, 'year', 1, 3, '年度', 'int', 0, 0, 0, 1, 1, 0, 0, '2024', null, 0, null, null, null, null,
   0, null, 0, 1, 50),
  (30, 'matcode', 1, 4, '物料', 'varchar', 0, 0, 0, 1, 1, 0, 0, null, null, 0, null, null, null, null,
   0, null, 0, 1, 80),
  (30, 'price', 1, 5, '单价', 'money', 0, 0, 0, 1, 1, 0, 0, null, null, 0, null, null, null, null,
   1, null, 0, 1, 60),
  (30, 'qty', 1, 6, '数量', 'float', 0, 0, 0, 1, 1, 0, 0, null, null, 0, null, null, null, null,
   1, null, 0, 1, 60),
  (30, 'amount', 1, 7, '金额', 'money', 0, 0, 0, 1, 1, 0, 1, null, null, 0, null, null, null, null,
   1, '&price&*&qty&', 1, 1, 70),
  (30, 'createuser', 1, 8, '建档人', 'varchar', 0, 0, 0, 1, 1, 0, 1, '@user', null, 0, null, null, null,
   null, 0, null, 0, 1, 60),
  (31, 'code', 0, 1, '编码', 'varchar', 0, 0, 0, 1, 1, 0, 0, null, null, 0, null, null, null, null,
   0, null, 0, 1, 80),
  (31, 'name', 0, 2, '名称', 'varchar', 0, 0, 0, 1, 1, 0, 0, null, null, 0, null, null, null, null,
   0, null, 0, 1, 80),
  (32, 'custcode', 0, 1, '客户', 'varchar', 1, 1, 1, 1, 1, 1, 0, null, null, 0, null, null, null, null,
   0, null, 0, 1, 80),
  (32, 'year', 0, 2, '年度', 'varchar', 1, 1, 2, 1, 1, 1, 0, null, null, 0, null, null, null, null,
   0, null, 0, 1, 80),
  (32, 'custcode', 1, 1, '客户', 'varchar', 0, 0, 0, 1, 1, 0, 0, 'custcode', null, 0, null, null, null, null,
   0, null, 0, 1, 60),
  (32, 'year', 1, 2, '年度', 'int', 0, 0, 0, 1, 1, 0, 0, 'year', null, 0, null, null, null, null,
   0, null, 0, 1, 50),
  (32, 'matcode', 1, 3, '物料', 'varchar', 0, 0, 0, 1, 1, 0, 0, null, null, 0, null, null, null, null,
   0, null, 0, 1, 80),
  (33, 'custcode', 1, 1, '客户', 'varchar', 0, 0, 0, 1, 1, 0, 0, null, null, 0, null, null, null, null,
   0, null, 0, 1, 60),
  (33, 'matcode', 1, 2, '物料', 'varchar', 0, 0, 0, 1, 1, 0, 0, null, null, 0, null, null, null, null,
   0, null, 0, 1, 80),
  (34, 'cust', 0, 1, '客户', 'varchar', 0, 0, 0, 1, 1, 0, 0, null, null, 0, null, null, null, null,
   0, null, 0, 1, 60),
  (34, 'matcode', 0, 2, '物料', 'varchar', 0, 0, 0, 1, 3, 0, 0, null, '30', 10, 'matcode;price',
   'matcode;price', 'cust', 'custcode', 0, null, 0, 1, 80),
  (34, 'price', 0, 3, '单价', 'money', 0, 0, 0, 1, 1, 0, 0, null, null, 0, null, null, null, null,
   0, null, 0, 1, 60),
  (40, 'username', 0, 1, '用户', 'varchar', 0, 0, 0, 1, 1, 0, 0, null, null, 0, null, null, null, null,
   0, null, 0, 1, 60),
  (40, 'exportdate', 0, 2, '导出时间', 'datetime', 0, 0, 0, 1, 1, 0, 0, null, null, 0, null, null, null, null,
   0, null, 0, 1, 120),
  (40, 'filename', 0, 3, '文件', 'varchar', 0, 0, 0, 1, 1, 0, 0, null, null, 0, null, null, null, null,
   0, null, 0, 1, 80),
  (41, 'code', 0, 1, '编码', 'varchar', 0, 0, 0, 1, 1, 0, 0, null, null, 0, null, null, null, null,
   0, null, 0, 1, 60),
  (41, 'name', 0, 2, '名称', 'varchar', 0, 0, 0, 1, 1, 0, 0, null, null, 0, null, null, null, null,
   0, null, 0, 1, 60);
)SQL";

// Windows passed to addOpenWindow are kept as guarded pointers, which turn null once a window is
// deleted; removal is ignored and each diagnostics request only increments the counter.
class HeadDetailShell : public ShellPort {
 public:
  void addOpenWindow(QObject* window, const QString&) override { added << window; }
  void removeOpenWindow(QObject*) override {}
  void showDiagnostics() override { ++diagnostics; }
  QList<QPointer<QObject>> added;
  int diagnostics = 0;
};

class HeadDetailTest : public ::testing::Test {
 protected:
  // extraSql is appended to the business script so a derived fixture can add tables and rows.
  // engine takes db's connection, port and registry, all declared above it and so built first;
  // moving engine up the member list would hand it unbuilt objects.
  explicit HeadDetailTest(const QString& extraSql = QString())
      : db(QString::fromUtf8(kHeadDetailBusiness) + extraSql), engine(db.conn(), port, &registry) {
    engine.setCurrentUser(QStringLiteral("zs"), QStringLiteral("张三"));
    // A fixed clock keeps date and time initial values the same on every run.
    engine.setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)); });
    services.engine = &engine;
    services.shell = &shell;
    services.fileFolder = files.filePath(QStringLiteral("file"));
    // Form types 0 and 1 open as Ttype01. Each factory records its window before Init, so a window
    // whose Init fails is still deleted by the destructor although the registry gets nullptr.
    registry.registerTemplate({0, 1}, [this](const TemplateCall& call) -> QWidget* {
      auto* window = new Ttype01(services);
      others << window;
      window->setForm(call.formid, call.formtype, call.request);
      return window->Init() ? window : nullptr;
    });
    registry.registerTemplate(6, [this](const TemplateCall& call) -> QWidget* {
      auto* window = new Ttype06(services);
      frames << window;
      window->setForm(call.formid, 6, call.request);
      return window->Init() ? window : nullptr;
    });
    registry.registerTemplate(24, [this](const TemplateCall& call) -> QWidget* {
      auto* window = new Ttype24(services);
      frames << window;
      window->setForm(call.formid, 24, call.request);
      return window->Init() ? window : nullptr;
    });
    registry.registerTemplate(10, [this](const TemplateCall& call) -> QWidget* {
      auto* window = new Ttype10(services);
      windows << window;
      window->setForm(call.formid, 10, call.request);
      return window->Init() ? window : nullptr;
    });
  }
  // Runs before the members are destroyed, so windows go while their engine and database still
  // exist. A window already deleted yields nullptr from its guarded pointer, and deleting that
  // does nothing.
  ~HeadDetailTest() override {
    for (const QPointer<Ttype10>& w : windows) delete w.data();
    for (const QPointer<Ttype01>& w : others) delete w.data();
    for (const QPointer<TemplateFrame>& w : frames) delete w.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Returns nullptr when the registry opens nothing; only a window that opened is activated.
  QWidget* openAny(int formid, int formtype, const FormRequest& request = {}) {
    TemplateCall call;
    call.formid = formid;
    call.formtype = formtype;
    call.request = request;
    QWidget* w = registry.open(call);
    if (w != nullptr) activate(w);
    return w;
  }
  // nullptr both when the form fails to open and when its window is not a Ttype10.
  Ttype10* open(int formid) { return qobject_cast<Ttype10*>(openAny(formid, 10)); }
  // The wait's result is ignored, so a window that never becomes active does not fail here.
  static void activate(QWidget* w) {
    w->activateWindow();
    (void)QTest::qWaitForWindowActive(w);
    QApplication::processEvents();
  }
  // Sending the DeferredDelete events destroys objects scheduled with deleteLater now rather than
  // at some later turn of an event loop.
  static void settle() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The last Ttype10 opened; nullptr when none was opened or it has been deleted.
  Ttype10* newest() const { return windows.isEmpty() ? nullptr : windows.last().data(); }

  // ----- header driving -----
  static QLineEdit* headerLine(Ttype10* w, const char* field) {
    // Panel3 holds the header controls; a look-up combo gives its inner line edit, and a missing
    // or other control gives nullptr.
    QWidget* c = w->Panel3->controlFor(QLatin1String(field));
    if (auto* lookup = qobject_cast<DbLookupCombo*>(c)) return lookup->lineEdit();
    return qobject_cast<QLineEdit*>(c);
  }
  // Types a new value into a header field (empty: clears it); Tab then leaves it (the value
  // is complete).
  static void typeHeader(Ttype10* w, const char* field, const QString& text, bool leave = true) {
    // Activating first lets setFocus and the key clicks reach the header editor.
    if (!w->isActiveWindow()) activate(w);
    QLineEdit* edit = headerLine(w, field);
    // In a void helper ASSERT_NE only returns from the helper; the calling test continues, marked
    // failed.
    ASSERT_NE(edit, nullptr) << field;
    edit->setFocus();
    // With the text selected, typing replaces the old value, and Delete clears it when the new
    // text is empty: C01 overtyped with C09 leaves C09, not C01C09.
    edit->selectAll();
    QApplication::processEvents();
    if (text.isEmpty()) QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    if (leave) QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
  }

  // ----- grid driving -----
  static int columnOf(Ttype10* w, const char* field) {
    // -1 when the grid has no column for the field.
    GridColumn* c = w->dbg1->columnByFieldName(QLatin1String(field));
    return c == nullptr ? -1 : w->dbg1->columnIndex(c);
  }
  static void focusCell(Ttype10* w, int row, const char* field) {
    if (!w->isActiveWindow()) activate(w);
    QTableView* view = w->dbg1->tableView();
    view->setFocus();
    view->setCurrentIndex(w->dbg1->model()->index(row, columnOf(w, field)));
    QApplication::processEvents();
  }
  static void key(QWidget* fallback, int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // Keys go to whichever widget has focus, as a user's would, else to the fallback; processing
    // events lets their effects happen before the caller checks.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : fallback;
    QTest::keyClick(target, Qt::Key(k), mods);
    QApplication::processEvents();
  }
  static void type(QWidget* fallback, const QString& text) {
    // Focus is looked up again for each character, since a key can move it.
    for (QChar c : text) {
      QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : fallback;
      QTest::keyClick(target, c.toLatin1());
    }
    QApplication::processEvents();
  }
  static void click(TemplateFrame* w, QAction* button) {
    // Clicking the tool button, not triggering the action, means a disabled button ignores the
    // click as it would for a user.
    QToolButton* b = w->toolButton(button);
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
    QApplication::processEvents();
  }
  static QString text(Ttype10* w, int row, const char* field) {
    // Reads the detail record set, not the grid, by row and field name.
    RecordSet& rs = *w->client_dttable;
    return rs.text(row, rs.fieldIndex(QLatin1String(field)));
  }
  // The detail rows shown, each as the named columns joined with "|".
  static QStringList shown(Ttype10* w, const char* fields) {
    // An inactive record set gives an empty list. Names are split on commas and trimmed, so
    // "matcode, price" gives one matcode|price entry per detail row in record-set order.
    QStringList out;
    RecordSet& rs = *w->client_dttable;
    if (!rs.active()) return out;
    const QStringList names = QString::fromLatin1(fields).split(u',');
    for (int r = 0; r < rs.recordCount(); ++r) {
      QStringList cells;
      for (const QString& n : names) cells << rs.text(r, rs.fieldIndex(n.trimmed()));
      out << cells.join(u'|');
    }
    return out;
  }

  QStringList rows(const QString& sql) { return db.rows(sql); }

  // Paints the window; with QUORIN_HEADDETAIL_PNG set to a folder, keeps the picture there.
  static void paint(QWidget* w, const QString& name) {
    // The window is always painted and must give an image; it is written as name.png only when the
    // environment variable names a folder.
    const QImage image = w->grab().toImage();
    EXPECT_FALSE(image.isNull());
    const QByteArray dir = qgetenv("QUORIN_HEADDETAIL_PNG");
    if (!dir.isEmpty()) {
      EXPECT_TRUE(image.save(QDir(QString::fromLocal8Bit(dir)).filePath(name + ".png")));
    }
  }

  // Declared first so it is built before, and destroyed after, everything that uses its
  // connection.
  TempDatabase db;
  RecordingUserPort port;
  HeadDetailShell shell;
  FormRegistry registry;
  EngineContext engine;
  FrameServices services;
  // Guarded pointers: a window deleted during a test becomes nullptr here instead of dangling.
  QList<QPointer<Ttype10>> windows;
  QList<QPointer<Ttype01>> others;
  QList<QPointer<TemplateFrame>> frames;  // types 6 and 24
  QTemporaryDir files;                    // the database's folder: the file store writes in its "file"
};

}  // namespace quorin::test
