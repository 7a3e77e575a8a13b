// Ttype02: building the window (Init and its controls).
#include "templates/type02/ttype02.h"

#include "engine/engine_context.h"
#include "engine/tree_dataset.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/data_source.h"
#include "templates/common/frame_icons.h"
#include "templates/common/header_panel.h"
#include "templates/common/list_statement.h"
#include "templates/common/query_panel.h"
#include "templates/common/tree_panel.h"

#include <QAction>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorin {

// Rows::Tree makes the base list a tree-ordered copy. The binding is created last because it needs
// treePanel, which buildControls creates.
Ttype02::Ttype02(const FrameServices& services, QWidget* parent) : ListFrame(services, Rows::Tree, parent) {
  setObjectName(QStringLiteral("Ttype02"));
  // The base class's pointer is narrowed here so that this class can reach the pending subtree
  // moves.
  client_hdtable = static_cast<TreeDataset*>(ListFrame::client_hdtable);
  dshd = new DataSource(client_hdtable, this);
  buildControls();
  tree_ = std::make_unique<TreeRowsBinding>(*treePanel, *client_hdtable, loaded, engine());
}

Ttype02::~Ttype02() = default;

void Ttype02::buildControls() {
  BT_ADD->setText(QStringLiteral("增加同级"));
  BT_addchild = new QAction(frameIcon(FrameIcon::Add), QStringLiteral("增加下级"), this);
  BT_addchild->setObjectName(QStringLiteral("BT_addchild"));
  // Placed on the toolbar just before 删除, and sized like 增加同级 so the two add buttons match.
  ToolBar1->insertAction(BT_Del, BT_addchild);
  if (QToolButton* add = toolButton(BT_ADD)) {
    if (QToolButton* child = toolButton(BT_addchild)) {
      child->setMinimumSize(add->minimumSize());
      child->setAutoRaise(true);
    }
  }
  connect(BT_addchild, &QAction::triggered, this, [this] { BT_addchildClick(); });

  Splitter1 = new QSplitter(Qt::Horizontal, body());
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  treePanel = new TreePanel(Splitter1);
  TreeView1 = treePanel->TreeView1;
  treePanel->setDragEnabled(true);
  auto* right = new QWidget(Splitter1);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  Splitter1->addWidget(treePanel);
  Splitter1->addWidget(right);
  // Only the right side grows when the window is resized; the tree starts at 220 pixels against
  // 480.
  Splitter1->setStretchFactor(0, 0);
  Splitter1->setStretchFactor(1, 1);
  Splitter1->setSizes({220, 480});
  bodyLayout->addWidget(Splitter1, 1);

  Panel3 = new HeaderPanel(HeaderMode::OneColumn);
  Panel3->setObjectName(QStringLiteral("Panel3"));
  // The record view's controls take the width the splitter leaves them.
  Panel3->setRelayoutOnResize(true);
  auto* scroll = new QScrollArea(right);
  scroll->setObjectName(QStringLiteral("Panel3Scroll"));
  scroll->setWidget(Panel3);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  rightLayout->addWidget(scroll, 1);

  buildGrid(false);
  // The grid moves from the body into the right pane under the record view and starts hidden;
  // switchView swaps the two.
  bodyLayout->removeWidget(dbg1);
  dbg1->setParent(right);
  rightLayout->addWidget(dbg1, 1);
  dbg1->hide();
  // A run starts again from the base statement: the look-up restrictions and the tree order
  // of the opening no longer apply, and the tree stays as it is.
  Panelquery->setRunHandler([this](const QString& clause) {
    reopenWithClause(*client_hdtable, listsql, clause);
    applyUpdateKey();
    client_hdtable->setIndexFieldNames(gformText("index1"));
    if (!client_hdtable->isEmpty()) client_hdtable->first();
    // BT_findClick disables 增加下级 while the query panel is open, so a run turns it back on
    // according to canadd.
    BT_addchild->setEnabled(canadd);
  });

  F11 = new QAction(QStringLiteral("F11"), this);
  F11->setShortcut(QKeySequence(QStringLiteral("Ctrl+F11")));
  F11->setShortcutContext(Qt::WindowShortcut);
  addAction(F11);
  connect(F11, &QAction::triggered, this, [this] { switchView(); });

  connect(treePanel, &TreePanel::nodeChanged, this, [this](int node) { guarded([&] { TreeView1Change(node); }); });
  connect(treePanel, &TreePanel::nodeDoubleClicked, this, [this](int) { guarded([&] { dbg1DblClick(); }); });
  connect(treePanel, &TreePanel::nodeDropped, this,
          [this](int dragged, int target) { guarded([&] { TreeView1DragDrop(dragged, target); }); });

  Panel3->HDpop = [this](const QString& fieldid) { guarded([&] { HDpop(fieldid); }); };
  Panel3->HDKeyDown = [this](const QString& fieldid) { guarded([&] { HDKeyDown(fieldid); }); };
  Panel3->HDKeyPress = [this](const QString&, QKeyEvent*) { return !editable; };
}

