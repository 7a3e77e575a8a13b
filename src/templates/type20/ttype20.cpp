// Ttype20: building the window (Init and its controls).
#include "templates/type20/ttype20.h"

#include "engine/access_rules.h"
#include "engine/detail_link.h"
#include "engine/engine_context.h"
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
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace quorin {

Ttype20::Ttype20(const FrameServices& services, QWidget* parent) : HeadDetailFrame(services, parent) {
  setObjectName(QStringLiteral("Ttype20"));
  dsdt = new DataSource(client_dttable, this);
  headerEvents.clearOnEnter = true;
  checkRequiredOnSave = true;
  buildControls();
  // The binding is made after buildControls because it needs treePanel. It keeps the tree panel,
  // the detail dataset and the loaded flag together for the tree's work.
  tree_ = std::make_unique<TreeRowsBinding>(*treePanel, *client_dttable, loaded, engine());
}

Ttype20::~Ttype20() = default;

void Ttype20::buildControls() {
  // Add is relabelled to add a sibling, and a separate add-child action is inserted before delete.
  // It stays hidden until Init matches it to add's visibility.
  BT_ADD->setText(QStringLiteral("增加同级"));
  BT_addchild = new QAction(BT_ADD->icon(), QStringLiteral("增加下级"), this);
  BT_addchild->setObjectName(QStringLiteral("BT_addchild"));
  ToolBar1->insertAction(BT_Del, BT_addchild);
  BT_addchild->setVisible(false);
  connect(BT_addchild, &QAction::triggered, this, [this] { BT_addchildClick(); });
  // ctrl+F11 within this window toggles the view through switchView.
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
  // The grid starts hidden, with the record view standing in its place. A query run hides the
  // record view and shows the grid.
  dbg1->hide();
  rightBox->addWidget(dbg1, 1);
  setMainGrid(dbg1);
  Panelquery = new QueryPanel(engine());
  Panelquery->setObjectName(QStringLiteral("Panelquery"));
  rightBox->addWidget(Panelquery, 1);
  // The query panel is attached without a grid and sits hidden under the record view.
  Panelquery->attach(this, nullptr);
  Panelquery->hide();
  rightBox->addStretch(0);
  // Only the right side stretches when the window resizes. The tree starts at 200 against 500.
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

  wireEvents();
  // The record view's field hooks lead to the detail handlers. Its key-press hook returns true
  // whenever the form is not editable.
  panel_v->HDpop = [this](const QString& fieldid) { guarded([&] { DTpop(fieldid); }); };
  panel_v->HDKeyDown = [this](const QString& fieldid) { guarded([&] { DTKeyDown(fieldid); }); };
  panel_v->HDKeyPress = [this](const QString&, QKeyEvent*) { return !editable; };
  connect(treePanel, &TreePanel::nodeChanged, this, [this](int node) { guarded([&] { TreeView1Change(node); }); });
  connect(treePanel, &TreePanel::nodeDoubleClicked, this, [this](int) { guarded([&] { dbg1DblClick(); }); });
  connect(treePanel, &TreePanel::nodeDropped, this,
          [this](int dragged, int target) { guarded([&] { TreeView1DragDrop(dragged, target); }); });
}

bool Ttype20::Init() {
  placeAtOpeningSize();
  colors = services().colors;
  caller_.take(*this);

  splitLookupRequest();
  takeLinkValuesAsPremise();
  openFieldRows(namedFieldRowsSql(formid));
  applyFormFlags();
  // Add-child is shown exactly when applyFormFlags leaves add visible.
  BT_addchild->setVisible(BT_ADD->isVisible());

  buildPrintMenu();
  applyCaption();
  // The tree setting has to be read before buildHeaderAndDetail, which takes its nodeid and
  // listfield columns.
  treeset = readTreeSetting(engine().connection(), formid);
  buildLinkMenu();
  Panelquery->setForm(formid, formtype, 1);
  Panelquery->openSavedQueries();

  detailsql = quorin::detailsql(dttable);
  // The first open reads no rows and has no access conditions. Those are appended to detailsql
  // afterwards, so only later reads carry them.
  openDetail(detailsql + QStringLiteral(" and 1=2"));
  detailsql += accessConditions(engine().connection(), formid, engine().curusercode());
  // The caption columns carry the handler too: the node's caption follows them.
  buildHeaderAndDetail(false, {treeset.nodeid, treeset.listfield});
  panel_v->setColors(colors);
  // Because the record view never relayouts, it gets its width once: the header's width, or
  // kOpeningWidth when that is larger.
  panel_v->resize(std::max(Panel3->width(), kOpeningWidth), panel_v->height());
  {
    SysdictPickLists pickLists(engine().scratch());
    panel_v->build(*data_gfield, dsdt, pickLists);
  }
  openHeader();

  if (!request.premissvalues.isEmpty() || !request.linkFields.isEmpty()) {
    fillHeaderFromPremise();
    // loaded is raised before this read and tree rebuild. The tree binding, which was given loaded
    // at construction, therefore already sees it set.
    loaded = true;
    // The rows are read in treecontrol order before the tree is rebuilt from them.
    openDetail(linkedDetailSql() + QStringLiteral(" order by treecontrol "));
    rebuildTree();
  }

  loaded = true;
  dtTableAfterScroll();
  finishInit();
  return true;
}

// The detail read for the header's values always quotes the link values.
QString Ttype20::linkedDetailSql() const { return HeadDetailFrame::linkedDetailSql(LinkQuoting::Always); }

}  // namespace quorin
