// Ttype08: building the three-level document window (Init, controls, status display).
#include "documents/ttype08.h"

#include "engine/column_spec.h"
#include "engine/engine_context.h"
#include "engine/gfield_rows.h"
#include "engine/str_split.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/data_source.h"
#include "templates/common/frame_rules.h"
#include "templates/common/grid_builder.h"
#include "templates/common/grid_formats.h"
#include "templates/common/header_panel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolBar>

namespace quorin {

namespace {
// The field query of the three-level and header-only documents: fieldname2 falls back to the
// field id, gridlength2 to 100.
QString fieldQuery(int formid) {
  return QStringLiteral(
             "select *,case when isnull(fieldname,'')='' then fieldid else fieldname end as fieldname2, "
             "case when isnull(gridlength,0)=0 then 100 else gridlength*10 end as gridlength2 from gfield "
             "where formid=") +
         QString::number(formid) + QStringLiteral(" order by statisid ");
}
}  // namespace

Ttype08::Ttype08(const FrameServices& services, QWidget* parent)
    : DocumentFrame(services, parent), freeText_(this) {
  setObjectName(QStringLiteral("Ttype08"));
  Connection& cn = engine().connection();
  data_gfield = new Query(cn, this);
  data_detailgfield = new Query(cn, this);
  data_sumtable = new Query(cn, this);
  client_hdtable = new ClientDataset(cn, this);
  client_dttable = new ClientDataset(cn, this);
  client_detailtable = new ClientDataset(cn, this);
  dshd = new DataSource(client_hdtable, this);
  buildControls();
  watchChanges(client_hdtable);
  watchChanges(client_dttable);
  watchChanges(client_detailtable);
}

Ttype08::~Ttype08() = default;

void Ttype08::buildControls() {
  BT_find->setText(QStringLiteral("清单"));
  BT_adddoc = addToolAction(QStringLiteral("新单"), "BT_adddoc");
  BT_postdata = addToolAction(QStringLiteral("确认"), "BT_postdata");
  BT_deldoc = addToolAction(QStringLiteral("删单"), "BT_deldoc");
  bt_PREDOC = addToolAction(QStringLiteral("向前"), "bt_PREDOC");
  bt_NEXTDOC = addToolAction(QStringLiteral("向后"), "bt_NEXTDOC");
  BT_return->setVisible(false);
  connect(BT_adddoc, &QAction::triggered, this, [this] { guarded([&] { BT_adddocClick(); }); });
  connect(BT_postdata, &QAction::triggered, this, [this] { guarded([&] { BT_postdataClick(); }); });
  connect(BT_deldoc, &QAction::triggered, this, [this] { guarded([&] { BT_deldocClick(); }); });
  connect(bt_PREDOC, &QAction::triggered, this, [this] { guarded([&] { bt_PREDOCClick(); }); });
  connect(bt_NEXTDOC, &QAction::triggered, this, [this] { guarded([&] { bt_NEXTDOCClick(); }); });

  addStatusRow();

  Panel3 = new HeaderPanel(HeaderMode::FourColumns, body());
  Panel3->setObjectName(QStringLiteral("Panel3"));
  bodyLayout->addWidget(Panel3);
  Panel3->HDpop = [this](const QString& f) { guarded([&] { HDpop(f); }); };
  Panel3->HDKeyDown = [this](const QString& f) { guarded([&] { HDKeyDown(f); }); };
  Panel3->HDKeyPress = [this](const QString&, QKeyEvent*) { return !editable; };

  dbg1 = addEditGrid(client_dttable);
  gridheadflag = 1;
  dbg1->keyDown = [this](QKeyEvent* event) { return gridKeyDown(event, 1); };
  dbg2 = new DataGrid(body());
  dbg2->setObjectName(QStringLiteral("dbg2"));
  dbg2->setDataSet(client_detailtable);
  dbg2->keyDown = [this](QKeyEvent* event) { return gridKeyDown(event, 2); };
  bodyLayout->addWidget(dbg2, 1);
  for (DataGrid* grid : {dbg1, dbg2}) {
    const int level = grid == dbg1 ? 1 : 2;
    connect(grid, &DataGrid::editButtonClicked, this, [this, grid, level](int column) {
      guarded([&] {
        if (const GridColumn* c = grid->column(column)) lookUp(c->fieldName(), level, true);
      });
    });
    connect(grid, &DataGrid::operationFailed, this, [this](const QString& text) { port().error(text); });
  }
  // 增加 and 删除 act on the grid the user worked in last.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now == nullptr) return;
    if (dbg2->isAncestorOf(now)) activeGrid_ = 2;
    else if (dbg1->isAncestorOf(now)) activeGrid_ = 1;
  });

  connect(client_hdtable, &RecordSet::afterInsert, this, [this] { guarded([&] { client_hdtableAfterInsert(); }); });
  connect(client_dttable, &RecordSet::afterInsert, this, [this] { guarded([&] { client_dttableAfterInsert(); }); });
  connect(client_detailtable, &RecordSet::afterInsert, this,
          [this] { guarded([&] { client_detailtableAfterInsert(); }); });
  for (auto signal : {&RecordSet::afterScroll, &RecordSet::afterOpen, &RecordSet::afterDelete, &RecordSet::dataReset})
    connect(client_dttable, signal, this, [this] { guarded([&] { dtTableAfterScroll(); }); });
  connect(client_dttable, &RecordSet::fieldChanged, this, [this](const QString& fieldid) {
    if (dtCalc_.contains(fieldid.toLower())) guarded([&] { client_DTChange(fieldid); });
  });
  connect(client_detailtable, &RecordSet::fieldChanged, this, [this](const QString& fieldid) {
    if (subCalc_.contains(fieldid.toLower())) guarded([&] { client_detailChange(fieldid); });
  });
}

