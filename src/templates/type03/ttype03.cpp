// Ttype03: building the window (Init and its controls), the tree and the listings.
#include "templates/type03/ttype03.h"

#include "engine/column_spec.h"
#include "engine/engine_context.h"
#include "engine/field_rules.h"
#include "engine/gfield_rows.h"
#include "engine/sql_quote.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"
#include "templates/common/delete_guard.h"
#include "templates/common/grid_builder.h"
#include "templates/common/grid_formats.h"
#include "templates/common/list_statement.h"
#include "templates/common/query_panel.h"
#include "templates/common/tree_model.h"
#include "templates/common/tree_panel.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace quorin {

Ttype03::Ttype03(const FrameServices& services, QWidget* parent)
    : TemplateFrame(services, parent), freeText_(this) {
  setObjectName(QStringLiteral("Ttype03"));
  Connection& cn = engine().connection();
  data_gfield = new Query(cn, this);
  data_tablekey = new Query(cn, this);
  data_lefttree = new Query(cn, this);
  client_hdtable = new ClientDataset(cn, this);
  buildControls();
  watchChanges(client_hdtable);
}

Ttype03::~Ttype03() = default;

void Ttype03::buildControls() {
  Splitter1 = new QSplitter(Qt::Horizontal, body());
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  treePanel = new TreePanel(Splitter1);
  TreeView1 = treePanel->TreeView1;
  auto* right = new QWidget(Splitter1);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  Splitter1->addWidget(treePanel);
  Splitter1->addWidget(right);
  Splitter1->setStretchFactor(1, 1);
  Splitter1->setSizes({200, 500});
  bodyLayout->addWidget(Splitter1, 1);

  dbg1 = addEditGrid(client_hdtable);
  guardDeletesInUse(engine(), *dbg1);
  bodyLayout->removeWidget(dbg1);
  dbg1->setParent(right);
  rightLayout->addWidget(dbg1, 1);
  dbg1->setMultiSelect(true);

  Panelquery = new QueryPanel(engine());
  Panelquery->setObjectName(QStringLiteral("Panelquery"));
  Panelquery->attach(this, dbg1);
  // A run starts from the base statement: neither the tree's choice nor a look-up's
  // restrictions are part of it.
  Panelquery->setRunHandler([this](const QString& clause) {
    reopenWithClause(*client_hdtable, listsql, clause);
    client_hdtable->setIndexFieldNames(gformText("index1"));
    applyListKey();
    HDTableAfterScroll();
  });

  // The four listing choices sit in the status strip beside the row counter.
  auto* status = qobject_cast<QBoxLayout*>(Panel1->layout());
  RB_normal = new QRadioButton(QStringLiteral("当前分类"), Panel1);
  RB_child = new QRadioButton(QStringLiteral("包含子分类"), Panel1);
  RB_left = new QRadioButton(QStringLiteral("未分配"), Panel1);
  RB_all = new QRadioButton(QStringLiteral("所有"), Panel1);
  RB_normal->setObjectName(QStringLiteral("RB_normal"));
  RB_child->setObjectName(QStringLiteral("RB_child"));
  RB_left->setObjectName(QStringLiteral("RB_left"));
  RB_all->setObjectName(QStringLiteral("RB_all"));
  RB_child->setChecked(true);
  for (QRadioButton* rb : {RB_normal, RB_child, RB_left, RB_all})
    if (status) status->addWidget(rb);
  if (status) status->addStretch(1);
  connect(RB_left, &QRadioButton::clicked, this, [this] { guarded([&] { RB_leftClick(); }); });
  connect(RB_all, &QRadioButton::clicked, this, [this] { guarded([&] { RB_allClick(); }); });

  connect(treePanel, &TreePanel::nodeChanged, this, [this](int node) { guarded([&] { TreeView1Change(node); }); });
  connect(treePanel, &TreePanel::nodeDoubleClicked, this, [this](int) { guarded([&] { TreeView1DblClick(); }); });

  dbg1->keyDown = [this](QKeyEvent* event) { return dbg1KeyDown(event); };
  connect(dbg1, &DataGrid::editButtonClicked, this, [this](int column) {
    guarded([&] { dbg1EditButtonClick(column); });
  });
  connect(dbg1, &DataGrid::operationFailed, this, [this](const QString& text) { port().error(text); });
  connect(dbg1->tableView(), &QAbstractItemView::doubleClicked, this, [this] {
    guarded([&] { dbg1DblClick(); });
  });
  onWritableColumnEdited(*dbg1, this, [this](const QString& fieldid) {
    if (editable) guarded([&] { emptyrefdata(client_hdtable, nullptr, nullptr, 1, *data_gfield, fieldid, 0); });
  });

  connect(client_hdtable, &RecordSet::afterInsert, this, [this] { guarded([&] { client_hdtableAfterInsert(); }); });
  for (auto signal : {&RecordSet::afterScroll, &RecordSet::afterPost, &RecordSet::afterDelete,
                      &RecordSet::afterCancel, &RecordSet::afterOpen})
    connect(client_hdtable, signal, this, [this] { HDTableAfterScroll(); });
  connect(client_hdtable, &RecordSet::fieldChanged, this, [this](const QString& fieldid) {
    if (changeWatched_.contains(fieldid.toLower())) guarded([&] { client_HDChange(fieldid); });
  });
}

