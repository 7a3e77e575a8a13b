// Ttype18: building the window (Init, controls, parameter panel, result columns).
#include "periods/ttype18.h"

#include "engine/button_click.h"
#include "engine/column_spec.h"
#include "engine/engine_context.h"
#include "engine/field_rules.h"
#include "engine/initial_values.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/db/datasets/record_set.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/data_source.h"
#include "templates/common/grid_builder.h"
#include "templates/common/grid_formats.h"
#include "templates/common/header_panel.h"
#include "templates/common/query_panel.h"

#include <QAction>
#include <QLabel>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace quorin {

// Creates the datasets before buildControls, because the grid and the dataset hooks built there
// need them.
Ttype18::Ttype18(const FrameServices& services, QWidget* parent) : TemplateFrame(services, parent) {
  setObjectName(QStringLiteral("Ttype18"));
  Connection& cn = engine().connection();
  data_gfield = new Query(cn, this);
  client_hdtable = new RecordSet(this);
  client_hdtable->setObjectName(QStringLiteral("client_hdtable"));
  dshd = new DataSource(this);
  dtTable = new ClientDataset(cn, this);
  dtTable->setObjectName(QStringLiteral("dtTable"));
  buildControls();
}

Ttype18::~Ttype18() = default;

void Ttype18::buildControls() {
  Panel3 = new HeaderPanel(HeaderMode::FourColumns, body());
  Panel3->setObjectName(QStringLiteral("Panel3"));
  bodyLayout->addWidget(Panel3);
  // Both callbacks go through guarded, so a DbError from a look-up becomes an error box instead of
  // escaping the signal.
  Panel3->HDpop = [this](const QString& fieldid) { guarded([&] { HDpop(fieldid); }); };
  Panel3->HDKeyDown = [this](const QString& fieldid) { guarded([&] { HDKeyDown(fieldid); }); };

  dbg1 = new DataGrid(body());
  dbg1->setObjectName(QStringLiteral("dbg1"));
  dbg1->setDataSet(dtTable);
  bodyLayout->addWidget(dbg1, 1);
  setMainGrid(dbg1);
  chart_ = addGridChart(*this, *dbg1);

  Panelquery = new QueryPanel(engine());
  Panelquery->setObjectName(QStringLiteral("Panelquery"));
  // The query panel stands in for the grid and its chart together.
  Panelquery->attach(this, chart_.area);
  Panelquery->setRunHandler([this](const QString& clause) {
    // The conditions' table is not remembered: the next 打开 leaves it (the window's close
    // drops it).
    if (formid == 8009) run(clause, false);
  });

  BT_open = new QAction(QStringLiteral("打开"), this);
  BT_open->setObjectName(QStringLiteral("BT_open"));
  // 打开 goes just before 查询 on the toolbar.
  ToolBar1->insertAction(BT_find, BT_open);
  connect(BT_open, &QAction::triggered, this, [this] { BT_openClick(); });

  connect(dbg1->tableView(), &QAbstractItemView::doubleClicked, this, [this] { dbg1DblClick(); });
  connect(dbg1, &DataGrid::editButtonClicked, this, [this](int column) { guarded([&] { dbg1EditButtonClick(column); }); });
  // The record label is refreshed after scrolling, after opening and after posting.
  for (auto signal : {&RecordSet::afterScroll, &RecordSet::afterOpen, &RecordSet::afterPost})
    connect(dtTable, signal, this, [this] { dtTableAfterScroll(); });
  HeaderPanel::hookChange(*client_hdtable, {}, this, [this](const QString& fieldid) { client_HDChange(fieldid); });
}

