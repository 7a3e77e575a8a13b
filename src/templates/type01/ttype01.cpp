// Ttype01: building the window (Init and its controls).
#include "templates/type01/ttype01.h"

#include "engine/column_spec.h"
#include "engine/engine_context.h"
#include "engine/gfield_rows.h"
#include "engine/sql_quote.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/db_error.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"
#include "templates/common/delete_guard.h"
#include "templates/common/grid_builder.h"
#include "templates/common/grid_formats.h"
#include "templates/common/query_panel.h"
#include "templates/common/list_statement.h"

#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace quorin {

Ttype01::Ttype01(const FrameServices& services, QWidget* parent)
    : TemplateFrame(services, parent), freeText_(this) {
  setObjectName(QStringLiteral("Ttype01"));
  Connection& cn = engine().connection();
  data_gfield = new Query(cn, this);
  data_tablekey = new Query(cn, this);
  client_hdtable = new ClientDataset(cn, this);
  masterref = client_hdtable;
  buildControls();
  watchChanges(client_hdtable);
}

Ttype01::~Ttype01() = default;

void Ttype01::buildControls() {
  dbg1 = addEditGrid(client_hdtable);
  guardDeletesInUse(engine(), *dbg1);
  dbg1->setMultiSelect(true);

  Panelquery = new QueryPanel(engine());
  Panelquery->setObjectName(QStringLiteral("Panelquery"));
  Panelquery->attach(this, dbg1);
  client_queryInit = Panelquery->client_queryInit;
  client_querytable = Panelquery->client_querytable;
  // A run always starts again from the base statement: look-up and link restrictions of the
  // opening no longer apply.
  Panelquery->setRunHandler([this](const QString& clause) {
    reopenWithClause(*client_hdtable, listsql, clause);
  });

  dbg1->keyDown = [this](QKeyEvent* event) { return dbg1KeyDown(event); };
  connect(dbg1, &DataGrid::editButtonClicked, this, [this](int column) {
    guarded([&] { dbg1EditButtonClick(column); });
  });
  connect(dbg1, &DataGrid::operationFailed, this, [this](const QString& text) { port().error(text); });
  connect(dbg1->tableView(), &QAbstractItemView::doubleClicked, this, [this] {
    guarded([&] { dbg1DblClick(); });
  });
  onWritableColumnEdited(*dbg1, this, [this](const QString& fieldid) {
    guarded([&] { dbg1Columns0UpdateData(fieldid); });
  });

  connect(client_hdtable, &RecordSet::afterInsert, this, [this] { client_hdtableAfterInsert(); });
  for (auto signal : {&RecordSet::afterScroll, &RecordSet::afterPost, &RecordSet::afterDelete,
                      &RecordSet::afterCancel, &RecordSet::afterOpen})
    connect(client_hdtable, signal, this, [this] { hdtable1AfterScroll(); });
  connect(client_hdtable, &RecordSet::fieldChanged, this, [this](const QString& fieldid) {
    if (changeWatched_.contains(fieldid.toLower())) client_HDChange(fieldid);
  });
}

bool Ttype01::Init() {
  if (closeIfReserved()) return false;

  colors = services().colors;
  placeAtOpeningSize();
  masterref = client_hdtable;
  detailref = nullptr;
  thirdref = nullptr;
  caller_ = callerdataset;
  callerGfield_ = callergfield;
  // A look-up or link hands over the calling template's DataGrid.
  callerGrid_ = static_cast<DataGrid*>(callergrid);

  openGform();
  data_gfield->close();
  data_gfield->setSql(QStringLiteral("select *  from gfield where headflag=0 and formid=") +
                      QString::number(formid) + QStringLiteral(" order by statisid "));
  data_gfield->open();

  applyCaption();
  applyFormFlags();
  splitLookupRequest();

  const QString hdtable = gformText("hdtable");

  buildLinkMenu();
  buildPrintMenu();

  data_tablekey->close();
  data_tablekey->setSql(QStringLiteral("select * from _systablekey where tablename=") + sqlText(hdtable));
  data_tablekey->open();

  listsql = quorin::listsql(hdtable);
  openList();
  // The sort order names fields of the list, so it follows its opening; it stays in force
  // whenever the list is read again.
  client_hdtable->setIndexFieldNames(gformText("index1"));

  if (autoReturnDue()) {
    // The only matching row goes back at once; the window is never shown.
    returnPicked();
    close();
    return false;
  }

  Panelquery->setForm(formid, formtype, 0);
  Panelquery->openSavedQueries();

  GridFormatTarget target;
  target.grid = dbg1;
  target.formid = formid;
  target.formtype = formtype;
  target.headflag = 0;
  target.gfield = data_gfield;
  target.colors = colors;
  formatapplied = initgrid(engine(), target);
  buildColumns();
  watchFieldChanges();
  applyUpdateKey();

  loaded = true;
  if (!client_hdtable->isEmpty()) client_hdtable->first();
  hdtable1AfterScroll();
  finishInit();
  return true;
}

void Ttype01::openList() {
  ListRestriction r;
  r.premissfields = premissfields;
  r.premissvalues = premissvalues;
  r.typedtext = typedtext;
  r.callerfield = callerfield;
  r.fklist = fklist;
  r.seeklist = seeklist;
  r.efiltertext = efiltertext;
  r.linkFields = request.linkFields;
  r.linkValues = request.linkValues;
  client_hdtable->close();
  client_hdtable->setSql(listsql + listConditions(r));
  client_hdtable->open();
  hasRowid_ = client_hdtable->fieldIndex(QStringLiteral("rowid")) >= 0;
}

bool Ttype01::autoReturnDue() const {
  return client_hdtable->recordCount() == 1 && BT_return->isVisible() && !frombutton && caller_;
}

void Ttype01::buildColumns() {
  if (!formatapplied) {
    SysdictPickLists pickLists(engine().scratch());
    addSpecColumns(*dbg1, quorin::buildColumns(*data_gfield, 0, colors, pickLists));
  }
}

void Ttype01::watchFieldChanges() {
  changeWatched_.clear();
  sumFields_.clear();
  hasDocitem_ = false;
  GfieldRows rows(*data_gfield);
  const int fieldCol = rows.column(QStringLiteral("fieldid"));
  const int calcCol = rows.column(QStringLiteral("calcuField"));
  const int sumCol = rows.column(QStringLiteral("sumfield"));
  const int headCol = rows.column(QStringLiteral("headflag"));
  for (int row = 0; row < rows.count(); ++row) {
    if (rows.integer(row, headCol) != 0) continue;
    const QString fieldid = rows.text(row, fieldCol).toLower();
    if (fieldid == QLatin1String("docitem")) hasDocitem_ = true;
    const bool sum = rows.flag(row, sumCol);
    if (sum) sumFields_.insert(fieldid);
    // Only fields of the list itself can change.
    if ((sum || rows.flag(row, calcCol)) && client_hdtable->fieldIndex(fieldid) >= 0)
      changeWatched_.insert(fieldid);
  }
}

void Ttype01::applyUpdateKey() {
  QString keys = updateKeyFields(*data_tablekey, client_hdtable->fieldNames());
  // No key named and no rowid column: every column locates the row.
  if (keys.isEmpty()) keys = client_hdtable->fieldNames().join(u';');
  client_hdtable->setKeyFields(keys);
}

void Ttype01::FormClose() {
  client_hdtable->close();
  client_queryInit->close();
  client_querytable->close();
}

QString Ttype01::refusedRowsWarning(int count, const QString& reason) {
  return QStringLiteral("有 %1 行没有保存：%2").arg(count).arg(reason);
}

}  // namespace quorin
