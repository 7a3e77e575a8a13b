// DocumentFrame: building the document window (levels, tool bar, header panel, grids), Init,
// the status display and the caption.
#include "documents/document_frame.h"

#include "engine/column_spec.h"
#include "engine/engine_context.h"
#include "engine/gfield_rows.h"
#include "engine/shell_port.h"
#include "engine/str_split.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/data_source.h"
#include "templates/common/frame_rules.h"
#include "templates/common/grid_builder.h"
#include "templates/common/grid_formats.h"
#include "templates/common/header_exit.h"
#include "templates/common/header_panel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolBar>

namespace quorin {

// Collects, lowercased, the fieldid of every gfield row whose calcuField flag is set and whose
// headflag equals headflag (0 for the header, 1 for the lines). Lowercasing lets later look-ups
// ignore the case of the field names.
QSet<QString> calculatedFields(RecordSet& gfield, int headflag) {
  QSet<QString> out;
  GfieldRows rows(gfield);
  const int fieldCol = rows.column(QStringLiteral("fieldid"));
  const int calcCol = rows.column(QStringLiteral("calcuField"));
  const int headCol = rows.column(QStringLiteral("headflag"));
  for (int row = 0; row < rows.count(); ++row)
    if (rows.flag(row, calcCol) && rows.integer(row, headCol) == headflag) out.insert(rows.text(row, fieldCol).toLower());
  return out;
}

// Builds only the header level. The lines level comes from addLinesLevel, so a header-only
// document keeps client_dttable and data_sumtable null, and later code checks for that.
DocumentFrame::DocumentFrame(const FrameServices& services, int doctype, QWidget* parent)
    : TemplateFrame(services, parent), doctype_(doctype), freeText_(this) {
  Connection& cn = engine().connection();
  data_gfield = new Query(cn, this);
  client_hdtable = new ClientDataset(cn, this);
  dshd = new DataSource(client_hdtable, this);
  watchChanges(client_hdtable);
  connect(client_hdtable, &RecordSet::afterInsert, this, [this] { guarded([&] { client_hdtableAfterInsert(); }); });
}

DocumentFrame::~DocumentFrame() = default;

void DocumentFrame::addLinesLevel() {
  Connection& cn = engine().connection();
  data_sumtable = new Query(cn, this);
  client_dttable = new ClientDataset(cn, this);
  watchChanges(client_dttable);
  connect(client_dttable, &RecordSet::afterInsert, this, [this] { guarded([&] { client_dttableAfterInsert(); }); });
  // The lines-dependent display is refreshed whenever the current line can change: after a scroll,
  // an open, a delete or a data reset.
  for (auto signal : {&RecordSet::afterScroll, &RecordSet::afterOpen, &RecordSet::afterDelete, &RecordSet::dataReset})
    connect(client_dttable, signal, this, [this] { guarded([&] { dtTableAfterScroll(); }); });
  // Only fields in dtCalc_ run client_DTChange, compared in lowercase like the names
  // calculatedFields stores.
  connect(client_dttable, &RecordSet::fieldChanged, this, [this](const QString& fieldid) {
    if (dtCalc_.contains(fieldid.toLower())) guarded([&] { client_DTChange(fieldid); });
  });
}

namespace {
// A tool button named for the tests and the permissions.
QAction* addNamedAction(QToolBar* bar, const QString& caption, const char* name) {
  QAction* a = bar->addAction(caption);
  a->setObjectName(QLatin1String(name));
  return a;
}
}  // namespace

// The order of creation is the order on the tool bar: with confirmFirst, 确认 comes before 新单,
// otherwise after it. With steps false, bt_PREDOC and bt_NEXTDOC are never created.
void DocumentFrame::addDocumentButtons(bool confirmFirst, bool steps) {
  BT_find->setText(QStringLiteral("清单"));
  if (confirmFirst) BT_postdata = addNamedAction(ToolBar1, QStringLiteral("确认"), "BT_postdata");
  BT_adddoc = addNamedAction(ToolBar1, QStringLiteral("新单"), "BT_adddoc");
  if (!confirmFirst) BT_postdata = addNamedAction(ToolBar1, QStringLiteral("确认"), "BT_postdata");
  BT_deldoc = addNamedAction(ToolBar1, QStringLiteral("删单"), "BT_deldoc");
  BT_return->setVisible(false);
  connect(BT_adddoc, &QAction::triggered, this, [this] { guarded([&] { BT_adddocClick(); }); });
  connect(BT_postdata, &QAction::triggered, this, [this] { guarded([&] { BT_postdataClick(); }); });
  connect(BT_deldoc, &QAction::triggered, this, [this] { guarded([&] { BT_deldocClick(); }); });
  if (!steps) return;
  bt_PREDOC = addNamedAction(ToolBar1, QStringLiteral("向前"), "bt_PREDOC");
  bt_PREDOC->setToolTip(QStringLiteral("上一张"));
  bt_NEXTDOC = addNamedAction(ToolBar1, QStringLiteral("向后"), "bt_NEXTDOC");
  bt_NEXTDOC->setToolTip(QStringLiteral("下一张"));
  connect(bt_PREDOC, &QAction::triggered, this, [this] { guarded([&] { bt_PREDOCClick(); }); });
  connect(bt_NEXTDOC, &QAction::triggered, this, [this] { guarded([&] { bt_NEXTDOCClick(); }); });
}

// statusLable, red and bold on the left, holds the label showdocstatus sets. Label2, pushed right
// by the stretch, holds the entry and confirmation line from showStatusLine.
void DocumentFrame::addStatusRow() {
  auto* statusRow = new QWidget(body());
  auto* statusLayout = new QHBoxLayout(statusRow);
  statusLayout->setContentsMargins(6, 0, 6, 0);
  statusLable = new QLabel(statusRow);
  statusLable->setObjectName(QStringLiteral("statusLable"));
  statusLable->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  Label2 = new QLabel(statusRow);
  Label2->setObjectName(QStringLiteral("Label2"));
  statusLayout->addWidget(statusLable);
  statusLayout->addStretch(1);
  statusLayout->addWidget(Label2);
  bodyLayout->addWidget(statusRow);
}

void DocumentFrame::addHeaderPanel(int stretch) {
  Panel3 = new HeaderPanel(HeaderMode::FourColumns, body());
  Panel3->setObjectName(QStringLiteral("Panel3"));
  bodyLayout->addWidget(Panel3, stretch);
  Panel3->HDpop = [this](const QString& f) { guarded([&] { HDpop(f); }); };
  Panel3->HDKeyDown = [this](const QString& f) { guarded([&] { HDKeyDown(f); }); };
  // A read-only document takes no key but copying.
  Panel3->HDKeyPress = [this](const QString&, QKeyEvent* event) {
    return !editable && !event->matches(QKeySequence::Copy);
  };
}

// Needs addLinesLevel to have run first, since the grid edits client_dttable.
void DocumentFrame::addLinesGrid() {
  dbg1 = addEditGrid(client_dttable);
  gridheadflag = 1;
  offerImport(true);
  wireGrid(dbg1, 1);
}

// Key presses and edit-button look-ups carry the grid's level, so the same handlers serve every
// grid. Failed grid operations go straight to the error box.
void DocumentFrame::wireGrid(DataGrid* grid, int level) {
  grid->keyDown = [this, level](QKeyEvent* event) { return gridKeyDown(event, level); };
  connect(grid, &DataGrid::editButtonClicked, this, [this, grid, level](int column) {
    guarded([&] {
      if (const GridColumn* c = grid->column(column)) lookUp(c->fieldName(), level, true);
    });
  });
  connect(grid, &DataGrid::operationFailed, this, [this](const QString& text) { port().error(text); });
}

// For example, formid 2003 gives "select *  from gfield where  formid=2003 order by statisid ".
QString DocumentFrame::fieldQuery() const {
  return QStringLiteral("select *  from gfield where  formid=") + QString::number(formid) +
         QStringLiteral(" order by statisid ");
}

// fieldname2 falls back to fieldid when fieldname is null or empty. gridlength2 is 100 when
// gridlength is null or 0, otherwise ten times it, so 12 gives 120. order is pasted into the
// statement as given.
QString DocumentFrame::namedFieldQuery(int formid, const QString& order) {
  return QStringLiteral(
             "select *,case when isnull(fieldname,'')='' then fieldid else fieldname end as fieldname2, "
             "case when isnull(gridlength,0)=0 then 100 else gridlength*10 end as gridlength2 from gfield "
             "where formid=") +
         QString::number(formid) + QStringLiteral(" order by ") + order + u' ';
}

// All three buttons are shown first, so a form reused with editable buttons shows them again.
// showdocstatus later narrows confirm and delete by status.
void DocumentFrame::initButtons() {
  for (QAction* a : {BT_adddoc, BT_postdata, BT_deldoc}) a->setVisible(true);
  if (!buttons().editable)
    for (QAction* a : {BT_adddoc, BT_postdata, BT_deldoc}) a->setVisible(false);
}

// Only the first _sysmasterdetail row counts. Without a lines level, or without a row, both sum
// lists keep their previous contents.
void DocumentFrame::readFormExtras() {
  if (data_sumtable == nullptr) return;
  data_sumtable->close();
  data_sumtable->setSql(QStringLiteral("select * from _sysmasterdetail where formid=") + QString::number(formid));
  data_sumtable->open();
  if (data_sumtable->isEmpty()) return;
  detailSumFields = StrSplit(data_sumtable->fieldByName(QStringLiteral("DetailSumFields")).asString());
  masterSumFields = StrSplit(data_sumtable->fieldByName(QStringLiteral("MasterSumFields")).asString());
}

// A stored grid format applied by initgrid takes precedence. Only when none applies are the
// columns built from the gfield rows of level 1.
void DocumentFrame::buildGrids() {
  if (dbg1 == nullptr) return;
  formatapplied = initgrid(engine(), gridFormatTarget(dbg1, 1, data_gfield, services().colors));
  if (formatapplied) return;
  SysdictPickLists pickLists(engine().scratch());
  addSpecColumns(*dbg1, quorin::buildColumns(*data_gfield, 1, services().colors, pickLists));
}

// The order matters. gfield is open before the form, the grids and the panel read it. The update
// tables and key fields are set before loadDocument reads rows. loaded stays false until the
// status is shown, so setCaption only renames the open-window button at the end.
void DocumentFrame::Init() {
  loaded = false;
  placeAtOpeningSize();
  openGform();
  data_gfield->close();
  data_gfield->setSql(fieldQuery());
  data_gfield->open();
  form = DocumentForm::load(engine().connection(), formid);
  form.doctype = doctype_;
  applyFormFlags();
  initButtons();
  doclist = request.doclist;
  readFormExtras();
  buildLinkMenu(doctype_ == 5 ? FormIdLiteral::Quoted : FormIdLiteral::Bare);
  buildPrintMenu();

  client_hdtable->setUpdateTable(form.hdtable);
  client_hdtable->setKeyFields(QStringLiteral("doccode"));
  // With no lines table named on the form, the lines dataset gets no update table or key field.
  if (client_dttable != nullptr && !form.dttable.isEmpty()) {
    client_dttable->setUpdateTable(form.dttable);
    client_dttable->setKeyFields(QStringLiteral("rowid"));
  }
  if (client_detailtable != nullptr) {
    client_detailtable->setUpdateTable(form.subdetailTable);
    client_detailtable->setKeyFields(QStringLiteral("detailrowid"));
  }
  loadDocument(request.doccode);

  buildGrids();
  SysdictPickLists pickLists(engine().scratch());
  Panel3->setColors(services().colors);
  Panel3->build(*data_gfield, dshd, pickLists);
  watchFieldChanges();
  // Header formulas run once a value is complete, not on every key.
  Panel3->hookCompletedChange(*client_hdtable, QStringList(hdCalc_.begin(), hdCalc_.end()),
                              [this](const QString& fieldid) { guarded([&] { client_HDChange(fieldid); }); });
  hookHeaderExit(*Panel3, *client_hdtable, [this](const QString& fieldid) { guarded([&] { HDExit(fieldid); }); });
  showdocstatus();
  showStatusLine();
  loaded = true;
  // dtTableAfterScroll runs once explicitly, so the lines display is set up even when there are no
  // lines.
  if (client_dttable != nullptr) {
    if (!client_dttable->isEmpty()) client_dttable->first();
    dtTableAfterScroll();
  }
  finishInit();
  setCaption();  // the open-window button names the document
}

// Must follow readFormExtras, because the detail-sum fields it reads are added to dtCalc_ here.
void DocumentFrame::watchFieldChanges() {
  hdCalc_ = calculatedFields(*data_gfield, 0);
  dtCalc_ = calculatedFields(*data_gfield, 1);
  // A detail-sum field changes the header's sum even without a formula of its own.
  for (const QString& f : detailSumFields) dtCalc_.insert(f.toLower());
}

// Outside entry every grid gets a default GridOperations. In entry the operations follow the add,
// delete and save buttons' visibility, which showdocstatus sets before calling this.
void DocumentFrame::applyGridOperations(bool entry) {
  const GridOperations ops = entry ? gridOperationsFor(BT_ADD->isVisible(), BT_Del->isVisible(), BT_save->isVisible(), editable)
                                   : GridOperations();
  for (DataGrid* grid : {dbg1, dbg2})
    if (grid != nullptr) grid->setAllowedOperations(ops);
}

// Only the label 未确认 counts as entry, and editing also needs editable form buttons. When the
// buttons are not editable, confirm and delete stay visible in entry only if confirmNeedsEditing_
// is false. An empty header changes nothing.
void DocumentFrame::showdocstatus() {
  if (client_hdtable->isEmpty()) return;
  const int status = int(client_hdtable->fieldByName(QStringLiteral("docstatus")).asInteger());
  // A new row has no status yet: it is in entry.
  const QString label = doccode == QStringLiteral("新单") ? QStringLiteral("未确认")
                                                          : docStatusLabel(status, form.predocstatus, form.postdocstatus);
  if (label.isEmpty()) return;  // between the thresholds: nothing changes
  statusLable->setText(label);
  const bool entry = label == QStringLiteral("未确认");
  editable = entry && buttons().editable;
  if (client_dttable != nullptr) {
    BT_ADD->setVisible(entry && canadd);
    BT_Del->setVisible(entry && candelete);
  }
  BT_save->setVisible(entry && cansave);
  BT_cancel->setVisible(entry && cancancel);
  const bool lifeCycle = entry && (buttons().editable || !confirmNeedsEditing_);
  BT_postdata->setVisible(lifeCycle);
  BT_deldoc->setVisible(lifeCycle);
  dshd->setAutoEdit(editable);
  applyGridOperations(editable);
}

// A field missing from the header reads as empty. Only the first ten characters of enterdate and
// postdate are shown. Without entername, only the confirmation part appears, with its two leading
// spaces.
void DocumentFrame::showStatusLine() {
  if (client_hdtable->isEmpty()) {
    Label2->clear();
    return;
  }
  auto value = [this](const char* name) {
    Field f = client_hdtable->findField(QLatin1String(name));
    return f ? f.asString() : QString();
  };
  QString text;
  if (!value("entername").isEmpty())
    text = QStringLiteral("制单: ") + value("entername") + u' ' + value("enterdate").left(10);
  if (!value("postname").isEmpty())
    text += QStringLiteral("  单据确认: ") + value("postname") + u' ' + value("postdate").left(10);
  Label2->setText(text);
}

QString DocumentFrame::statusText() const { return statusLable->text(); }

// For example, formname F and doccode D give "F--D".
QString DocumentFrame::listButtonCaption() const { return form.formname + QStringLiteral("--") + doccode; }

void DocumentFrame::setCaption() {
  // For example, formid 2003 gives the caption "2003_" followed by the form name, a space and the
  // document code.
  setWindowTitle(QString::number(formid) + u'_' + form.formname + u' ' + doccode);
  // Before Init has put the button on the list, there is none to rename.
  if (services().shell != nullptr && loaded) services().shell->renameOpenWindow(this, listButtonCaption());
}

// Adds the header and lines datasets to the base request. detail is null for a document without a
// lines level.
PrintRequest DocumentFrame::printRequest() {
  PrintRequest request = TemplateFrame::printRequest();
  request.header = client_hdtable;
  request.detail = client_dttable;
  request.documentForm = true;
  return request;
}

}  // namespace quorin