bool Ttype18::Init() {
  placeAtOpeningSize();
  // The caller's datasets and grid are kept as QPointers, so they become null if the caller
  // destroys them while this window is open.
  caller_ = callerdataset;
  callerGfield_ = callergfield;
  callerGrid_ = static_cast<DataGrid*>(callergrid);

  // The gfield rows of this form, ordered by statisid, drive both the parameter panel and the
  // result columns. They must be open before buildParameters and buildColumns.
  openGform();
  data_gfield->close();
  data_gfield->setSql(QStringLiteral("select *  from gfield where  formid=") + QString::number(formid) +
                      QStringLiteral(" order by statisid "));
  data_gfield->open();
  applyCaption();
  applyFormFlags();
  splitLookupRequest();
  // The results are read, not kept: nothing to add, delete or save.
  BT_ADD->setVisible(false);
  BT_Del->setVisible(false);
  BT_save->setVisible(false);
  BT_cancel->setVisible(false);
  BT_find->setVisible(formid == 8009);
  dbg1->setAllowedOperations(GridOperation::Update);  // existing rows may be edited, none added
  buildLinkMenu();
  buildPrintMenu();
  Panelquery->setForm(formid, formtype, 1);
  Panelquery->openSavedQueries();
  buildParameters();
  buildColumns();

  // Values handed over by a link or look-up, then the computation at once.
  const bool handedOver = request.openedByLink || request.returnMode;
  // linkFields pairs with linkValues by position. A field the parameter row does not have is
  // skipped, and each value is posted on its own.
  for (int k = 0; k < request.linkFields.size(); ++k) {
    Field f = client_hdtable->findField(request.linkFields[k].trimmed());
    if (!f) continue;
    client_hdtable->edit();
    f.setValue(request.linkValues.value(k));
    client_hdtable->post();
  }
  // In a look-up, not a link, a single result row is returned to the caller at once and the window
  // closes. Returning false tells the opener not to show it.
  if (handedOver) {
    BT_openClick();
    if (dtTable->recordCount() == 1 && BT_return->isVisible() && !request.openedByLink && caller_) {
      returnPicked();
      close();
      return false;
    }
  }
  dtTableAfterScroll();
  finishInit();
  return true;
}

// The parameter row is a single in-memory record. It is appended, given its Day and User initial
// values, and then posted.
void Ttype18::buildParameters() {
  Panel3->setColors(services().colors);
  SysdictPickLists pickLists(engine().scratch());
  Panel3->build(*data_gfield, dshd, pickLists);
  Panel3->defineHeaderRecord(*client_hdtable);
  client_hdtable->createDataSet();
  client_hdtable->append();
  const InitialValueRules rules{InitialValueRules::Day | InitialValueRules::User, {}, {}};
  applyInitialValues(*client_hdtable, *data_gfield, 0, rules, engine());
  client_hdtable->post();
  dshd->setDataSet(client_hdtable);
}

void Ttype18::buildColumns() {
  // If a saved grid format applies, it is used. Otherwise the columns are built from the gfield
  // rows.
  formatapplied = initgrid(engine(), gridFormatTarget(dbg1, 1, data_gfield, services().colors));
  if (!formatapplied) {
    SysdictPickLists pickLists(engine().scratch());
    addSpecColumns(*dbg1, quorin::buildColumns(*data_gfield, 1, services().colors, pickLists));
  }
  gridheadflag = 1;
}

// Keys are the lower-cased field names, and values are their text. For example, a field PeriodId
// gives the key "periodid". The const_cast is needed because findField is not const.
FunctionParams Ttype18::parameters() const {
  FunctionParams p;
  for (const QString& name : client_hdtable->fieldNames()) {
    Field f = const_cast<RecordSet*>(client_hdtable)->findField(name);
    p.insert(name.toLower(), f.asString());
  }
  return p;
}

void Ttype18::lookUp(const QString& fieldid, bool fromButton) {
  CallerDatasets caller;
  caller.master = client_hdtable;
  caller.structure = 1;
  caller.level = 0;
  // A look-up from the parameter panel passes only the header row, as structure 1, level 0.
  ButtonClick(engine(), caller, formid, fieldid, *data_gfield, true, fromButton, nullptr, nullptr);
}

void Ttype18::dbg1EditButtonClick(int column) {
  const GridColumn* c = dbg1->column(column);
  // A column index the grid does not know does nothing.
  if (c == nullptr) return;
  CallerDatasets caller;
  caller.master = client_hdtable;
  caller.detail = dtTable;
  caller.structure = 2;
  caller.level = 1;
  ButtonClick(engine(), caller, formid, c->fieldName(), *data_gfield, editable, true, dbg1, nullptr);
}

void Ttype18::HDpop(const QString& fieldid) {
  // Dependent parameter values are cleared before the look-up.
  emptyrefdata(client_hdtable, nullptr, nullptr, 1, *data_gfield, fieldid, 0);
  lookUp(fieldid, true);
}

void Ttype18::HDKeyDown(const QString& fieldid) {
  // The typed value is posted first, so the look-up sees it.
  if (client_hdtable->isEditing()) client_hdtable->post();
  lookUp(fieldid, false);
}

void Ttype18::client_HDChange(const QString& fieldid) {
  // Changes clear dependent values only once loaded is set. emptyrefdata is the same call HDpop
  // makes before a look-up.
  if (!loaded) return;
  emptyrefdata(client_hdtable, nullptr, nullptr, 1, *data_gfield, fieldid, 0);
}

void Ttype18::dtTableAfterScroll() {
  // Shows the position and the count, for example "3 / 20".
  Label1->setText(QString::number(dtTable->recNo()) + QStringLiteral(" / ") +
                  QString::number(dtTable->recordCount()));
}

}  // namespace quorin
