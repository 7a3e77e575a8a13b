// Ttype03: building the window (Init and its controls), the tree and the listings.
#include "templates/type03/ttype03.h"

#include "engine/engine_context.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"
#include "templates/common/list_statement.h"
#include "templates/common/query_panel.h"
#include "templates/common/tree_model.h"
#include "templates/common/tree_panel.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace quorin {

// Rows::Plain means the list is a flat copy. data_lefttree is a separate query on the same
// connection that holds the classification rows the tree is built from.
Ttype03::Ttype03(const FrameServices& services, QWidget* parent) : ListFrame(services, Rows::Plain, parent) {
  setObjectName(QStringLiteral("Ttype03"));
  data_lefttree = new Query(engine().connection(), this);
  buildControls();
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
  // Only the right pane stretches; the tree starts at 200 pixels against 500.
  Splitter1->setStretchFactor(1, 1);
  Splitter1->setSizes({200, 500});
  bodyLayout->addWidget(Splitter1, 1);

  buildGrid(true);
  bodyLayout->removeWidget(dbg1);
  dbg1->setParent(right);
  rightLayout->addWidget(dbg1, 1);
  // A run starts from the base statement: neither the tree's choice nor a look-up's
  // restrictions are part of it.
  Panelquery->setRunHandler([this](const QString& clause) {
    reopenWithClause(*client_hdtable, listsql, clause);
    client_hdtable->setIndexFieldNames(gformText("index1"));
    // The run replaces the listed rows with the query's results.
    applyUpdateKey(true);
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
  // By default a double click on a node lists the rows of that node and of all its descendants.
  RB_child->setChecked(true);
  for (QRadioButton* rb : {RB_normal, RB_child, RB_left, RB_all})
    if (status) status->addWidget(rb);
  if (status) status->addStretch(1);
  // Only 未分配 and 所有 list rows when clicked. 当前分类 and 包含子分类 just choose what the next double click
  // on a node lists.
  connect(RB_left, &QRadioButton::clicked, this, [this] { guarded([&] { RB_leftClick(); }); });
  connect(RB_all, &QRadioButton::clicked, this, [this] { guarded([&] { RB_allClick(); }); });

  connect(treePanel, &TreePanel::nodeChanged, this, [this](int node) { guarded([&] { TreeView1Change(node); }); });
  connect(treePanel, &TreePanel::nodeDoubleClicked, this, [this](int) { guarded([&] { TreeView1DblClick(); }); });
  dbg1->keyDown = [this](QKeyEvent* event) { return dbg1KeyDown(event); };
}

bool Ttype03::Init() {
  colors = services().colors;
  placeAtOpeningSize();
  caller_.take(*this);

  openFieldRows();
  applyFormFlags();
  const bool writable = editable;
  for (QAction* button : {BT_ADD, BT_Del, BT_save, BT_cancel}) button->setVisible(writable);
  BT_find->setVisible(true);

  splitLookupRequest();
  buildPrintMenu();
  // Reads the tree's form, settings and table, then loads the classification rows that FormShow
  // builds the tree from.
  const ClassificationTree tree = readClassificationTree(engine().connection(), formid);
  treeformid = tree.treeformid;
  treeset = tree.setting;
  treetable = tree.table;
  openClassificationRows(*data_lefttree, tree);

  applyCaption();
  buildLinkMenu();

  listsql = quorin::listsql(hdtable);
  QString first;
  // A look-up keeps the caller's restrictions but drops the link fields. A linked opening uses the
  // link fields alone. A menu opening appends " and 1=2", giving "select * from t where 1=1  and
  // 1=2", which returns no rows.
  if (caller_) {
    ListRestriction r = restriction();
    r.linkFields.clear();
    r.linkValues.clear();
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

  // Checked against the first listing, before the query panel and columns are set up.
  if (autoReturnDue()) {
    returnPicked();
    close();
    return false;
  }

  Panelquery->setForm(formid, formtype, 0);
  Panelquery->openSavedQueries();
  buildColumns();
  client_hdtable->setIndexFieldNames(gformText("index1"));
  applyUpdateKey(true);

  // Set before FormShow, because TreeView1Change does nothing while loaded is false.
  loaded = true;
  FormShow();
  HDTableAfterScroll();
  finishInit();
  return true;
}

void Ttype03::FormShow() {
  if (!data_lefttree->active()) return;
  const bool was = loaded;
  // loaded is cleared while the tree is built, so the selection changes the build fires do not run
  // TreeView1Change; that call then runs once for the final selection.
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
  // A negative node clears the key. The key comes from the node's caption, while the code comes
  // from the panel.
  nodekey = node < 0 ? QString() : nodeKeyOfCaption(treePanel->model()->nodes().node(node).caption);
  // Leaving 所有 or 未分配 falls back to 包含子分类, so the next double click lists a subtree.
  if (RB_all->isChecked() || RB_left->isChecked()) RB_child->setChecked(true);
  // Adding and deleting wait until the node's own rows are listed.
  setRowButtons(false);
}

void Ttype03::list(const QString& condition) {
  const QString statement = listsql + condition;
  // A statement the database refuses leaves the list as it was.
  engine().connection().prepare(statement);
  // Edits still pending on the current list are dropped before the new statement is opened.
  client_hdtable->cancelUpdates();
  client_hdtable->close();
  client_hdtable->setSql(statement);
  client_hdtable->open();
  client_hdtable->setIndexFieldNames(gformText("index1"));
  applyUpdateKey(true);
  if (!client_hdtable->isEmpty()) client_hdtable->first();
  HDTableAfterScroll();
}

void Ttype03::TreeView1DblClick() {
  // Nothing is listed without a selected node, a node-id field or a tree table.
  if (treePanel->selectedNode() < 0 || treeset.nodeid.isEmpty() || treetable.isEmpty()) return;
  dbg1->commitEdit();
  if (RB_child->isChecked()) {
    list(subtreeRowsCondition(treeset.nodeid, treetable, nodecode));
  } else if (RB_normal->isChecked()) {
    list(nodeRowsCondition(treeset.nodeid, nodekey));
  } else {
    // With 所有 or 未分配 checked, a double click lists nothing and the buttons stay as they are.
    return;
  }
  // Adding and deleting are enabled only while a node's own rows are listed.
  setRowButtons(true);
}

void Ttype03::RB_leftClick() {
  if (treeset.nodeid.isEmpty() || treetable.isEmpty()) return;
  dbg1->commitEdit();
  list(unassignedRowsCondition(treeset.nodeid, treetable));
  // Unassigned rows belong to no node, so adding and deleting stay off.
  setRowButtons(false);
}

void Ttype03::RB_allClick() {
  dbg1->commitEdit();
  list(QString());
  setRowButtons(false);
}

void Ttype03::HDTableAfterScroll() { showRowCount(QStringLiteral("0/0")); }

void Ttype03::BT_printClick() { treePanel->selectFirst(); }

void Ttype03::FormClose() {
  // The base class closes first; the tree's query is closed last.
  ListFrame::FormClose();
  data_lefttree->close();
}

}  // namespace quorin
