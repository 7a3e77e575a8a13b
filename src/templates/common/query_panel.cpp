/*
 * Builds the condition panel that a template shows in place of its grid. The left grid edits
 * condition rows in client_querytable, and the right grid lists the user's saved query names in
 * client_queryInit. openSavedQueries must run after setForm, since both statements bind the owner,
 * form id and form type stored there. A double click on a saved name loads its rows into the left
 * grid. BT_findClick closes the panel, translates the rows into a clause and passes it to the run
 * handler and the conditionsRun signal.
 */
#include "templates/common/query_panel.h"

#include "engine/engine_context.h"
#include "engine/query_clause.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/ui/data_grid.h"
#include "templates/common/field_chooser.h"
#include "templates/common/query_panel_support.h"
#include "templates/common/save_query_dialog.h"
#include "templates/common/template_frame.h"

#include <QAction>
#include <QBoxLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace quorin {

namespace {
// The working copy takes exactly the columns of _sysquerydetail, in their order.
const QString kEmptyConditionsSql = QStringLiteral(
    "SELECT username, formid, formtype, queryname, queryid, joinflag, notflag, fieldid, fieldname, "
    "conflag, fieldvalue, sequence, data_type FROM _sysquerydetail where 1=2");
// The owner, form and name are bound values: a typed name never becomes statement text.
const QString kSavedNamesSql = QStringLiteral(
    "select * from _sysquery where username=:username and formid = :formid and formtype= :formtype");
// Loads one saved query's rows in sequence order, so the conditions come back in the order they
// were stored.
const QString kSavedConditionsSql = QStringLiteral(
    "select * from _sysquerydetail where username=:username and formid = :formid and formtype= :formtype"
    " and queryname=:queryname order by sequence");

// Parameters are cleared first so a name bound for an earlier statement does not linger; the
// saved-conditions load then adds queryname itself.
void bindOwner(ClientDataset& ds, const QString& username, int formid, int formtype) {
  ds.clearParams();
  ds.setParam(QStringLiteral("username"), username);
  ds.setParam(QStringLiteral("formid"), formid);
  ds.setParam(QStringLiteral("formtype"), formtype);
}
}  // namespace

QueryPanel::QueryPanel(EngineContext& engine, QWidget* parent) : QWidget(parent), engine_(engine) {
  setObjectName(QStringLiteral("Panelquery"));
  // Both datasets belong to the panel; neither is opened until openSavedQueries.
  client_querytable = new ClientDataset(engine.connection(), this);
  client_queryInit = new ClientDataset(engine.connection(), this);

  Splitter1 = new QSplitter(Qt::Horizontal, this);
  Splitter1->setChildrenCollapsible(false);

  dbgleft = new DataGrid(Splitter1);
  dbgleft->setObjectName(QStringLiteral("dbgleft"));
  GridColumn* join = dbgleft->addColumn(QStringLiteral("joinflag"), QStringLiteral("连接"));
  join->setWidth(50);
  join->setPickList({QStringLiteral("与"), QStringLiteral("或")});
  GridColumn* negate = dbgleft->addColumn(QStringLiteral("notflag"), QStringLiteral("取反"));
  negate->setWidth(40);
  negate->setCheckBoxes(true);
  GridColumn* field = dbgleft->addColumn(QStringLiteral("fieldname"), QStringLiteral("字段"));
  field->setWidth(130);
  field->setEditButton(true);
  dbgleft->addColumn(QStringLiteral("conflag"), QStringLiteral("条件"))->setWidth(70);
  dbgleft->addColumn(QStringLiteral("fieldvalue"), QStringLiteral("值"))->setWidth(160);
  for (int i = 0; i < dbgleft->columnCount(); ++i) dbgleft->column(i)->setTitleButton(false);
  // Rows come from 增加条件 and the field chooser only: Enter after the last value must not
  // leave an empty condition behind that the translation would refuse.
  dbgleft->setAllowedOperations(GridOperation::Update | GridOperation::Delete);
  dbgleft->setDataSet(client_querytable);

  dbgright = new DataGrid(Splitter1);
  dbgright->setObjectName(QStringLiteral("dbgright"));
  dbgright->addColumn(QStringLiteral("queryname"), QStringLiteral("预存条件"))->setWidth(150);
  dbgright->column(0)->setTitleButton(false);
  dbgright->setReadOnly(true);
  dbgright->setDataSet(client_queryInit);
  // The saved-name grid is read-only; its double clicks are caught on the viewport by eventFilter.
  dbgright->tableView()->viewport()->installEventFilter(this);

  Splitter1->addWidget(dbgleft);
  Splitter1->addWidget(dbgright);
  Splitter1->setStretchFactor(0, 1);
  Splitter1->setStretchFactor(1, 0);
  // The condition grid takes any extra width; the name list starts at 170 pixels beside 520 for
  // the conditions.
  Splitter1->setSizes({520, 170});

  Panel3 = new QWidget(this);
  Panel3->setObjectName(QStringLiteral("Panel3"));
  auto* bar = new QHBoxLayout(Panel3);
  bar->setContentsMargins(6, 4, 6, 4);
  BT_queryadd = new QPushButton(QStringLiteral("增加条件"), Panel3);
  BT_queryadd->setObjectName(QStringLiteral("BT_queryadd"));
  BT_querydel = new QPushButton(QStringLiteral("删除条件"), Panel3);
  BT_querydel->setObjectName(QStringLiteral("BT_querydel"));
  BT_querysave = new QPushButton(QStringLiteral("保存条件"), Panel3);
  BT_querysave->setObjectName(QStringLiteral("BT_querysave"));
  bar->addWidget(BT_queryadd);
  bar->addWidget(BT_querydel);
  bar->addWidget(BT_querysave);
  bar->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Splitter1, 1);
  layout->addWidget(Panel3);

  connect(BT_queryadd, &QPushButton::clicked, this, [this] { BT_queryaddClick(); });
  connect(BT_querydel, &QPushButton::clicked, this, [this] { BT_querydelClick(); });
  connect(BT_querysave, &QPushButton::clicked, this, [this] { BT_querysaveClick(); });
  connect(client_querytable, &RecordSet::afterScroll, this, [this] { data_querytableAfterScroll(); });
  // The list is refilled as an editor opens too, so it always fits the row being edited.
  connect(dbgleft, &DataGrid::aboutToEdit, this, [this](int column) {
    if (dbgleft->column(column) == dbgleft->columnByFieldName(QStringLiteral("conflag")))
      data_querytableAfterScroll();
  });
  connect(dbgleft, &DataGrid::editButtonClicked, this, [this](int column) {
    if (dbgleft->column(column) == dbgleft->columnByFieldName(QStringLiteral("fieldname")))
      dbgleftColumns3EditButtonClick();
  });
  connect(dbgleft, &DataGrid::operationFailed, this, [this](const QString& text) { engine_.port().error(text); });
  // notflag may not be null in the table: a row nobody ticked is "not negated".
  connect(client_querytable, &RecordSet::beforePost, this, [this] {
    const Field notflag = client_querytable->findField(QStringLiteral("notflag"));
    if (notflag && notflag.isNull()) notflag.setValue(0);
  });

  // The panel starts hidden; BT_findClick shows it.
  hide();
}

