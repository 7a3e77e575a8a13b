// Ttype38: building the window (Init, controls, the parameter panel, the statistics list).
#include "reports/ttype38.h"

#include "engine/button_click.h"
#include "engine/engine_context.h"
#include "engine/field_rules.h"
#include "engine/gfield_rows.h"
#include "engine/initial_values.h"
#include "platform/db/datasets/query.h"
#include "platform/db/datasets/record_set.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/data_source.h"
#include "templates/common/header_panel.h"
#include "templates/common/query_panel.h"

#include <QAction>
#include <QLabel>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace quorin {

namespace {
// Positions per panel row for extra parameter controls. After column 4, placement moves to column
// 1 of the next row.
constexpr int kPanelColumns = 4;
const QColor kCaptionColor(0, 128, 128);  // teal
}  // namespace

// Only creates data sets and controls. Nothing is queried until Init, which needs formid.
Ttype38::Ttype38(const FrameServices& services, QWidget* parent) : TemplateFrame(services, parent) {
  setObjectName(QStringLiteral("Ttype38"));
  setWindowTitle(QStringLiteral("函数汇总报表"));
  Connection& cn = engine().connection();
  data_gfield = new Query(cn, this);
  data_statis = new Query(cn, this);
  data_statis->setObjectName(QStringLiteral("data_statis"));
  data_statisdetail = new Query(cn, this);
  client_hdtable = new RecordSet(this);
  client_hdtable->setObjectName(QStringLiteral("client_hdtable"));
  dshd = new DataSource(this);
  dtTable = new Query(cn, this);
  dtTable->setObjectName(QStringLiteral("dtTable"));
  buildControls();
}

Ttype38::~Ttype38() = default;

void Ttype38::buildControls() {
  Panel3 = new HeaderPanel(HeaderMode::FourColumns, body());
  Panel3->setObjectName(QStringLiteral("Panel3"));
  bodyLayout->addWidget(Panel3);
  // Both panel callbacks run through guarded, so a DbError from a lookup is shown as an error
  // instead of propagating out of the panel.
  Panel3->HDpop = [this](const QString& fieldid) { guarded([&] { HDpop(fieldid); }); };
  Panel3->HDKeyDown = [this](const QString& fieldid) { guarded([&] { HDKeyDown(fieldid); }); };

  Panelstatis = new QSplitter(Qt::Horizontal, body());
  Panelstatis->setObjectName(QStringLiteral("Panelstatis"));
  Panelstatis->setChildrenCollapsible(false);
  dbgstatis = new DataGrid(Panelstatis);
  dbgstatis->setObjectName(QStringLiteral("dbgstatis"));
  dbgstatis->setReadOnly(true);
  dbgstatis->setDataSet(data_statis);
  Panelquery = new QueryPanel(engine(), Panelstatis);
  Panelstatis->addWidget(dbgstatis);
  Panelstatis->addWidget(Panelquery);
  // Stretch factors 0 and 1 keep the statistics list at its width as the window grows; the query
  // panel takes the extra space.
  Panelstatis->setStretchFactor(0, 0);
  Panelstatis->setStretchFactor(1, 1);
  Panelstatis->setSizes({200, 500});
  Panelquery->show();
  bodyLayout->addWidget(Panelstatis, 1);

  // The result grid starts hidden and disabled. BT_openClick enables it, and showStatisticsPanel
  // swaps it with the splitter.
  dbg1 = new DataGrid(body());
  dbg1->setObjectName(QStringLiteral("dbg1"));
  dbg1->setDataSet(dtTable);
  dbg1->setReadOnly(true);
  dbg1->setEnabled(false);
  dbg1->hide();
  bodyLayout->addWidget(dbg1, 1);
  setMainGrid(dbg1);
  chart_ = addGridChart(*this, *dbg1);
  // The chart area is hidden and shown together with dbg1 by showStatisticsPanel.
  chart_.area->hide();

  BT_open = new QAction(QStringLiteral("打开"), this);
  BT_open->setObjectName(QStringLiteral("BT_open"));
  ToolBar1->insertAction(BT_find, BT_open);
  connect(BT_open, &QAction::triggered, this, [this] { BT_openClick(); });

  // Both scrolling and reopening the result refresh the position label.
  for (auto signal : {&RecordSet::afterScroll, &RecordSet::afterOpen})
    connect(dtTable, signal, this, [this] { dtTableAfterScroll(); });
  HeaderPanel::hookChange(*client_hdtable, {}, this, [this](const QString& fieldid) { client_HDChange(fieldid); });
}

