// Ttype20: building the window (Init and its controls).
#include "templates/type20/ttype20.h"

#include "engine/access_rules.h"
#include "engine/detail_link.h"
#include "engine/engine_context.h"
#include "engine/header_layout.h"
#include "engine/header_record.h"
#include "engine/named_field_rows.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/data_source.h"
#include "templates/common/delete_guard.h"
#include "templates/common/grid_builder.h"
#include "templates/common/header_panel.h"
#include "templates/common/query_panel.h"
#include "templates/common/tree_panel.h"

#include <QAction>
#include <QLabel>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace quorin {

Ttype20::Ttype20(const FrameServices& services, QWidget* parent)
    : HeadDetailFrame(services, parent), freeText_(this) {
  setObjectName(QStringLiteral("Ttype20"));
  Connection& cn = engine().connection();
  data_gfield = new Query(cn, this);
  Data_treetable = new Query(cn, this);
  client_hdtable = new RecordSet(this);
  dshd = new DataSource(client_hdtable, this);
  client_dttable = new ClientDataset(cn, this);
  dsdt = new DataSource(client_dttable, this);
  gridheadflag = 1;
  buildControls();
  watchChanges(client_dttable);
}

Ttype20::~Ttype20() = default;

void Ttype20::buildControls() {
  BT_ADD->setText(QStringLiteral("增加同级"));
  BT_addchild = new QAction(BT_ADD->icon(), QStringLiteral("增加下级"), this);
  BT_addchild->setObjectName(QStringLiteral("BT_addchild"));
  ToolBar1->insertAction(BT_Del, BT_addchild);
  BT_addchild->setVisible(false);
  connect(BT_addchild, &QAction::triggered, this, [this] { BT_addchildClick(); });
  Action1111 = new QAction(QStringLiteral("F11"), this);
  Action1111->setShortcut(QKeySequence(QStringLiteral("ctrl+F11")));
  Action1111->setShortcutContext(Qt::WindowShortcut);
  addAction(Action1111);
  connect(Action1111, &QAction::triggered, this, [this] { switchView(); });

  Panel3 = new HeaderPanel(HeaderMode::FourColumns, body());
  bodyLayout->addWidget(Panel3);

  auto* split = new QSplitter(Qt::Horizontal, body());
  treePanel = new TreePanel(split);
  treePanel->setDragEnabled(true);
  auto* right = new QWidget(split);
  auto* rightBox = new QVBoxLayout(right);
  rightBox->setContentsMargins(0, 0, 0, 0);
  rightBox->setSpacing(0);
  panel_v = new HeaderPanel(HeaderMode::DetailFourColumns, right);
  panel_v->setObjectName(QStringLiteral("panel_v"));
  // The record view is laid out once, with the header's column widths (those of the whole
  // window), and keeps those positions beside the tree.
  panel_v->setRelayoutOnResize(false);
  panel_v->setPaintLinkFields(false);
  rightBox->addWidget(panel_v);
  dbg1 = new DataGrid(right);
  dbg1->setObjectName(QStringLiteral("dbg1"));
  dbg1->setDataSet(client_dttable);
  dbg1->setMultiSelect(true);
  guardDeletesInUse(engine(), *dbg1);
  dbg1->hide();
  rightBox->addWidget(dbg1, 1);
  setMainGrid(dbg1);
  Panelquery = new QueryPanel(engine());
  Panelquery->setObjectName(QStringLiteral("Panelquery"));
  rightBox->addWidget(Panelquery, 1);
  Panelquery->attach(this, nullptr);
  Panelquery->hide();
  rightBox->addStretch(0);
  split->setStretchFactor(0, 0);
  split->setStretchFactor(1, 1);
  split->setSizes({200, 500});
  bodyLayout->addWidget(split, 1);

  Panelquery->setRunHandler([this](const QString& clause) {
    reopenWithClause(*client_dttable, linkedDetailSql(), clause);
    client_dttable->setIndexFieldNames(index1_);
    panel_v->hide();
    dbg1->show();
    dtTableAfterScroll();
  });

  Panel3->HDpop = [this](const QString& fieldid) { guarded([&] { HDpop(fieldid); }); };
  Panel3->HDKeyDown = [this](const QString& fieldid) { guarded([&] { HDKeyDown(fieldid); }); };
  Panel3->HDKeyPress = [](const QString&, QKeyEvent*) { return false; };
  panel_v->HDpop = [this](const QString& fieldid) { guarded([&] { DTpop(fieldid); }); };
  panel_v->HDKeyDown = [this](const QString& fieldid) { guarded([&] { DTKeyDown(fieldid); }); };
  panel_v->HDKeyPress = [this](const QString&, QKeyEvent*) { return !editable; };

  connect(dbg1, &DataGrid::operationFailed, this, [this](const QString& text) { port().error(text); });
  connect(treePanel, &TreePanel::nodeChanged, this, [this](int node) { guarded([&] { TreeView1Change(node); }); });
  connect(treePanel, &TreePanel::nodeDoubleClicked, this, [this](int) { guarded([&] { dbg1DblClick(); }); });
  connect(treePanel, &TreePanel::nodeDropped, this,
          [this](int dragged, int target) { guarded([&] { TreeView1DragDrop(dragged, target); }); });
  connect(client_dttable, &RecordSet::afterInsert, this, [this] { client_dttableAfterInsert(); });
  for (auto signal : {&RecordSet::afterScroll, &RecordSet::afterPost, &RecordSet::afterDelete,
                      &RecordSet::afterCancel, &RecordSet::afterOpen})
    connect(client_dttable, signal, this, [this] { dtTableAfterScroll(); });
  connect(client_dttable, &RecordSet::fieldChanged, this, [this](const QString& fieldid) {
    if (changeWatched_.contains(fieldid.toLower())) guarded([&] { client_DTChange(fieldid); });
  });
}

