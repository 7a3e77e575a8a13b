// Ttype30: building the window (Init, its controls and the classification tree).
#include "templates/type30/ttype30.h"

#include "engine/access_rules.h"
#include "engine/detail_link.h"
#include "engine/engine_context.h"
#include "engine/header_layout.h"
#include "engine/header_record.h"
#include "engine/named_field_rows.h"
#include "engine/sql_quote.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/data_source.h"
#include "templates/common/delete_guard.h"
#include "templates/common/grid_builder.h"
#include "templates/common/header_panel.h"
#include "templates/common/query_panel.h"
#include "templates/common/tree_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSplitter>
#include <QItemSelectionModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace quorin {

Ttype30::Ttype30(const FrameServices& services, QWidget* parent)
    : HeadDetailFrame(services, parent), freeText_(this) {
  setObjectName(QStringLiteral("Ttype30"));
  Connection& cn = engine().connection();
  data_gfield = new Query(cn, this);
  Data_treetable = new Query(cn, this);
  data_lefttree = new Query(cn, this);
  client_hdtable = new RecordSet(this);
  dshd = new DataSource(client_hdtable, this);
  client_dttable = new ClientDataset(cn, this);
  gridheadflag = 1;
  buildControls();
  watchChanges(client_dttable);
}

Ttype30::~Ttype30() = default;

void Ttype30::buildControls() {
  Panel3 = new HeaderPanel(HeaderMode::FourColumns, body());
  bodyLayout->addWidget(Panel3);

  auto* split = new QSplitter(Qt::Horizontal, body());
  treePanel = new TreePanel(split);
  auto* right = new QWidget(split);
  auto* rightBox = new QVBoxLayout(right);
  rightBox->setContentsMargins(0, 0, 0, 0);
  dbg1 = new DataGrid(right);
  dbg1->setObjectName(QStringLiteral("dbg1"));
  dbg1->setDataSet(client_dttable);
  dbg1->setMultiSelect(true);
  guardDeletesInUse(engine(), *dbg1);
  rightBox->addWidget(dbg1, 1);
  setMainGrid(dbg1);
  split->setSizes({200, 500});
  split->setStretchFactor(1, 1);
  bodyLayout->addWidget(split, 1);

  Panelquery = new QueryPanel(engine());
  Panelquery->setObjectName(QStringLiteral("Panelquery"));
  Panelquery->attach(this, dbg1);

  // The listing choices sit in the status strip, left of the row counter.
  auto* status = qobject_cast<QHBoxLayout*>(Panel1->layout());
  RB_normal = new QRadioButton(QStringLiteral("当前分类"), Panel1);
  RB_child = new QRadioButton(QStringLiteral("包含子分类"), Panel1);
  RB_left = new QRadioButton(QStringLiteral("未分配"), Panel1);
  RB_all = new QRadioButton(QStringLiteral("所有"), Panel1);
  RB_child->setChecked(true);
  int at = 0;
  for (QRadioButton* rb : {RB_normal, RB_child, RB_left, RB_all}) status->insertWidget(at++, rb);
  connect(RB_left, &QRadioButton::clicked, this, [this] { guarded([&] { RB_leftClick(); }); });
  connect(RB_all, &QRadioButton::clicked, this, [this] { guarded([&] { RB_allClick(); }); });

  Panelquery->setRunHandler([this](const QString& clause) {
    loaded = false;
    listingQuiet_ = true;
    RB_all->setChecked(true);
    listingQuiet_ = false;
    reopenWithClause(*client_dttable, linkedDetailSql(), clause);
    client_dttable->setIndexFieldNames(index1_);
    loaded = true;
    dtTableAfterScroll();
  });

  Panel3->HDpop = [this](const QString& fieldid) { guarded([&] { HDpop(fieldid); }); };
  Panel3->HDKeyDown = [this](const QString& fieldid) { guarded([&] { HDKeyDown(fieldid); }); };
  Panel3->HDKeyPress = [](const QString&, QKeyEvent*) { return false; };
  dbg1->keyDown = [this](QKeyEvent*) { return !editable; };
  connect(dbg1, &DataGrid::editButtonClicked, this, [this](int column) {
    guarded([&] { dbg1EditButtonClick(column); });
  });
  connect(dbg1, &DataGrid::operationFailed, this, [this](const QString& text) { port().error(text); });
  connect(treePanel, &TreePanel::nodeChanged, this, [this](int) { TreeView1Change(); });
  connect(treePanel, &TreePanel::nodeDoubleClicked, this, [this](int) { guarded([&] { TreeView1DblClick(); }); });
  connect(client_dttable, &RecordSet::afterInsert, this, [this] { client_dttableAfterInsert(); });
  for (auto signal : {&RecordSet::afterScroll, &RecordSet::afterPost, &RecordSet::afterDelete,
                      &RecordSet::afterCancel, &RecordSet::afterOpen})
    connect(client_dttable, signal, this, [this] { dtTableAfterScroll(); });
  connect(client_dttable, &RecordSet::fieldChanged, this, [this](const QString& fieldid) {
    if (changeWatched_.contains(fieldid.toLower())) guarded([&] { client_DTChange(fieldid); });
  });
}