// openGform comes first because the function's name is read from the gform row. data_gfield must
// be open before buildParameters adds rows to it and builds the panel from it.
bool Ttype38::Init() {
  placeAtOpeningSize();
  openGform();
  data_gfield->close();
  data_gfield->setSql(QStringLiteral("select * from gfield where formid=") + QString::number(formid) +
                      QStringLiteral(" order by headflag,statisid "));
  data_gfield->open();
  parameters_ = readFunctionParameters(engine().connection(), gformText("hdtable"));
  applyCaption();
  applyFormFlags();
  // Results are read, not kept.
  for (QAction* b : {BT_ADD, BT_Del, BT_save, BT_cancel}) b->setVisible(false);
  BT_find->setVisible(true);
  editable = false;
  // With these flags off, the frame treats the window as read-only.
  canadd = candelete = cansave = cancancel = false;
  dbg1->setReadOnly(true);

  buildLinkMenu(FormIdLiteral::Bare);
  // The print drop-down holds only its fixed entries (打印设计, 转excle).
  Panelquery->setForm(formid, formtype, 1);
  Panelquery->openSavedQueries();
  openStatistics();
  buildParameters();
  gridheadflag = 1;
  // Same "n / total" format that dtTableAfterScroll writes.
  Label1->setText(QStringLiteral("0 / 0"));
  finishInit();
  return true;
}

// The detail rows of all of the form's statistics are read at once. BT_openClick picks the chosen
// statistic's rows by StatisID.
void Ttype38::openStatistics() {
  data_statis->close();
  data_statis->setSql(QStringLiteral("select * from _sysStatis where formid = ") + QString::number(formid) +
                      QStringLiteral(" order by StatisName "));
  data_statis->open();
  data_statisdetail->close();
  data_statisdetail->setSql(QStringLiteral("select * from _sysStatisdetail where formid = ") + QString::number(formid) +
                            QStringLiteral(" order by Sequence "));
  data_statisdetail->open();
  // The list shows every column of the rows read.
  dbgstatis->clearColumns();
  for (const QString& name : data_statis->fieldNames()) {
    GridColumn* c = dbgstatis->addColumn(name, name);
    // StatisName gets 120 pixels, matched case-insensitively; every other column gets 60.
    c->setWidth(name.compare(QLatin1String("StatisName"), Qt::CaseInsensitive) == 0 ? 120 : 60);
    c->setTitleButton(false);
  }
  if (!data_statis->isEmpty()) data_statis->first();
}

// Moves data_statis's cursor when a row with this StatisID exists.
bool Ttype38::selectStatistic(const QString& statisid) {
  return data_statis->locate(QStringLiteral("StatisID"), statisid);
}