PrintRequest Ttype08::printRequest() {
  PrintRequest request = TemplateFrame::printRequest();
  request.header = client_hdtable;
  request.detail = client_dttable;
  request.documentForm = true;
  return request;
}

void Ttype08::Init() {
  loaded = false;
  placeAtOpeningSize();
  openGform();
  form = DocumentForm::load(engine().connection(), formid);
  form.doctype = 8;
  applyFormFlags();
  BT_adddoc->setVisible(false);
  BT_postdata->setVisible(true);
  BT_deldoc->setVisible(true);
  if (!buttons().editable) {
    BT_postdata->setVisible(false);
    BT_deldoc->setVisible(false);
  }
  doclist = request.doclist;

  data_gfield->close();
  data_gfield->setSql(fieldQuery(formid));
  data_gfield->open();
  data_sumtable->close();
  data_sumtable->setSql(QStringLiteral("select * from _sysmasterdetail where formid=") + QString::number(formid));
  data_sumtable->open();
  if (!data_sumtable->isEmpty()) {
    auto list = [this](const char* name) { return StrSplit(data_sumtable->fieldByName(QLatin1String(name)).asString()); };
    detailSumFields = list("DetailSumFields");
    masterSumFields = list("MasterSumFields");
    subDetailSumFields = list("SUBDetailSumFields");
    subMasterSumFields = list("SUBMasterSumFields");
  }
  data_detailgfield->close();
  data_detailgfield->setSql(fieldQuery(form.detailFormid));
  data_detailgfield->open();

  buildLinkMenu(FormIdLiteral::Bare);
  buildPrintMenu();

  client_hdtable->setUpdateTable(form.hdtable);
  client_hdtable->setKeyFields(QStringLiteral("doccode"));
  client_dttable->setUpdateTable(form.dttable);
  client_dttable->setKeyFields(QStringLiteral("rowid"));
  client_detailtable->setUpdateTable(form.subdetailTable);
  client_detailtable->setKeyFields(QStringLiteral("detailrowid"));
  loadDocument(request.doccode.isEmpty() ? QStringLiteral("新单") : request.doccode);

  GridFormatTarget target;
  target.grid = dbg1;
  target.formid = formid;
  target.formtype = formtype;
  target.headflag = 1;
  target.gfield = data_gfield;
  target.colors = services().colors;
  const bool formatapplied = initgrid(engine(), target);
  if (!formatapplied) buildColumns();
  SysdictPickLists pickLists(engine().scratch());
  addSpecColumns(*dbg2, quorin::buildColumns(*data_detailgfield, 0, services().colors, pickLists));
  Panel3->setColors(services().colors);
  Panel3->build(*data_gfield, dshd, pickLists);
  watchFieldChanges();
  Panel3->hookCompletedChange(*client_hdtable, QStringList(hdCalc_.begin(), hdCalc_.end()),
                              [this](const QString& fieldid) { guarded([&] { client_HDChange(fieldid); }); });
  showdocstatus();
  showStatusLine();
  loaded = true;
  if (!client_dttable->isEmpty()) client_dttable->first();
  dtTableAfterScroll();
  finishInit();
}