bool Ttype02::Init() {
  // The order matters. The flags must be read before the button visibility is set. treeset must be
  // read before openList, whose ordering needs nodeid. The list must be open before the
  // automatic-return check, which inspects its rows.
  if (closeIfReserved()) return false;
  colors = services().colors;
  placeAtOpeningSize();
  caller_.take(*this);

  openFieldRows();
  applyFormFlags();
  // The tree list follows queryform alone: a query-only form adds, deletes and saves nothing.
  const bool writable = editable;
  for (QAction* button : {BT_ADD, BT_Del, BT_save, BT_cancel}) button->setVisible(writable);
  BT_find->setVisible(true);
  BT_addchild->setVisible(true);
  BT_addchild->setEnabled(canadd);
  // Dragging moves whole subtrees, so it is allowed only on an editable form.
  treePanel->setDragEnabled(writable);
  // A row leaves with its subtree, through 删除; the grid's own one-row delete would orphan it.
  GridOperations ops = dbg1->allowedOperations();
  ops.setFlag(GridOperation::Delete, false);
  dbg1->setAllowedOperations(ops);
  splitLookupRequest();
  buildPrintMenu();

  treeset = readTreeSetting(engine().connection(), formid);
  applyCaption();
  buildLinkMenu();

  // Kept as the base statement; openList and the query panel's runs both start from it.
  listsql = quorin::listsql(hdtable);
  openList();

  // The check comes before the query panel, columns and record view are built, so a window that
  // returns at once skips that setup.
  if (autoReturnDue(true)) {
    // The only row the typed text fits goes back at once; the window is never shown.
    returnPicked();
    close();
    return false;
  }

  Panelquery->setForm(formid, formtype, 0);
  Panelquery->openSavedQueries();
  buildColumns();
  Panel3->setColors(colors);
  {
    // The pick lists exist only for the duration of Panel3's build.
    SysdictPickLists pickLists(engine().scratch());
    Panel3->build(*data_gfield, dshd, pickLists);
  }
  applyUpdateKey();

  // loaded is set before FormShow and HDTable because both return at once while it is false.
  loaded = true;
  client_hdtable->setIndexFieldNames(gformText("index1"));
  FormShow();
  HDTable();
  finishInit();
  return true;
}

void Ttype02::openList() {
  client_hdtable->close();
  // Example: for table t with no restrictions, this gives "select * from t where 1=1 " followed by
  // the order that treeListOrder builds from the node-id field.
  client_hdtable->setSql(listsql + listConditions(restriction()) + treeListOrder(treeset.nodeid));
  client_hdtable->open();
}

bool Ttype02::hasUnsavedChanges() const {
  // Subtree moves are held apart from the logged row changes, so either kind alone counts as
  // unsaved.
  return TemplateFrame::hasUnsavedChanges() || !client_hdtable->pendingMoves().empty();
}

QString Ttype02::refusedDropText() { return QStringLiteral("不能把结点移到它自己或它的下级结点之下"); }

QString Ttype02::missingTargetText() { return QStringLiteral("目标结点的记录不在当前列表中，不能移动"); }

}  // namespace quorin
