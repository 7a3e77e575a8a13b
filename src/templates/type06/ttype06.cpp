/*
 * A read-only list of one table, narrowed by a date range. The constructor creates the field-row
 * query and the list dataset, then lays out the date panel, the grid and the query panel. Init
 * reads the form's field rows, hides every editing action and builds the opening restriction. It
 * then finds the date column from a zero-row probe, sets the default dates and reads the list
 * once. Every later read goes through readList, which assembles the statement in currentStatement
 * from listsql, the date range, and either the restriction or the last query's conditions.
 */
#include "templates/type06/ttype06.h"

#include "engine/button_click.h"
#include "engine/detail_link.h"
#include "engine/engine_context.h"
#include "engine/link_conditions.h"
#include "engine/link_follower.h"
#include "engine/shell_port.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"
#include "templates/common/grid_builder.h"
#include "templates/common/query_panel.h"
#include "templates/type06/date_range.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quorin {

Ttype06::Ttype06(const FrameServices& services, QWidget* parent)
    : TemplateFrame(services, parent), freeText_(this) {
  setObjectName(QStringLiteral("Ttype06"));
  setWindowTitle(QStringLiteral("6类型日期筛选查询单表"));
  data_gfield = new Query(engine().connection(), this);
  hdtable1 = new ClientDataset(engine().connection(), this);
  buildControls();
}

Ttype06::~Ttype06() = default;

void Ttype06::buildControls() {
  Panel3 = new QWidget(body());
  Panel3->setObjectName(QStringLiteral("Panel3"));
  auto* row = new QHBoxLayout(Panel3);
  row->setContentsMargins(10, 6, 10, 6);
  row->addWidget(new QLabel(QStringLiteral("查询日期 ： 从"), Panel3));
  datebegin = new QDateEdit(Panel3);
  datebegin->setObjectName(QStringLiteral("datebegin"));
  dateend = new QDateEdit(Panel3);
  dateend->setObjectName(QStringLiteral("dateend"));
  // Both editors get a calendar popup and the ISO-like display that the range condition also uses.
  for (QDateEdit* d : {datebegin, dateend}) {
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  }
  row->addWidget(datebegin);
  row->addWidget(new QLabel(QStringLiteral("到"), Panel3));
  row->addWidget(dateend);
  row->addStretch(1);
  bodyLayout->addWidget(Panel3);

  dbg1 = new DataGrid(body());
  dbg1->setObjectName(QStringLiteral("dbg1"));
  dbg1->setDataSet(hdtable1);
  dbg1->setReadOnly(true);
  bodyLayout->addWidget(dbg1, 1);
  setMainGrid(dbg1);

  Panelquery = new QueryPanel(engine());
  Panelquery->setObjectName(QStringLiteral("Panelquery"));
  Panelquery->attach(this, dbg1);
  // The clause and flag are set before readList because currentStatement reads them. If the read
  // throws, the previous values come back, so later date changes keep using the last working
  // statement, and the error is rethrown to the panel.
  Panelquery->setRunHandler([this](const QString& clause) {
    const QString before = clause_;
    const bool wasQueried = queried_;
    clause_ = clause;
    queried_ = true;
    try {
      readList();
    } catch (...) {
      clause_ = before;
      queried_ = wasQueried;
      throw;
    }
  });

  connect(dbg1, &DataGrid::editButtonClicked, this, [this](int column) {
    guarded([&] { dbg1EditButtonClick(column); });
  });
  connect(dbg1, &DataGrid::operationFailed, this, [this](const QString& text) { port().error(text); });
  // The position label is refreshed both when the current row moves and when the list is reopened.
  for (auto signal : {&RecordSet::afterScroll, &RecordSet::afterOpen})
    connect(hdtable1, signal, this, [this] { hdtable1AfterScroll(); });
  // A change of either date rereads the list. datesChanged drops the change when there is no date
  // column or before loaded.
  for (QDateEdit* d : {datebegin, dateend})
    connect(d, &QDateEdit::dateChanged, this, [this] { guarded([&] { datesChanged(); }); });
}

