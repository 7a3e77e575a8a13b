// Ttype02: building the window (Init and its controls).
#include "templates/type02/ttype02.h"

#include "engine/column_spec.h"
#include "engine/detail_keys.h"
#include "engine/engine_context.h"
#include "engine/gfield_rows.h"
#include "engine/sql_quote.h"
#include "engine/tree_dataset.h"
#include "engine/tree_setting.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/data_source.h"
#include "templates/common/grid_builder.h"
#include "templates/common/grid_formats.h"
#include "templates/common/header_panel.h"
#include "templates/common/list_statement.h"
#include "templates/common/query_panel.h"
#include "templates/common/tree_panel.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorin {

Ttype02::Ttype02(const FrameServices& services, QWidget* parent)
    : TemplateFrame(services, parent), freeText_(this) {
  setObjectName(QStringLiteral("Ttype02"));
  Connection& cn = engine().connection();
  data_gfield = new Query(cn, this);
  data_tablekey = new Query(cn, this);
  client_hdtable = new TreeDataset(cn, this);
  dshd = new DataSource(client_hdtable, this);
  buildControls();
  watchChanges(client_hdtable);
}

Ttype02::~Ttype02() = default;

void Ttype02::buildControls() {
  BT_ADD->setText(QStringLiteral("增加同级"));
  BT_addchild = new QAction(frameIcon(FrameIcon::Add), QStringLiteral("增加下级"), this);
  BT_addchild->setObjectName(QStringLiteral("BT_addchild"));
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

  dbg1 = addEditGrid(client_hdtable);
  bodyLayout->removeWidget(dbg1);
  dbg1->setParent(right);
  rightLayout->addWidget(dbg1, 1);
  dbg1->setMultiSelect(true);
  dbg1->hide();

  Panelquery = new QueryPanel(engine());
  Panelquery->setObjectName(QStringLiteral("Panelquery"));
  Panelquery->attach(this, dbg1);
  // A run starts again from the base statement: the look-up restrictions and the tree order
  // of the opening no longer apply, and the tree stays as it is.
  Panelquery->setRunHandler([this](const QString& clause) {
    reopenWithClause(*client_hdtable, listsql, clause);
    applyUpdateKey();
    client_hdtable->setIndexFieldNames(gformText("index1"));
    if (!client_hdtable->isEmpty()) client_hdtable->first();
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

  connect(dbg1, &DataGrid::editButtonClicked, this, [this](int column) {
    guarded([&] { dbg1EditButtonClick(column); });
  });
  connect(dbg1, &DataGrid::operationFailed, this, [this](const QString& text) { port().error(text); });
  connect(dbg1->tableView(), &QAbstractItemView::doubleClicked, this, [this] {
    guarded([&] { dbg1DblClick(); });
  });

  connect(client_hdtable, &RecordSet::afterInsert, this, [this] { guarded([&] { client_hdtableAfterInsert(); }); });
  for (auto signal : {&RecordSet::afterScroll, &RecordSet::afterPost, &RecordSet::afterDelete,
                      &RecordSet::afterCancel, &RecordSet::afterOpen})
    connect(client_hdtable, signal, this, [this] { guarded([&] { HDTable(); }); });
  connect(client_hdtable, &RecordSet::fieldChanged, this,
          [this](const QString& fieldid) { guarded([&] { client_HDChange(fieldid); }); });
}

bool Ttype02::Init() {
  if (closeIfReserved()) return false;
  colors = services().colors;
  placeAtOpeningSize();
  caller_ = callerdataset;
  callerGfield_ = callergfield;
  callerGrid_ = static_cast<DataGrid*>(callergrid);

  openGform();
  data_gfield->close();
  data_gfield->setSql(QStringLiteral("select *  from gfield where headflag=0 and formid=") +
                      QString::number(formid) + QStringLiteral(" order by statisid "));
  data_gfield->open();

  applyFormFlags();
  // The tree list follows queryform alone: a query-only form adds, deletes and saves nothing.
  const bool writable = editable;
  for (QAction* button : {BT_ADD, BT_Del, BT_save, BT_cancel}) button->setVisible(writable);
  BT_find->setVisible(true);
  BT_addchild->setVisible(true);
  BT_addchild->setEnabled(canadd);
  treePanel->setDragEnabled(writable);
  // A row leaves with its subtree, through 删除; the grid's own one-row delete would orphan it.
  GridOperations ops = dbg1->allowedOperations();
  ops.setFlag(GridOperation::Delete, false);
  dbg1->setAllowedOperations(ops);
  splitLookupRequest();
  buildPrintMenu();

  hdtable = gformText("hdtable");
  data_tablekey->close();
  data_tablekey->setSql(QStringLiteral("select * from _systablekey where tablename=") + sqlText(hdtable));
  data_tablekey->open();
  treeset = readTreeSetting(engine().connection(), formid);

  applyCaption();
  buildLinkMenu();

  listsql = quorin::listsql(hdtable);
  openList();

  if (autoReturnDue()) {
    // The only row the typed text fits goes back at once; the window is never shown.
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
  Panel3->setColors(colors);
  {
    SysdictPickLists pickLists(engine().scratch());
    Panel3->build(*data_gfield, dshd, pickLists);
  }
  watchFieldChanges();
  applyUpdateKey();

  loaded = true;
  client_hdtable->setIndexFieldNames(gformText("index1"));
  FormShow();
  HDTable();
  finishInit();
  return true;
}

void Ttype02::openList() {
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
  client_hdtable->setSql(listsql + listConditions(r) + treeListOrder(treeset.nodeid));
  client_hdtable->open();
}

bool Ttype02::autoReturnDue() const {
  return client_hdtable->recordCount() == 1 && !typedtext.isEmpty() && BT_return->isVisible() &&
         !frombutton && caller_;
}

void Ttype02::watchFieldChanges() {
  calcFields_.clear();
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
    if (sum || rows.flag(row, calcCol)) calcFields_.insert(fieldid);
  }
}

void Ttype02::applyUpdateKey() {
  QString keys = updateKeyFields(*data_tablekey, client_hdtable->fieldNames());
  if (keys.isEmpty()) keys = client_hdtable->fieldNames().join(u';');
  client_hdtable->setKeyFields(keys);
}

void Ttype02::FormClose() {
  client_hdtable->close();
  Panelquery->client_queryInit->close();
  Panelquery->client_querytable->close();
}

bool Ttype02::hasUnsavedChanges() const {
  return TemplateFrame::hasUnsavedChanges() || !client_hdtable->pendingMoves().empty();
}

QString Ttype02::refusedDropText() { return QStringLiteral("不能把结点移到它自己或它的下级结点之下"); }

QString Ttype02::missingTargetText() { return QStringLiteral("目标结点的记录不在当前列表中，不能移动"); }

}  // namespace quorin