bool Ttype03::Init() {
  colors = services().colors;
  placeAtOpeningSize();
  caller_ = callerdataset;
  callerGfield_ = callergfield;
  callerGrid_ = static_cast<DataGrid*>(callergrid);

  openGform();
  data_gfield->close();
  data_gfield->setSql(QStringLiteral("select * from gfield where headflag=0 and formid=") +
                      QString::number(formid) + QStringLiteral(" order by statisid "));
  data_gfield->open();
  applyFormFlags();
  const bool writable = editable;
  for (QAction* button : {BT_ADD, BT_Del, BT_save, BT_cancel}) button->setVisible(writable);
  BT_find->setVisible(true);

  splitLookupRequest();
  buildPrintMenu();
  hdtable = gformText("hdtable");
  data_tablekey->close();
  data_tablekey->setSql(QStringLiteral("select * from _systablekey where tablename=") + sqlText(hdtable));
  data_tablekey->open();
  openTree();

  applyCaption();
  buildLinkMenu();

  listsql = quorin::listsql(hdtable);
  QString first;
  if (caller_) {
    ListRestriction r;
    r.premissfields = premissfields;
    r.premissvalues = premissvalues;
    r.typedtext = typedtext;
    r.callerfield = callerfield;
    r.fklist = fklist;
    r.seeklist = seeklist;
    r.efiltertext = efiltertext;
    first = listConditions(r);
  } else if (!request.linkFields.isEmpty()) {
    ListRestriction r;
    r.linkFields = request.linkFields;
    r.linkValues = request.linkValues;
    first = listConditions(r);
  } else {
    // Opened from the menu the list starts empty: the tree chooses its rows.
    first = QStringLiteral(" and 1=2");
  }
  client_hdtable->close();
  client_hdtable->setSql(listsql + first);
  client_hdtable->open();

  if (autoReturnDue()) {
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
  if (!formatapplied) {
    SysdictPickLists pickLists(engine().scratch());
    addSpecColumns(*dbg1, quorin::buildColumns(*data_gfield, 0, colors, pickLists));
  }
  watchFieldChanges();
  client_hdtable->setIndexFieldNames(gformText("index1"));
  applyListKey();

  loaded = true;
  FormShow();
  HDTableAfterScroll();
  finishInit();
  return true;
}

void Ttype03::openTree() {
  treeformid = readTreeSetting(engine().connection(), formid).treeformid;
  treeset = readTreeSetting(engine().connection(), treeformid);
  Query& scratch = engine().scratch();
  scratch.close();
  scratch.clearSql();
  scratch.setSql(QStringLiteral("select * from gform where formid=") + QString::number(treeformid));
  scratch.open();
  const Field table = scratch.isEmpty() ? Field() : scratch.findField(QStringLiteral("hdtable"));
  treetable = table ? table.asString().trimmed() : QString();
  scratch.close();
  data_lefttree->close();
  if (treetable.isEmpty()) return;
  data_lefttree->setSql(QStringLiteral("select * from ") + treetable + treeListOrder(treeset.nodeid));
  data_lefttree->open();
}

void Ttype03::FormShow() {
  if (!data_lefttree->active()) return;
  const bool was = loaded;
  loaded = false;
  // A tree row whose parent is not there is left out of the classification.
  treePanel->build(*data_lefttree, treeset, OrphanRule::LeaveOut);
  loaded = was;
  TreeView1Change(treePanel->selectedNode());
}

void Ttype03::setRowButtons(bool on) {
  BT_ADD->setEnabled(on && canadd);
  BT_Del->setEnabled(on && candelete);
}

void Ttype03::TreeView1Change(int node) {
  if (!loaded) return;
  nodecode = treePanel->codeOf(node);
  nodekey = node < 0 ? QString() : nodeKeyOfCaption(treePanel->model()->nodes().node(node).caption);
  if (RB_all->isChecked() || RB_left->isChecked()) RB_child->setChecked(true);
  // Adding and deleting wait until the node's own rows are listed.
  setRowButtons(false);
}

void Ttype03::list(const QString& condition) {
  const QString statement = listsql + condition;
  // A statement the database refuses leaves the list as it was.
  engine().connection().prepare(statement);
  client_hdtable->cancelUpdates();
  client_hdtable->close();
  client_hdtable->setSql(statement);
  client_hdtable->open();
  client_hdtable->setIndexFieldNames(gformText("index1"));
  applyListKey();
  if (!client_hdtable->isEmpty()) client_hdtable->first();
  HDTableAfterScroll();
}

void Ttype03::TreeView1DblClick() {
  if (treePanel->selectedNode() < 0 || treeset.nodeid.isEmpty() || treetable.isEmpty()) return;
  dbg1->commitEdit();
  if (RB_child->isChecked()) {
    list(subtreeRowsCondition(treeset.nodeid, treetable, nodecode));
  } else if (RB_normal->isChecked()) {
    list(nodeRowsCondition(treeset.nodeid, nodekey));
  } else {
    return;
  }
  setRowButtons(true);
}

void Ttype03::RB_leftClick() {
  if (treeset.nodeid.isEmpty() || treetable.isEmpty()) return;
  dbg1->commitEdit();
  list(unassignedRowsCondition(treeset.nodeid, treetable));
  setRowButtons(false);
}

void Ttype03::RB_allClick() {
  dbg1->commitEdit();
  list(QString());
  setRowButtons(false);
}

void Ttype03::applyListKey() {
  QString keys = updateKeyFields(*data_tablekey, client_hdtable->fieldNames());
  if (keys.isEmpty() && client_hdtable->fieldIndex(QStringLiteral("autoid")) >= 0) keys = QStringLiteral("autoid");
  if (keys.isEmpty()) keys = client_hdtable->fieldNames().join(u';');
  client_hdtable->setKeyFields(keys);
}

void Ttype03::watchFieldChanges() {
  changeWatched_.clear();
  sumFields_.clear();
  hasDocitem_ = false;
  GfieldRows rows(*data_gfield);
  const int fieldCol = rows.column(QStringLiteral("fieldid"));
  const int calcCol = rows.column(QStringLiteral("calcuField"));
  const int sumCol = rows.column(QStringLiteral("sumfield"));
  for (int row = 0; row < rows.count(); ++row) {
    const QString fieldid = rows.text(row, fieldCol).toLower();
    if (fieldid == QLatin1String("docitem")) hasDocitem_ = true;
    const bool sum = rows.flag(row, sumCol);
    if (sum) sumFields_.insert(fieldid);
    if ((sum || rows.flag(row, calcCol)) && client_hdtable->fieldIndex(fieldid) >= 0) changeWatched_.insert(fieldid);
  }
}

bool Ttype03::autoReturnDue() const {
  return client_hdtable->recordCount() == 1 && BT_return->isVisible() && !frombutton && caller_;
}

void Ttype03::HDTableAfterScroll() {
  if (!loaded) return;
  const RecordSet& rs = *client_hdtable;
  if (!rs.active() || rs.isEmpty()) {
    Label1->setText(QStringLiteral("0/0"));
    return;
  }
  Label1->setText(QString::number(rs.recNo()) + QStringLiteral(" / ") + QString::number(rs.recordCount()));
}

void Ttype03::BT_printClick() { treePanel->selectFirst(); }

void Ttype03::FormClose() {
  client_hdtable->close();
  data_lefttree->close();
  Panelquery->client_queryInit->close();
  Panelquery->client_querytable->close();
}

}  // namespace quorin
