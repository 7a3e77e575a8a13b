/*
 * Builds a three-level purchase order (form 801 over po_h and po_l, with po_s described by detail
 * form 802) and a header-only expense note (form 1601 over fee_h) on top of the document window
 * fixture. Forms 815 and 1617 are their list forms, and each borrows the data form through
 * dataformid. ThreeLevelTest runs the SQL script, reloads the catalog and registers factories for
 * window types 8 and 16, following the pattern of types 5 and 9. Its helpers open these windows
 * through the registry, type into header and grid cells, and add lines and delivery lines by
 * clicking 增加. addOrder writes a saved order straight into the tables, without any window.
 */
#pragma once
// A purchase order with delivery lines (form 801, three levels: po_h, po_l, and po_s described
// by the detail form 802) and an expense note (form 1601, header only: fee_h), opened through
// a form registry as the program opens them and driven by clicks and keys.
#include "documents/ttype08.h"
#include "documents/ttype16.h"
#include "document_window_fixture.h"

namespace quorin::test {

// _sysmasterdetail sums line qty and amount into the header's sumqty and sumamount, and sums
// delivery qty into the line qty. A line's amount is round(qty × price, 2). Company C1's March
// period is open and C2's is closed. Fee periods run closed, open, not yet started. The fee check
// returns errorflag 1 when amount <= 0 and a flag-0 notice when amount > 10000, with &deptcode&
// set into the message text. The after-save settings name the procedure, then one header column
// per parameter in ordinal order; a token such as 加急 that names no column is passed as its own
// text.
inline const char* kThreeLevelBusiness = R"SQL(
create table po_h (doccode varchar(20) primary key, formid int default 0, docdate datetime, companyid varchar(10),
                   periodid varchar(10), supplier varchar(20), sumqty real, sumamount real,
                   docstatus int, entername varchar(20), enterdate datetime, modifyname varchar(20),
                   modifydate datetime, postname varchar(20), postdate datetime, ct int not null default 0);
create table po_l (rowid varchar(20) primary key, doccode varchar(20), docitem int, matcode varchar(20),
                   qty real, price real, amount real);
create table po_s (detailrowid varchar(20) primary key, rowid varchar(20), doccode varchar(20), docitem int,
                   deliverdate datetime, qty real, note text);
create table log_po_h (formid int, formname varchar(40), doccode varchar(20), docdate datetime,
                       docstatus int, usercode varchar(20), username varchar(20), event varchar(10),
                       eventtime datetime);
create table po_sched (doccode varchar(20), deliverdate datetime, qty real, grp varchar(10));
create table po_after (doccode varchar(20), sumqty real, supplier text, docdate datetime);

insert into gform (formid, formname, hdtable, dttable, transgroupcode, predocstatus, postdocstatus, DealAfterDocSave) values
  (801, '采购订单', 'po_h', 'po_l', '01', 0, 100, 'po_after_save doccode sumqty supplier docdate'),
  (802, '交货计划', 'po_s', NULL, NULL, 0, 100, NULL),
  (815, '采购订单', 'po_h', NULL, NULL, 0, 100, NULL);
update gform set dataformid='801' where formid=815;
insert into gdoctype (formid, codeflag, curcode) values (801, 'PO', 0);
insert into gperiod (periodid, begindate, enddate, state, companyid, periodtype) values
  ('C1-2403', '2024-03-01', '2024-03-31', '打开', 'C1', 'P'),
  ('C2-2403', '2024-03-01', '2024-03-31', '已结账', 'C2', 'P');
insert into _sysmasterdetail (formid, DetailSumFields, MasterSumFields, detailFormid, SUBDetailSumFields, SUBMasterSumFields)
  values (801, 'qty;amount', 'sumqty;sumamount', 802, 'qty', 'qty');

insert into gfield (formid, statisid, fieldid, fieldname, data_type, headflag, visible, RowNo, ColNo, ControlType,
                    readonly, keyinput) values
  (801, 1, 'doccode', '单据号', 'varchar', 0, 1, 1, 1, 1, 1, 0),
  (801, 2, 'docdate', '日期', 'datetime', 0, 1, 1, 2, 5, 0, 1),
  (801, 3, 'companyid', '公司', 'varchar', 0, 1, 1, 3, 1, 0, 1),
  (801, 4, 'supplier', '供应商', 'varchar', 0, 1, 1, 4, 1, 0, 0),
  (801, 5, 'sumqty', '数量合计', 'float', 0, 1, 2, 1, 1, 1, 0),
  (801, 6, 'sumamount', '金额合计', 'money', 0, 1, 2, 2, 1, 1, 0);
insert into gfield (formid, statisid, fieldid, fieldname, data_type, headflag, readonly, keyinput, calcuField,
                    formula, sumfield, initValue) values
  (801, 11, 'docitem', '序号', 'int', 1, 1, 0, 0, NULL, 0, NULL),
  (801, 12, 'matcode', '物料', 'varchar', 1, 0, 1, 0, NULL, 0, NULL),
  (801, 13, 'qty', '数量', 'float', 1, 1, 0, 1, NULL, 1, '0'),
  (801, 14, 'price', '单价', 'money', 1, 0, 0, 1, NULL, 0, '0'),
  (801, 15, 'amount', '金额', 'money', 1, 1, 0, 1, 'round(&qty&*&price&,2)', 1, NULL),
  (802, 21, 'docitem', '序号', 'int', 0, 1, 0, 0, NULL, 0, NULL),
  (802, 22, 'deliverdate', '交货日期', 'datetime', 0, 0, 1, 0, NULL, 0, 'docdate'),
  (802, 23, 'qty', '交货数量', 'float', 0, 0, 0, 1, NULL, 1, '0'),
  (802, 24, 'note', '说明', 'varchar', 0, 0, 0, 0, NULL, 0, 'matcode');
insert into gfield (formid, statisid, fieldid, fieldname, data_type, headflag, showongrid)
  select 815, statisid, fieldid, fieldname, data_type, 0, 1 from gfield where formid = 801 and headflag = 0;

-- The group is the text "01"; a group "1" exists too and must not be taken for it.
insert into _systransgroupdetail (transgroupcode, sortid, datatable, updatesql, filterstring) values
  ('01', 1, 'po_s', 'insert into po_sched values (''&doccode&'', ''&deliverdate&'', &qty&, ''01'')', 'qty > 0'),
  ('1', 1, 'po_s', 'insert into po_sched values (''&doccode&'', ''&deliverdate&'', &qty&, ''1'')', NULL);

insert into _sysprocedure (procname, body) values
  ('po_after_save', 'insert into po_after values (@code, @sumqty, @supplier, @docdate)');
insert into _sysprocparam (procname, ordinal_position, parameter_name, data_type) values
  ('po_after_save', 1, '@code', 'varchar'), ('po_after_save', 2, '@sumqty', 'money'),
  ('po_after_save', 3, '@supplier', 'nvarchar'), ('po_after_save', 4, '@docdate', 'datetime');

create table fee_h (doccode varchar(20) primary key, formid int default 0, docdate datetime, periodid varchar(10),
                    deptcode varchar(10), amount real, memo text, docstatus int, entername varchar(20),
                    enterdate datetime, modifyname varchar(20), modifydate datetime, postname varchar(20),
                    postdate datetime);
create table log_fee_h (logid integer primary key autoincrement, formid int, formname varchar(40), doccode varchar(20), docdate datetime,
                        docstatus int, usercode varchar(20), username varchar(20), event varchar(10),
                        eventtime datetime);
create table fsub (deptcode varchar(10) primary key, balance real not null default 0);
-- No column types: what the procedure received keeps its own type.
create table fee_after (doccode, amount, docdate, memo, tag);
insert into fsub values ('D1', 0);
insert into gform (formid, formname, hdtable, dttable, transgroupcode, predocstatus, postdocstatus, DealAfterDocSave,
                   checkdocpost) values
  (1601, '费用单', 'fee_h', NULL, 'FEE', 0, 100, 'fee_after_save doccode amount docdate memo 加急',
   'select 1 as errorflag, ''金额必须大于零'' as infomessage where &amount& <= 0 union all select 0, ''部门 &deptcode& 金额超过一万'' where &amount& > 10000'),
  (1617, '费用单', 'fee_h', NULL, NULL, 0, 100, NULL, NULL);
update gform set dataformid='1601' where formid=1617;
insert into gdoctype (formid, codeflag, curcode, periodtype) values (1601, 'FY', 0, 'F');
insert into gperiod (periodid, begindate, enddate, state, periodtype) values
  ('F2402', '2024-02-01', '2024-02-29', '已结账', 'F'), ('F2403', '2024-03-01', '2024-03-31', '打开', 'F'),
  ('F2404', '2024-04-01', '2024-04-30', '未启用', 'F'), ('P2404', '2024-04-01', '2024-04-30', '打开', 'P');
insert into gfield (formid, statisid, fieldid, fieldname, data_type, headflag, visible, RowNo, ColNo, ControlType,
                    readonly, keyinput) values
  (1601, 1, 'doccode', '单据号', 'varchar', 0, 1, 1, 1, 1, 1, 0),
  (1601, 2, 'docdate', '日期', 'datetime', 0, 1, 1, 2, 5, 0, 1),
  (1601, 3, 'deptcode', '部门', 'varchar', 0, 1, 2, 1, 1, 0, 1),
  (1601, 4, 'amount', '金额', 'money', 0, 1, 2, 2, 1, 0, 0),
  (1601, 5, 'memo', '备注', 'varchar', 0, 1, 3, 1, 1, 0, 0);
insert into gfield (formid, statisid, fieldid, fieldname, data_type, headflag, showongrid)
  select 1617, statisid, fieldid, fieldname, data_type, 0, 1 from gfield where formid = 1601;
insert into _systransgroupdetail (transgroupcode, sortid, datatable, updatesql) values
  ('FEE', 1, 'fee_h', 'update fsub set balance = balance + &amount& where deptcode = ''&deptcode&''');
insert into _sysprocedure (procname, body) values
  ('fee_after_save', 'insert into fee_after values (@code, @amount, @date, @memo, @tag)');
-- @tag's type is none the program knows: its value is passed as text.
insert into _sysprocparam (procname, ordinal_position, parameter_name, data_type) values
  ('fee_after_save', 1, '@code', 'char'), ('fee_after_save', 2, '@amount', 'decimal'),
  ('fee_after_save', 3, '@date', 'datetime'), ('fee_after_save', 4, '@memo', 'varchar'),
  ('fee_after_save', 5, '@tag', 'sql_variant');
)SQL";