PrintRequest Ttype30::printRequest() {
  PrintRequest request = TemplateFrame::printRequest();
  request.header = client_hdtable;
  request.detail = client_dttable;
  return request;
}

bool Ttype30::Init() {
  placeAtOpeningSize();
  colors = services().colors;
  caller_ = callerdataset;
  callerGfield_ = callergfield;
  callerGrid_ = static_cast<DataGrid*>(callergrid);

  splitLookupRequest();
  openGform();
  data_gfield->close();
  data_gfield->setSql(namedFieldRowsSql(formid));
  data_gfield->open();
  index1_ = gformText("index1");
  dttable = gformText("DTtable");
  applyFormFlags();
  Panelquery->setForm(formid, formtype, 1);
  Panelquery->openSavedQueries();
  buildPrintMenu();

  // The classification tree: this form's row names the tree form, whose row names K.
  const int treeformid = readTreeSetting(engine().connection(), formid).treeformid;
  Data_treetable->close();
  Data_treetable->setSql(QStringLiteral("select * from _systreeset where formid=") + QString::number(treeformid) +
                         QStringLiteral(" and 1=1 "));
  Data_treetable->open();
  treeSetting_ = readTreeSetting(engine().connection(), treeformid);
  nodeidField = treeSetting_.nodeid;
  Query& scratch = engine().scratch();
  scratch.close();
  scratch.setSql(QStringLiteral("select hdtable from gform where formid=") + QString::number(treeformid));
  scratch.open();
  treetable = scratch.isEmpty() ? QString() : scratch.fieldByName(QStringLiteral("hdtable")).asString();
  scratch.close();
  if (!treetable.isEmpty() && !nodeidField.isEmpty()) {
    data_lefttree->close();
    data_lefttree->setSql(QStringLiteral("select * from ") + treetable + QStringLiteral("  order by len(treecontrol), ") +
                          nodeidField);
    data_lefttree->open();
  }

  applyCaption();
  buildLinkMenu(FormIdLiteral::Bare);

  detailsql = quorin::detailsql(dttable) + accessConditions(engine().connection(), formid, engine().curusercode());
  datalinkfields = datalinkFields(*data_gfield);
  {
    SysdictPickLists pickLists(engine().scratch());
    addSpecColumns(*dbg1, quorin::buildColumns(*data_gfield, 1, colors, pickLists));
    Panel3->setColors(colors);
    Panel3->build(*data_gfield, dshd, pickLists);
  }
  openHeaderRecord(*client_hdtable, *data_gfield, engine());
  Panel3->hookCompletedChange(*client_hdtable, datalinkfields,
                              [this](const QString& fieldid) { guarded([&] { client_HDChange(fieldid); }); });

  // A look-up with values: the caller's values narrow the first listing only.
  if (!request.premissvalues.isEmpty()) {
    client_hdtable->edit();
    for (qsizetype i = 0; i < premissfields.size(); ++i) {
      const QString value = i < premissvalues.size() ? premissvalues[i] : QString();
      if (Field f = client_hdtable->findField(premissfields[i])) f.setValue(value);
      lookupcond += QStringLiteral(" and ") + premissfields[i] + QStringLiteral(" =") + sqlText(value);
    }
    client_hdtable->post();
    openDetail(detailsql + lookupcond);
    if (client_dttable->recordCount() == 1 && BT_return->isVisible() && caller_) {
      returnPicked();
      close();
      return false;
    }
    client_dttable->first();
  }

  loaded = true;
  FormShow();
  dtTableAfterScroll();
  // The keyboard starts in the header: a tree taking the focus would select its first node.
  if (!datalinkfields.isEmpty()) {
    if (QWidget* first = Panel3->controlFor(datalinkfields.first())) first->setFocus();
  }
  finishInit();
  return true;
}

void Ttype30::FormShow() {
  // A node whose parent is not in the tree table is left out; no node is selected.
  if (data_lefttree->active()) treePanel->build(*data_lefttree, treeSetting_, OrphanRule::LeaveOut);
  treePanel->TreeView1->selectionModel()->clearCurrentIndex();
  treePanel->TreeView1->selectionModel()->clearSelection();
}

QString Ttype30::linkedDetailSql() const {
  return detailsql + detailLinkConditions(*client_hdtable, *data_gfield, datalinkfields, LinkQuoting::Always);
}

void Ttype30::FormClose() {
  client_dttable->close();
  client_hdtable->close();
  Panelquery->client_queryInit->close();
  Panelquery->client_querytable->close();
}

}  // namespace quorin