PrintRequest Ttype20::printRequest() {
  PrintRequest request = TemplateFrame::printRequest();
  request.header = client_hdtable;
  request.detail = client_dttable;
  return request;
}

bool Ttype20::Init() {
  placeAtOpeningSize();
  colors = services().colors;
  caller_ = callerdataset;
  callerGfield_ = callergfield;
  callerGrid_ = static_cast<DataGrid*>(callergrid);

  splitLookupRequest();
  if (premissfields.isEmpty() && !request.linkFields.isEmpty()) {
    premissfields = request.linkFields;
    premissvalues = request.linkValues;
  }
  openGform();
  data_gfield->close();
  data_gfield->setSql(namedFieldRowsSql(formid));
  data_gfield->open();
  index1_ = gformText("index1");
  dttable = gformText("DTtable");
  applyFormFlags();
  BT_addchild->setVisible(BT_ADD->isVisible());

  buildPrintMenu();
  applyCaption();
  Data_treetable->close();
  Data_treetable->setSql(QStringLiteral("select * from _systreeset where formid=") + QString::number(formid));
  Data_treetable->open();
  treeset = readTreeSetting(engine().connection(), formid);
  buildLinkMenu();
  Panelquery->setForm(formid, formtype, 1);
  Panelquery->openSavedQueries();

  detailsql = quorin::detailsql(dttable);
  openDetail(detailsql + QStringLiteral(" and 1=2"));
  detailsql += accessConditions(engine().connection(), formid, engine().curusercode());
  datalinkfields = datalinkFields(*data_gfield);

  {
    SysdictPickLists pickLists(engine().scratch());
    addSpecColumns(*dbg1, quorin::buildColumns(*data_gfield, 1, colors, pickLists));
    Panel3->setColors(colors);
    Panel3->build(*data_gfield, dshd, pickLists);
    panel_v->setColors(colors);
    panel_v->resize(std::max(Panel3->width(), kOpeningWidth), panel_v->height());
    panel_v->build(*data_gfield, dsdt, pickLists);
  }
  watchDetailFields();
  openHeaderRecord(*client_hdtable, *data_gfield, engine());
  Panel3->hookCompletedChange(*client_hdtable, datalinkfields,
                              [this](const QString& fieldid) { guarded([&] { client_HDChange(fieldid); }); });

  if (!request.premissvalues.isEmpty() || !request.linkFields.isEmpty()) {
    client_hdtable->edit();
    for (qsizetype i = 0; i < premissfields.size() && i < premissvalues.size(); ++i) {
      if (Field f = client_hdtable->findField(premissfields[i])) f.setValue(premissvalues[i]);
    }
    client_hdtable->post();
    loaded = true;
    openDetail(linkedDetailSql() + QStringLiteral(" order by treecontrol "));
    rebuildTree();
  }

  loaded = true;
  dtTableAfterScroll();
  finishInit();
  return true;
}

QString Ttype20::linkedDetailSql() const {
  return detailsql + detailLinkConditions(*client_hdtable, *data_gfield, datalinkfields, LinkQuoting::Always);
}

void Ttype20::FormClose() {
  client_dttable->close();
  client_hdtable->close();
  Panelquery->client_queryInit->close();
  Panelquery->client_querytable->close();
}

}  // namespace quorin