// Each test gets a fresh fixture, so every test runs this script against its own database.
class ThreeLevelTest : public DocumentWindowTest {
 protected:
  ThreeLevelTest() {
    db.conn().executeScript(QString::fromUtf8(kThreeLevelBusiness));
    // The catalog is read again after the script has created its tables, so those tables are known
    // before any window loads a form.
    db.conn().reloadCatalog();
    // Type 8 windows are the three-level documents. Like the other factories, this one fixes the
    // form type passed to setForm and records the window for teardown.
    registry.registerTemplate(8, [this](const TemplateCall& call) -> QWidget* {
      auto* w = new Ttype08(services);
      windows8 << w;
      w->setForm(call.formid, 8, call.request);
      w->Init();
      return w;
    });
    // Type 16 windows are the header-only documents; openFee reaches them through form 1601.
    registry.registerTemplate(16, [this](const TemplateCall& call) -> QWidget* {
      auto* w = new Ttype16(services);
      windows16 << w;
      w->setForm(call.formid, 16, call.request);
      w->Init();
      return w;
    });
  }
  // This destructor runs before DocumentWindowTest's, so the type 8 and 16 windows go first, and
  // the base then flushes deferred deletes again.
  ~ThreeLevelTest() override {
    for (const QPointer<Ttype08>& w : windows8) delete w.data();
    for (const QPointer<Ttype16>& w : windows16) delete w.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Generic form of the base fixture's open helpers: it returns null when the registry yields
  // nothing or a window that is not a T, and it activates only a T.
  template <typename T>
  T* open(int formid, int formtype, const QString& code = QString()) {
    TemplateCall call;
    call.formid = formid;
    call.formtype = formtype;
    call.request.doccode = code;
    auto* w = qobject_cast<T*>(registry.open(call));
    if (w) activate(w);
    return w;
  }
  // Form 801 with type 8; an empty code is sent on as it is.
  Ttype08* openOrder(const QString& code = QString()) { return open<Ttype08>(801, 8, code); }
  Ttype16* openFee(const QString& code = QString()) { return open<Ttype16>(1601, 16, code); }

  // Same as typeHeader, but takes any HeaderPanel, so it works for type 5, 8 and 16 windows alike.
  static void typeInto(HeaderPanel* panel, const char* field, const QString& text) {
    auto* edit = qobject_cast<QLineEdit*>(panel->controlFor(QLatin1String(field)));
    ASSERT_NE(edit, nullptr) << field;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
  }
  static void focusGridCell(DataGrid* grid, int row, const char* field) {
    GridColumn* c = grid->columnByFieldName(QLatin1String(field));
    ASSERT_NE(c, nullptr) << field;
    QTableView* view = grid->tableView();
    view->setFocus();
    view->setCurrentIndex(grid->model()->index(row, grid->columnIndex(c)));
    QApplication::processEvents();
  }
  // The focus widget is fetched again before each key, because the first key may open an editor
  // that takes focus from the view.
  static void typeGridCell(DataGrid* grid, int row, const char* field, const QString& text) {
    focusGridCell(grid, row, field);
    for (QChar ch : text) {
      QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : grid->tableView();
      QTest::keyClick(target, ch.toLatin1());
    }
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : grid->tableView();
    QTest::keyClick(target, Qt::Key_Tab);
    QApplication::processEvents();
  }
  // A new line (增加 with the lines grid active): material and price.
  void addLine(Ttype08* w, int row, const QString& mat, const QString& price) {
    // The lines grid has to hold focus when 增加 is clicked. Focusing the row above places the
    // cursor so the new line lands at row; qMax keeps row 0 from asking for index −1.
    focusGridCell(w->dbg1, qMax(0, row - 1), "matcode");
    click(w, w->BT_ADD);
    typeGridCell(w->dbg1, row, "matcode", mat);
    typeGridCell(w->dbg1, row, "price", price);
  }
  // A new delivery line of the current line (增加 with the sub-lines grid active).
  void addDelivery(Ttype08* w, int row, const QString& qty) {
    // Focusing the sub-lines grid makes 增加 add a delivery line under the current line instead of a
    // new line.
    w->dbg2->tableView()->setFocus();
    QApplication::processEvents();
    click(w, w->BT_ADD);
    typeGridCell(w->dbg2, row, "qty", qty);
  }
  // Selects line row of the lines grid.
  static void selectLine(Ttype08* w, int row) { focusGridCell(w->dbg1, row, "matcode"); }
  // A saved, unconfirmed order with lines and their delivery lines, straight in the tables.
  void addOrder(const QString& code, const QList<QList<double>>& lines, int ct = 2, const QString& company = "C1") {
    // The order is saved with status 0 (unconfirmed), dated in March 2024. Companies default to
    // C1, whose period is open.
    db.conn().execute(QStringLiteral("insert into po_h (doccode, formid, docdate, companyid, docstatus, ct) "
                                     "values (:c, 801, '2024-03-04', :co, 0, :ct)"),
                      {{"c", code}, {"co", company}, {"ct", ct}});
    // sub runs across the whole order, so the delivery ids and their docitem keep counting across
    // lines. For example, {{1, 2}, {3}} gives S1, S2 under L1 and S3 under L2.
    int item = 0, sub = 0;
    for (const QList<double>& qtys : lines) {
      ++item;
      // Line ids take the form <code>-L<n>, so the first line of PO2 is PO2-L1.
      const QString rowid = code + QStringLiteral("-L") + QString::number(item);
      double total = 0;
      for (double q : qtys) {
        total += q;
        db.conn().execute(QStringLiteral("insert into po_s values (:d, :r, :c, :i, '2024-03-20', :q, null)"),
                          {{"d", code + QStringLiteral("-S") + QString::number(++sub)}, {"r", rowid}, {"c", code},
                           {"i", sub}, {"q", q}});
      }
      // Each line's qty and amount equal the sum of its delivery quantities, since the price is 1.
      // Its material is always M1.
      db.conn().execute(QStringLiteral("insert into po_l values (:r, :c, :i, 'M1', :q, 1, :q)"),
                        {{"r", rowid}, {"c", code}, {"i", item}, {"q", total}});
    }
  }

  // Kept apart from the base lists, so the tests can count and reach type 8 and 16 windows on
  // their own.
  QList<QPointer<Ttype08>> windows8;
  QList<QPointer<Ttype16>> windows16;
};

}  // namespace quorin::test
