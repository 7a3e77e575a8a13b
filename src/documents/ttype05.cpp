// Ttype05: building the document window (Init, controls, status display).
#include "documents/ttype05.h"

#include "engine/column_spec.h"
#include "engine/engine_context.h"
#include "engine/field_rules.h"
#include "engine/gfield_rows.h"
#include "engine/shell_port.h"
#include "engine/sql_quote.h"
#include "engine/str_split.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/data_source.h"
#include "templates/common/frame_rules.h"
#include "templates/common/grid_builder.h"
#include "templates/common/grid_formats.h"
#include "templates/common/header_panel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolBar>

namespace quorin {

Ttype05::Ttype05(const FrameServices& services, QWidget* parent)
    : DocumentFrame(services, parent), freeText_(this) {
  setObjectName(QStringLiteral("Ttype05"));
  Connection& cn = engine().connection();
  data_gfield = new Query(cn, this);
  data_check = new Query(cn, this);
  data_sumtable = new Query(cn, this);
  client_hdtable = new ClientDataset(cn, this);
  client_dttable = new ClientDataset(cn, this);
  dshd = new DataSource(client_hdtable, this);
  buildControls();
  watchChanges(client_hdtable);
  watchChanges(client_dttable);
}

Ttype05::~Ttype05() = default;

void Ttype05::buildControls() {
  BT_find->setText(QStringLiteral("清单"));
  BT_adddoc = addToolAction(QStringLiteral("新单"), "BT_adddoc");
  BT_postdata = addToolAction(QStringLiteral("确认"), "BT_postdata");
  BT_deldoc = addToolAction(QStringLiteral("删单"), "BT_deldoc");
  bt_PREDOC = addToolAction(QStringLiteral("向前"), "bt_PREDOC");
  bt_PREDOC->setToolTip(QStringLiteral("上一张"));
  bt_NEXTDOC = addToolAction(QStringLiteral("向后"), "bt_NEXTDOC");
  bt_NEXTDOC->setToolTip(QStringLiteral("下一张"));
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
  dbg1->keyDown = [this](QKeyEvent* event) { return dbg1KeyDown(event); };
  connect(dbg1, &DataGrid::editButtonClicked, this, [this](int column) {
    guarded([&] {
      if (const GridColumn* c = dbg1->column(column)) lookUp(c->fieldName(), 1, true);
    });
  });
  connect(dbg1, &DataGrid::operationFailed, this, [this](const QString& text) { port().error(text); });
  onWritableColumnEdited(*dbg1, this, [this](const QString& fieldid) {
    guarded([&] {
      if (editable && !client_dttable->isEmpty())
        emptyrefdata(client_hdtable, client_dttable, nullptr, 2, *data_gfield, fieldid, 1);
    });
  });

  connect(client_hdtable, &RecordSet::afterInsert, this, [this] { guarded([&] { client_hdtableAfterInsert(); }); });
  connect(client_dttable, &RecordSet::afterInsert, this, [this] { guarded([&] { client_dttableAfterInsert(); }); });
  for (auto signal : {&RecordSet::afterScroll, &RecordSet::afterOpen, &RecordSet::afterDelete, &RecordSet::dataReset})
    connect(client_dttable, signal, this, [this] { dtTableAfterScroll(); });
  connect(client_dttable, &RecordSet::fieldChanged, this, [this](const QString& fieldid) {
    if (dtCalc_.contains(fieldid.toLower())) guarded([&] { client_DTChange(fieldid); });
  });
}

PrintRequest Ttype05::printRequest() {
  PrintRequest request = TemplateFrame::printRequest();
  request.header = client_hdtable;
  request.detail = client_dttable;
  request.documentForm = true;
  return request;
}

void Ttype05::Init() {
  loaded = false;
  placeAtOpeningSize();
  Query& gform = openGform();
  data_gfield->close();
  data_gfield->setSql(QStringLiteral("select *  from gfield where  formid=") + QString::number(formid) +
                      QStringLiteral(" order by statisid "));
  data_gfield->open();
  form = DocumentForm::load(engine().connection(), formid);
  form.doctype = 5;
  (void)gform;
  applyFormFlags();
  BT_adddoc->setVisible(true);
  BT_postdata->setVisible(true);
  BT_deldoc->setVisible(true);
  if (!buttons().editable) {
    BT_postdata->setVisible(false);
    BT_deldoc->setVisible(false);
    BT_adddoc->setVisible(false);
  }
  doclist = request.doclist;

  data_check->close();
  data_check->setSql(QStringLiteral("select * from _sysdata_range_check where actived=1 and formid=") +
                     sqlText(QString::number(formid)));
  data_check->open();
  data_sumtable->close();
  data_sumtable->setSql(QStringLiteral("select * from _sysmasterdetail where formid=") + QString::number(formid));
  data_sumtable->open();
  if (!data_sumtable->isEmpty()) {
    detailSumFields = StrSplit(data_sumtable->fieldByName(QStringLiteral("DetailSumFields")).asString());
    masterSumFields = StrSplit(data_sumtable->fieldByName(QStringLiteral("MasterSumFields")).asString());
  }

  buildLinkMenu();
  buildPrintMenu();

  const QString code = request.doccode.isEmpty() ? QStringLiteral("新单") : request.doccode;
  client_hdtable->setUpdateTable(form.hdtable);
  client_hdtable->setKeyFields(QStringLiteral("doccode"));
  if (!form.dttable.isEmpty()) {
    client_dttable->setUpdateTable(form.dttable);
    client_dttable->setKeyFields(QStringLiteral("rowid"));
  }
  loadDocument(code);

  GridFormatTarget target;
  target.grid = dbg1;
  target.formid = formid;
  target.formtype = formtype;
  target.headflag = 1;
  target.gfield = data_gfield;
  target.colors = services().colors;
  formatapplied = initgrid(engine(), target);
  buildColumns();
  SysdictPickLists pickLists(engine().scratch());
  Panel3->setColors(services().colors);
  Panel3->build(*data_gfield, dshd, pickLists);
  watchFieldChanges();
  // Header formulas run once a value is complete, not on every key.
  Panel3->hookCompletedChange(*client_hdtable, QStringList(hdCalc_.begin(), hdCalc_.end()),
                              [this](const QString& fieldid) { guarded([&] { client_HDChange(fieldid); }); });
  showdocstatus();
  showStatusLine();
  loaded = true;
  if (!client_dttable->isEmpty()) client_dttable->first();
  dtTableAfterScroll();
  finishInit();
}

void Ttype05::buildColumns() {
  if (formatapplied) return;
  SysdictPickLists pickLists(engine().scratch());
  addSpecColumns(*dbg1, quorin::buildColumns(*data_gfield, 1, services().colors, pickLists));
}

void Ttype05::watchFieldChanges() {
  hdCalc_.clear();
  dtCalc_.clear();
  GfieldRows rows(*data_gfield);
  const int fieldCol = rows.column(QStringLiteral("fieldid"));
  const int calcCol = rows.column(QStringLiteral("calcuField"));
  const int headCol = rows.column(QStringLiteral("headflag"));
  for (int row = 0; row < rows.count(); ++row) {
    const QString fieldid = rows.text(row, fieldCol).toLower();
    if (!rows.flag(row, calcCol)) continue;
    if (rows.integer(row, headCol) == 0) hdCalc_.insert(fieldid);
    else dtCalc_.insert(fieldid);
  }
  // A detail-sum field changes the header's sum even without a formula of its own.
  for (const QString& f : detailSumFields) dtCalc_.insert(f.toLower());
  hasDocitem_ = client_dttable->fieldIndex(QStringLiteral("docitem")) >= 0;
}

void Ttype05::applyGridOperations(bool entry) {
  if (!entry) {
    dbg1->setAllowedOperations(GridOperations());
    return;
  }
  dbg1->setAllowedOperations(gridOperationsFor(BT_ADD->isVisible(), BT_Del->isVisible(), BT_save->isVisible(), editable));
}

void Ttype05::showdocstatus() {
  if (client_hdtable->isEmpty()) return;
  const int status = int(client_hdtable->fieldByName(QStringLiteral("docstatus")).asInteger());
  const bool isNew = doccode == QStringLiteral("新单");
  // A new row has no status yet: it is in entry.
  const QString label = isNew ? QStringLiteral("未确认") : docStatusLabel(status, form.predocstatus, form.postdocstatus);
  if (label.isEmpty()) return;  // between the thresholds: nothing changes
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

void Ttype05::dtTableAfterScroll() {
  if (!loaded) return;
  if (client_dttable->isEmpty()) {
    Label1->clear();
    return;
  }
  Label1->setText(QString::number(client_dttable->recNo()) + QStringLiteral(" / ") +
                  QString::number(client_dttable->recordCount()));
}

void Ttype05::FormClose() {
  client_hdtable->close();
  client_dttable->close();
}

}  // namespace quorin
