// Ttype10: building the window (Init and its controls).
#include "templates/type10/ttype10.h"

#include "engine/detail_keys.h"
#include "engine/detail_link.h"
#include "engine/engine_context.h"
#include "engine/gfield_rows.h"
#include "engine/header_layout.h"
#include "engine/header_record.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/data_source.h"
#include "templates/common/delete_guard.h"
#include "templates/common/grid_builder.h"
#include "templates/common/grid_formats.h"
#include "templates/common/header_panel.h"
#include "templates/common/query_panel.h"

#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace quorin {

Ttype10::Ttype10(const FrameServices& services, QWidget* parent)
    : HeadDetailFrame(services, parent), freeText_(this) {
  setObjectName(QStringLiteral("Ttype10"));
  Connection& cn = engine().connection();
  data_gfield = new Query(cn, this);
  client_hdtable = new RecordSet(this);
  dshd = new DataSource(client_hdtable, this);
  client_dttable = new ClientDataset(cn, this);
  gridheadflag = 1;
  buildControls();
  watchChanges(client_dttable);
}

Ttype10::~Ttype10() = default;

void Ttype10::buildControls() {
  Panel3 = new HeaderPanel(HeaderMode::FourColumns, body());
  bodyLayout->addWidget(Panel3);

  dbg1 = addEditGrid(client_dttable);
  guardDeletesInUse(engine(), *dbg1);
  dbg1->setMultiSelect(true);

  Panelquery = new QueryPanel(engine());
  Panelquery->setObjectName(QStringLiteral("Panelquery"));
  Panelquery->attach(this, dbg1);
  // A run reads the detail for the header's values, always quoted, and the conditions.
  Panelquery->setRunHandler([this](const QString& clause) {
    const QString base = detailsql + detailLinkConditions(*client_hdtable, *data_gfield, datalinkfields,
                                                          LinkQuoting::Always);
    const bool first = !client_dttable->active();
    reopenWithClause(*client_dttable, base, clause);
    client_dttable->setIndexFieldNames(index1_);
    markKeyColumns(engine().connection(), dttable, *client_dttable);
    if (first) watchDetailFields();
    dtTableAfterScroll();
  });

  Panel3->HDpop = [this](const QString& fieldid) { guarded([&] { HDpop(fieldid); }); };
  Panel3->HDKeyDown = [this](const QString& fieldid) { guarded([&] { HDKeyDown(fieldid); }); };
  // Header values can always be typed, even on a query-only form.
  Panel3->HDKeyPress = [](const QString&, QKeyEvent*) { return false; };

  dbg1->keyDown = [this](QKeyEvent* event) { return DTKeyDown(event); };
  connect(dbg1, &DataGrid::editButtonClicked, this, [this](int column) {
    guarded([&] { dbg1EditButtonClick(column); });
  });
  connect(dbg1, &DataGrid::operationFailed, this, [this](const QString& text) { port().error(text); });
  connect(dbg1->tableView(), &QAbstractItemView::doubleClicked, this, [this] {
    guarded([&] { dbg1DblClick(); });
  });

  connect(client_dttable, &RecordSet::afterInsert, this, [this] { client_dttableAfterInsert(); });
  for (auto signal : {&RecordSet::afterScroll, &RecordSet::afterPost, &RecordSet::afterDelete,
                      &RecordSet::afterCancel, &RecordSet::afterOpen})
    connect(client_dttable, signal, this, [this] { dtTableAfterScroll(); });
  connect(client_dttable, &RecordSet::fieldChanged, this, [this](const QString& fieldid) {
    if (changeWatched_.contains(fieldid.toLower())) guarded([&] { client_DTChange(fieldid); });
  });
}

PrintRequest Ttype10::printRequest() {
  PrintRequest request = TemplateFrame::printRequest();
  request.header = client_hdtable;
  request.detail = client_dttable;
  return request;
}