QueryPanel::~QueryPanel() = default;

void QueryPanel::setForm(int formid, int formtype, int headflag) {
  formid_ = formid;
  formtype_ = formtype;
  headflag_ = headflag;
}

// The conditions copy is reopened from a statement that matches no row, so it has
// _sysquerydetail's columns but no rows; the operator list is then cleared to match.
void QueryPanel::openSavedQueries() {
  client_queryInit->close();
  client_queryInit->setSql(kSavedNamesSql);
  bindOwner(*client_queryInit, engine_.curusername(), formid_, formtype_);
  client_queryInit->open();
  client_querytable->close();
  client_querytable->clearParams();
  client_querytable->setSql(kEmptyConditionsSql);
  client_querytable->open();
  data_querytableAfterScroll();
}

void QueryPanel::attach(TemplateFrame* frame, QWidget* covered) {
  frame_ = frame;
  covered_ = covered;
  // Nothing happens when the panel already has a parent, or when the covered widget is missing or
  // has no parent.
  if (parentWidget() || !covered || !covered->parentWidget()) return;
  // Into the covered widget's layout, right after it.
  auto* box = qobject_cast<QBoxLayout*>(covered->parentWidget()->layout());
  // Without a box layout the panel only takes the covered widget's parent, leaving its placement
  // to that parent.
  if (!box) {
    setParent(covered->parentWidget());
    return;
  }
  const int at = box->indexOf(covered);
  // An index of -1 means covered is not in the box, so the panel goes at the end instead.
  box->insertWidget(at < 0 ? box->count() : at + 1, this, 1);
  hide();
}

// The parameter says whether the panel is open. While it is open, add, delete, save and cancel are
// disabled; when it is closed, each follows its can flag.
void QueryPanel::setEditingButtonsEnabled(bool open) {
  if (!frame_) return;
  frame_->BT_ADD->setEnabled(!open && frame_->canadd);
  frame_->BT_Del->setEnabled(!open && frame_->candelete);
  frame_->BT_save->setEnabled(!open && frame_->cansave);
  frame_->BT_cancel->setEnabled(!open && frame_->cancancel);
}

void QueryPanel::finishPendingEdit() {
  // The cell editor is committed before the row is posted, so a value still being typed reaches
  // the dataset.
  commitOpenEditor(*dbgleft);
  if (client_querytable->isEditing()) client_querytable->post();
}

