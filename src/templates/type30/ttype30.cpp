// Ttype30: building the window (Init, its controls and the classification tree).
#include "templates/type30/ttype30.h"

#include "engine/access_rules.h"
#include "engine/detail_link.h"
#include "engine/engine_context.h"
#include "engine/named_field_rows.h"
#include "engine/sql_quote.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"
#include "templates/common/delete_guard.h"
#include "templates/common/header_panel.h"
#include "templates/common/query_panel.h"
#include "templates/common/tree_panel.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QRadioButton>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

namespace quorin {

// The tree table's rows are read by a separate query, not by the detail dataset.
Ttype30::Ttype30(const FrameServices& services, QWidget* parent) : HeadDetailFrame(services, parent) {
  setObjectName(QStringLiteral("Ttype30"));
  data_lefttree = new Query(engine().connection(), this);
  headerEvents.postBeforePop = true;
  headerEvents.clearOnEnter = true;
  checkRequiredOnSave = true;
  buildControls();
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
  // The tree starts 200 wide against 500 for the grid; only the grid side takes extra width.
  split->setSizes({200, 500});
  split->setStretchFactor(1, 1);
  bodyLayout->addWidget(split, 1);

  Panelquery = new QueryPanel(engine());
  Panelquery->setObjectName(QStringLiteral("Panelquery"));
  Panelquery->attach(this, dbg1);

  // The listing choices sit in the status strip, left of the navigator and the row counter.
  auto* status = qobject_cast<QHBoxLayout*>(Panel1->layout());
  RB_normal = new QRadioButton(QStringLiteral("当前分类"), Panel1);
  RB_child = new QRadioButton(QStringLiteral("包含子分类"), Panel1);
  RB_left = new QRadioButton(QStringLiteral("未分配"), Panel1);
  RB_all = new QRadioButton(QStringLiteral("所有"), Panel1);
  RB_child->setChecked(true);
  int at = 0;
  // Each choice goes in at the next index, so they sit left to right in listed order, ahead of the
  // status strip's existing widgets.
  for (QRadioButton* rb : {RB_normal, RB_child, RB_left, RB_all}) status->insertWidget(at++, rb);
  connect(RB_left, &QRadioButton::clicked, this, [this] { guarded([&] { RB_leftClick(); }); });
  connect(RB_all, &QRadioButton::clicked, this, [this] { guarded([&] { RB_allClick(); }); });

  Panelquery->setRunHandler([this](const QString& clause) {
    // loaded is false while reopening, so change handlers stay quiet; choose marks 所有 without
    // listing a second time.
    loaded = false;
    choose(RB_all);
    reopenWithClause(*client_dttable, linkedDetailSql(), clause);
    // Restores the grid's sort order, which the reopen resets.
    client_dttable->setIndexFieldNames(index1_);
    loaded = true;
    dtTableAfterScroll();
  });

  wireEvents();
  dbg1->keyDown = [this](QKeyEvent*) { return !editable; };
  connect(treePanel, &TreePanel::nodeChanged, this, [this](int) { TreeView1Change(); });
  connect(treePanel, &TreePanel::nodeDoubleClicked, this, [this](int) { guarded([&] { TreeView1DblClick(); }); });
}

bool Ttype30::Init() {
  placeAtOpeningSize();
  colors = services().colors;
  caller_.take(*this);

  splitLookupRequest();
  openFieldRows(namedFieldRowsSql(formid));
  applyFormFlags();
  Panelquery->setForm(formid, formtype, 1);
  Panelquery->openSavedQueries();
  buildPrintMenu();

  // The classification tree: this form's row names the tree form, whose row names K.
  tree_ = readClassificationTree(engine().connection(), formid);
  nodeidField = tree_.setting.nodeid;
  treetable = tree_.table;
  // Without a node id column no tree rows are opened, and FormShow then builds no tree.
  if (!nodeidField.isEmpty()) openClassificationRows(*data_lefttree, tree_);

  applyCaption();
  buildLinkMenu(FormIdLiteral::Bare);

  // The access conditions are part of detailsql, so every later listing built on it is narrowed
  // for this user.
  detailsql = quorin::detailsql(dttable) + accessConditions(engine().connection(), formid, engine().curusercode());
  buildHeaderAndDetail(false);
  openHeader();

  // A look-up with values: the caller's values narrow the first listing only.
  if (!request.premissvalues.isEmpty()) {
    client_hdtable->edit();
    for (qsizetype i = 0; i < premissfields.size(); ++i) {
      // A field without a matching value is set to, and compared with, an empty string.
      const QString value = i < premissvalues.size() ? premissvalues[i] : QString();
      if (Field f = client_hdtable->findField(premissfields[i])) f.setValue(value);
      // lookupcond builds " and field =value" per field, quoted by sqlText, and is used only for
      // this first listing.
      lookupcond += QStringLiteral(" and ") + premissfields[i] + QStringLiteral(" =") + sqlText(value);
    }
    client_hdtable->post();
    openDetail(detailsql + lookupcond);
    // Runs before loaded is set, so the window returns its only match and closes without ever
    // being shown.
    if (client_dttable->recordCount() == 1 && BT_return->isVisible() && caller_) {
      returnPicked();
      close();
      return false;
    }
    client_dttable->first();
  }

  // Set only after the header edits above, so they did not start a listing through
  // client_HDChange.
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
  if (data_lefttree->active()) treePanel->build(*data_lefttree, tree_.setting, OrphanRule::LeaveOut);
  // Clearing both current index and selection leaves no node chosen, so nothing is listed until
  // the user picks one.
  treePanel->TreeView1->selectionModel()->clearCurrentIndex();
  treePanel->TreeView1->selectionModel()->clearSelection();
}

QString Ttype30::linkedDetailSql() const { return HeadDetailFrame::linkedDetailSql(LinkQuoting::Always); }

}  // namespace quorin