void Ttype08::buildColumns() {
  SysdictPickLists pickLists(engine().scratch());
  addSpecColumns(*dbg1, quorin::buildColumns(*data_gfield, 1, services().colors, pickLists));
}

void Ttype08::watchFieldChanges() {
  hdCalc_.clear();
  dtCalc_.clear();
  subCalc_.clear();
  auto scan = [](RecordSet& gfield, int headflag, QSet<QString>& out) {
    GfieldRows rows(gfield);
    const int fieldCol = rows.column(QStringLiteral("fieldid"));
    const int calcCol = rows.column(QStringLiteral("calcuField"));
    const int headCol = rows.column(QStringLiteral("headflag"));
    for (int row = 0; row < rows.count(); ++row)
      if (rows.flag(row, calcCol) && rows.integer(row, headCol) == headflag) out.insert(rows.text(row, fieldCol).toLower());
  };
  scan(*data_gfield, 0, hdCalc_);
  scan(*data_gfield, 1, dtCalc_);
  scan(*data_detailgfield, 0, subCalc_);
  for (const QString& f : detailSumFields) dtCalc_.insert(f.toLower());
  for (const QString& f : subDetailSumFields) subCalc_.insert(f.toLower());
}

void Ttype08::applyGridOperations(bool entry) {
  const GridOperations ops = entry ? gridOperationsFor(BT_ADD->isVisible(), BT_Del->isVisible(), BT_save->isVisible(), editable)
                                   : GridOperations();
  dbg1->setAllowedOperations(ops);
  dbg2->setAllowedOperations(ops);
}

void Ttype08::showdocstatus() {
  if (client_hdtable->isEmpty()) return;
  const int status = int(client_hdtable->fieldByName(QStringLiteral("docstatus")).asInteger());
  const bool isNew = doccode == QStringLiteral("新单");
  const QString label = isNew ? QStringLiteral("未确认") : docStatusLabel(status, form.predocstatus, form.postdocstatus);
  if (label.isEmpty()) return;
  statusLable->setText(label);
  const bool entry = label == QStringLiteral("未确认");
  editable = entry && buttons().editable;
  BT_ADD->setVisible(entry && canadd);
  BT_Del->setVisible(entry && candelete);
  BT_save->setVisible(entry && cansave);
  BT_cancel->setVisible(entry && cancancel);
  BT_postdata->setVisible(entry && buttons().editable);
  BT_deldoc->setVisible(entry && buttons().editable);
  dshd->setAutoEdit(editable);
  applyGridOperations(editable);
}

void Ttype08::FormClose() {
  client_hdtable->close();
  client_dttable->close();
  client_detailtable->close();
}

}  // namespace quorin