bool Ttype10::Init() {
  placeAtOpeningSize();
  if (closeIfReserved()) return false;

  colors = services().colors;
  caller_ = callerdataset;
  callerGfield_ = callergfield;
  callerGrid_ = static_cast<DataGrid*>(callergrid);

  openGform();
  data_gfield->close();
  data_gfield->setSql(QStringLiteral("select *  from gfield where formid=") + QString::number(formid) +
                      QStringLiteral(" order by headflag,statisid "));
  data_gfield->open();
  index1_ = gformText("index1");
  dttable = gformText("DTtable");

  applyFormFlags();
  splitLookupRequest();
  // A link hands its target fields and values over as the header's values.
  if (premissfields.isEmpty() && !request.linkFields.isEmpty()) {
    premissfields = request.linkFields;
    premissvalues = request.linkValues;
  }
  buildPrintMenu();
  applyCaption();
  buildLinkMenu();
  Panelquery->setForm(formid, formtype, 1);
  Panelquery->openSavedQueries();

  detailsql = quorin::detailsql(dttable);
  datalinkfields = datalinkFields(*data_gfield);

  GridFormatTarget target;
  target.grid = dbg1;
  target.formid = formid;
  target.formtype = formtype;
  target.headflag = 1;
  target.gfield = data_gfield;
  target.colors = colors;
  formatapplied = initgrid(engine(), target);
  buildColumns();

  Panel3->setColors(colors);
  {
    SysdictPickLists pickLists(engine().scratch());
    Panel3->build(*data_gfield, dshd, pickLists);
  }
  openHeaderRecord(*client_hdtable, *data_gfield, engine());
  Panel3->hookCompletedChange(*client_hdtable, datalinkfields,
                              [this](const QString& fieldid) { guarded([&] { client_HDChange(fieldid); }); });

  // A look-up or link that hands values over: the header takes them and the detail is read.
  if (!request.premissvalues.isEmpty() || !request.linkFields.isEmpty()) {
    client_hdtable->edit();
    for (qsizetype i = 0; i < premissfields.size() && i < premissvalues.size(); ++i) {
      if (Field f = client_hdtable->findField(premissfields[i])) f.setValue(premissvalues[i]);
    }
    client_hdtable->post();
    openDetail(linkedDetailSql() + typedPrefixCondition(typedtext, callerfield, seeklist, fklist));
    if (autoReturnDue()) {
      returnPicked();
      close();
      return false;
    }
    client_dttable->first();
  }

  loaded = true;
  dtTableAfterScroll();
  finishInit();
  return true;
}

void Ttype10::buildColumns() {
  if (formatapplied) return;
  SysdictPickLists pickLists(engine().scratch());
  addSpecColumns(*dbg1, quorin::buildColumns(*data_gfield, 1, colors, pickLists));
}

QString Ttype10::linkedDetailSql() const {
  return detailsql + detailLinkConditions(*client_hdtable, *data_gfield, datalinkfields);
}

void Ttype10::openDetail(const QString& statement) {
  const bool first = !client_dttable->active();
  if (first) {
    client_dttable->setSql(statement);
    client_dttable->open();
  } else {
    // Unsaved edits of the old selection go without a question.
    client_dttable->connection().prepare(statement);
    client_dttable->cancelUpdates();
    client_dttable->close();
    client_dttable->setSql(statement);
    client_dttable->open();
  }
  hasRowid_ = client_dttable->fieldIndex(QStringLiteral("rowid")) >= 0;
  client_dttable->setIndexFieldNames(index1_);
  markKeyColumns(engine().connection(), dttable, *client_dttable);
  if (first) watchDetailFields();
  client_dttable->first();
}

void Ttype10::watchDetailFields() {
  changeWatched_.clear();
  sumFields_.clear();
  GfieldRows rows(*data_gfield);
  const int fieldCol = rows.column(QStringLiteral("fieldid"));
  const int calcCol = rows.column(QStringLiteral("calcuField"));
  const int sumCol = rows.column(QStringLiteral("sumfield"));
  const int headCol = rows.column(QStringLiteral("headflag"));
  for (int row = 0; row < rows.count(); ++row) {
    if (rows.integer(row, headCol) == 0) continue;
    const QString fieldid = rows.text(row, fieldCol).toLower();
    const bool sum = rows.flag(row, sumCol);
    if (sum) sumFields_.insert(fieldid);
    if ((sum || rows.flag(row, calcCol)) && client_dttable->fieldIndex(fieldid) >= 0)
      changeWatched_.insert(fieldid);
  }
}

bool Ttype10::autoReturnDue() const {
  return client_dttable->recordCount() == 1 && BT_return->isVisible() && !frombutton && caller_;
}

void Ttype10::FormClose() {
  client_dttable->close();
  client_hdtable->close();
  Panelquery->client_queryInit->close();
  Panelquery->client_querytable->close();
}

}  // namespace quorin