bool Ttype06::Init() {
  placeAtOpeningSize();
  colors = services().colors;
  openGform();
  data_gfield->close();
  // Only fields with headflag=0 of this form are read. fieldname2 falls back to fieldid when there
  // is no caption. gridlength2 is 100 when no length is set, otherwise five times it, so a
  // gridlength of 30 gives 150.
  data_gfield->setSql(QStringLiteral(
                          "select *,case when isnull(fieldname,'')='' then fieldid else fieldname end as "
                          "fieldname2, case when isnull(gridlength,0)=0 then 100 else gridlength*5 end as "
                          "gridlength2 from gfield where headflag=0 and formid=") +
                      QString::number(formid) + QStringLiteral(" order by statisid "));
  data_gfield->open();
  applyCaption();
  // A list for looking at: nothing to add, delete or save.
  applyFormFlags();
  // The actions are hidden and the can-flags and grid are set read-only as well, so the list
  // cannot be edited by any path.
  for (QAction* b : {BT_ADD, BT_Del, BT_save, BT_cancel}) b->setVisible(false);
  editable = false;
  canadd = candelete = cansave = cancancel = false;
  dbg1->setReadOnly(true);
  splitLookupRequest();

  // Links only through their short-cut keys: the button carries no drop-down.
  buildLinkMenu(FormIdLiteral::Bare);
  // Removing the menu leaves the link menu's shortcut keys as the only way in.
  BT_link->setMenu(nullptr);
  buildPrintMenu();

  const QString hdtable = gformText("hdtable");
  listsql = QStringLiteral("select * from ") + hdtable + QStringLiteral(" where 1=1 ");
  // The restriction joins the premise, link and typed-prefix conditions in that order. The extra
  // filter text is appended only when present.
  restriction = linkConditions(premissfields, premissvalues) + linkConditions(request.linkFields, request.linkValues) +
                typedPrefixCondition(typedtext, callerfield, seeklist, fklist);
  if (!efiltertext.isEmpty()) restriction += QStringLiteral(" and ") + efiltertext;

  // The date column is known once the table's columns are: read them without rows.
  {
    Query columns(engine().connection());
    // Adding "1=2" returns no rows but still yields the column names that dateRangeColumn needs.
    columns.setSql(listsql + QStringLiteral(" and 1=2"));
    columns.open();
    datecolumn = dateRangeColumn(columns.fieldNames(), *data_gfield);
  }
  {
    const QDate today = engine().now().date();
    // The blockers stop dateChanged while the defaults are set, so the list is read only once,
    // below. Opened on the 17th, the range is the 1st through the 17th of that month.
    const QSignalBlocker b1(datebegin), b2(dateend);
    datebegin->setDate(QDate(today.year(), today.month(), 1));
    dateend->setDate(today);
  }
  // hdtable1AfterScroll leaves the label alone on an empty list, so "0/0" stays until there is a
  // row.
  Label1->setText(QStringLiteral("0/0"));
  readList();
  // The index is set after the first read. readList carries it over to every reread.
  hdtable1->setIndexFieldNames(gformText("index1"));

  Panelquery->setForm(formid, formtype, 0);
  Panelquery->openSavedQueries();

  SysdictPickLists pickLists(engine().scratch());
  addSpecColumns(*dbg1, buildColumns(*data_gfield, 0, colors, pickLists));
  gridvisible(*dbg1, nullptr, formid);  // hides nothing while the hidden-field list has no source

  finishInit();
  // Writes the position label for the row the first read left current.
  hdtable1AfterScroll();
  return true;
}

QString Ttype06::currentStatement() const {
  // The date range always applies. A query run replaces only the restriction, so query conditions
  // are still limited to the chosen dates.
  return listsql + dateRangeCondition(datecolumn, datebegin->date(), dateend->date()) +
         (queried_ ? clause_ : restriction);
}

void Ttype06::readList() {
  const QString statement = currentStatement();
  // A statement the database refuses leaves the list as it was.
  engine().connection().prepare(statement);
  // The index order is saved before the reopen and set again only when it is not empty.
  const QString index = hdtable1->indexFieldNames();
  hdtable1->close();
  hdtable1->setSql(statement);
  hdtable1->open();
  if (!index.isEmpty()) hdtable1->setIndexFieldNames(index);
  hdtable1->first();
}

void Ttype06::datesChanged() {
  // Without a date column the dates are not part of the statement, so a reread would return the
  // same rows.
  if (!loaded || datecolumn.isEmpty()) return;
  readList();
}

void Ttype06::hdtable1AfterScroll() {
  // An empty or closed list keeps whatever the label showed before.
  if (!loaded || !hdtable1->active() || hdtable1->isEmpty()) return;
  Label1->setText(QString::number(hdtable1->recNo()) + QStringLiteral(" / ") +
                  QString::number(hdtable1->recordCount()));
}

void Ttype06::BT_findClick() { Panelquery->BT_findClick(); }

void Ttype06::BT_printClick() {
  // Printing here only shows the shell's diagnostics, and does nothing when no shell is set.
  if (services().shell != nullptr) services().shell->showDiagnostics();
}

void Ttype06::dbg1EditButtonClick(int column) {
  const GridColumn* c = dbg1->column(column);
  if (c == nullptr) return;
  CallerDatasets caller;
  caller.master = hdtable1;
  caller.structure = 1;
  caller.level = 1;
  // The list is handed over as the master, with the look-up flagged as not editable and as coming
  // from the button, the same argument order Ttype10 uses.
  ButtonClick(engine(), caller, formid, c->fieldName(), *data_gfield, false, true, dbg1, &freeText_);
}

void Ttype06::linkClick(RecordSet& linkRows) {
  LinkOrigin origin;
  origin.formid = formid;
  // The link starts from a non-editable origin in which the list serves both as the header and as
  // its data.
  origin.editable = false;
  origin.header = hdtable1;
  origin.headerData = hdtable1;
  origin.grid = dbg1;
  origin.returnSource = 1;
  guarded([&] { quorin::linkClick(engine(), linkRows, origin); });
}

void Ttype06::FormClose() {
  // Closes the list and both of the query panel's datasets.
  hdtable1->close();
  Panelquery->client_queryInit->close();
  Panelquery->client_querytable->close();
}

}  // namespace quorin