// A parameter of the function that the form's fields do not describe still gets a control:
// an edit (a date control for date types) captioned with its name, after the described ones.
void Ttype38::addCatalogueParameterRows() {
  QStringList missing;
  QStringList dates;
  // Starts at row 1, column 0, so with no visible parameter fields the first extra control goes to
  // row 1, column 1.
  int row = 1;
  int col = 0;
  {
    // The reader lives only in this block, which ends before the appends below change data_gfield.
    GfieldRows rows(*data_gfield);
    const int rowNo = rows.column(QStringLiteral("RowNo"));
    const int colNo = rows.column(QStringLiteral("ColNo"));
    const int headflag = rows.column(QStringLiteral("headflag"));
    const int visible = rows.column(QStringLiteral("visible"));
    for (int r = 0; r < rows.count(); ++r) {
      if (rows.integer(r, headflag) != 0 || rows.integer(r, visible) != 1) continue;
      const int rr = int(rows.integer(r, rowNo)), cc = int(rows.integer(r, colNo));
      // Keeps the last visible parameter position in row-then-column order. If that is row 2,
      // column 4, the first extra parameter goes to row 3, column 1 and the next to row 3, column
      // 2.
      if (rr > row || (rr == row && cc > col)) row = rr, col = cc;
    }
    for (const FunctionParameter& p : parameters_) {
      // A parameter that already has a field row with its name keeps that row and gets no extra
      // control.
      if (rows.find(p.name, 0) >= 0) continue;
      missing << p.name;
      if (isDateParameterType(p.dataType)) dates << p.name;
    }
  }
  for (const QString& name : missing) {
    if (++col > kPanelColumns) {
      ++row;
      col = 1;
    }
    data_gfield->append();
    // Fields that data_gfield does not have are skipped, not treated as errors.
    auto set = [&](const char* field, const QVariant& value) {
      if (Field f = data_gfield->findField(QLatin1String(field))) f.setValue(value);
    };
    set("formid", formid);
    set("fieldid", name);
    set("fieldname", name);
    set("headflag", 0);
    set("visible", 1);
    set("RowNo", row);
    set("ColNo", col);
    set("ControlType", dates.contains(name) ? int(ControlKind::Date) : int(ControlKind::Edit));
    // Each extra row is posted before the next append, so the panel build sees all of them.
    data_gfield->post();
  }
}

// The extra rows must exist before Panel3->build reads data_gfield. The parameter record is then
// defined from the panel, given a single row with its initial values, and only after that attached
// to dshd, so the controls bind to a filled row.
void Ttype38::buildParameters() {
  addCatalogueParameterRows();
  Panel3->setColors(services().colors);
  SysdictPickLists pickLists(engine().scratch());
  Panel3->build(*data_gfield, dshd, pickLists);
  for (int k = 0; k < Panel3->headercount(); ++k) {
    if (QLabel* caption = Panel3->caption(k)) {
      QPalette palette = caption->palette();
      palette.setColor(QPalette::WindowText, kCaptionColor);
      caption->setPalette(palette);
    }
  }
  Panel3->defineHeaderRecord(*client_hdtable);
  client_hdtable->createDataSet();
  client_hdtable->append();
  applyInitialValues(*client_hdtable, *data_gfield, 0, InitialValueRules::listRow(), engine());
  client_hdtable->post();
  dshd->setDataSet(client_hdtable);
}

// The lookup gets the parameter row as its only dataset.
void Ttype38::lookUp(const QString& fieldid, bool fromButton) {
  CallerDatasets caller;
  caller.master = client_hdtable;
  caller.structure = 1;
  caller.level = 0;
  ButtonClick(engine(), caller, formid, fieldid, *data_gfield, true, fromButton, nullptr, nullptr);
}

// Dependent values are cleared before the lookup so that stale ones do not remain if it changes
// the field.
void Ttype38::HDpop(const QString& fieldid) {
  emptyrefdata(client_hdtable, nullptr, nullptr, 1, *data_gfield, fieldid, 0);
  lookUp(fieldid, true);
}

// Posting first lets the lookup see a value that was typed but not yet posted.
void Ttype38::HDKeyDown(const QString& fieldid) {
  if (client_hdtable->isEditing()) client_hdtable->post();
  lookUp(fieldid, false);
}

void Ttype38::client_HDChange(const QString& fieldid) {
  // Changes made before loaded is set, such as initial values, do not clear dependent fields.
  if (!loaded) return;
  emptyrefdata(client_hdtable, nullptr, nullptr, 1, *data_gfield, fieldid, 0);
}

// Shows the record number and the total, for example 3 / 120.
void Ttype38::dtTableAfterScroll() {
  Label1->setText(QString::number(dtTable->recNo()) + QStringLiteral(" / ") + QString::number(dtTable->recordCount()));
}

}  // namespace quorin