void QueryPanel::BT_findClick() {
  // BT_findClick toggles: the first press swaps the grid for the panel, and the second swaps back
  // and runs the conditions.
  if (!isOpen()) {
    if (covered_) covered_->hide();
    show();
    setEditingButtonsEnabled(true);
    return;
  }
  setEditingButtonsEnabled(false);
  hide();
  if (covered_) covered_->show();
  runConditions();
}

// Returns false when reading or translating the rows fails, when the clause is refused (its
// refusal shown as a message), or when the run handler fails. lastClause_ is set before the
// handler runs. conditionsRun is emitted only after the handler succeeds, or when no handler is
// set.
bool QueryPanel::runConditions() {
  QueryClause clause;
  if (!reportingDbErrors(engine_.port(), [&] {
        finishPendingEdit();
        clause = translateConditions(readConditions(*client_querytable));
      }))
    return false;
  if (!clause.ok()) {
    engine_.port().message(clause.refusal);
    return false;
  }
  lastClause_ = clause.text;
  if (runHandler_ && !reportingDbErrors(engine_.port(), [&] { runHandler_(clause.text); })) return false;
  emit conditionsRun(clause.text);
  return true;
}

void QueryPanel::BT_queryaddClick() {
  // Add and delete commit the open editor first and do nothing on a closed copy; delete also needs
  // at least one row.
  reportingDbErrors(engine_.port(), [this] {
    commitOpenEditor(*dbgleft);
    if (client_querytable->active()) client_querytable->append();
  });
}

void QueryPanel::BT_querydelClick() {
  reportingDbErrors(engine_.port(), [this] {
    commitOpenEditor(*dbgleft);
    if (client_querytable->active() && client_querytable->recordCount() > 0) client_querytable->deleteRecord();
  });
}

void QueryPanel::BT_querysaveClick() {
  if (!reportingDbErrors(engine_.port(), [this] { finishPendingEdit(); })) return;
  Tsavequey dialog(engine_, formid_, formtype_, *client_querytable, *client_queryInit, this);
  dialog.exec();
  // A negative overlongRow means every value fit. Otherwise the grid moves to that row and the
  // value cell takes focus.
  if (dialog.overlongRow() < 0) return;
  // The value that does not fit waits, in its cell, for the user to shorten it.
  reportingDbErrors(engine_.port(), [&] { client_querytable->moveTo(dialog.overlongRow()); });
  dbgleft->focusField(QStringLiteral("fieldvalue"));
}

void QueryPanel::dbgrightDblClick() {
  reportingDbErrors(engine_.port(), [this] {
    QString name;
    // With no saved name to read, the name stays empty and the statement runs with that empty
    // name.
    if (client_queryInit->active() && !client_queryInit->isEmpty())
      name = client_queryInit->fieldByName(QStringLiteral("queryname")).asString();
    client_querytable->close();
    client_querytable->setSql(kSavedConditionsSql);
    bindOwner(*client_querytable, engine_.curusername(), formid_, formtype_);
    client_querytable->setParam(QStringLiteral("queryname"), name);
    client_querytable->open();
    data_querytableAfterScroll();
  });
}

void QueryPanel::data_querytableAfterScroll() {
  GridColumn* conflag = dbgleft->columnByFieldName(QStringLiteral("conflag"));
  if (!conflag) return;
  conflag->clearPickList();
  // The list stays empty on a closed or empty copy; otherwise operatorsForDataType picks operators
  // by the row's data_type.
  if (!client_querytable->active() || client_querytable->isEmpty()) return;
  const Field type = client_querytable->findField(QStringLiteral("data_type"));
  if (type) conflag->setPickList(operatorsForDataType(type.asString()));
}

void QueryPanel::dbgleftColumns3EditButtonClick() {
  // The field chooser works on the open condition copy with the form's headflag.
  if (!client_querytable->active()) return;
  Tformquery chooser(engine_, formid_, headflag_, *client_querytable, dbgleft, this);
  chooser.exec();
}

bool QueryPanel::eventFilter(QObject* watched, QEvent* event) {
  // The event is passed on unchanged, so the grid still handles the click itself.
  if (watched == dbgright->tableView()->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    // After the grid has moved to the row under the mouse.
    QMetaObject::invokeMethod(this, &QueryPanel::dbgrightDblClick, Qt::QueuedConnection);
  }
  return QWidget::eventFilter(watched, event);
}

// The new statement is baseSql followed by the clause. Unsent changes are cancelled before the
// close, and the list ends on its first row.
void reopenWithClause(ClientDataset& list, const QString& baseSql, const QString& clause) {
  const QString statement = baseSql + clause;
  list.connection().prepare(statement);  // a refused statement stops here, the list untouched
  list.cancelUpdates();
  list.close();
  list.setSql(statement);
  list.open();
  list.first();
}

}  // namespace quorin
