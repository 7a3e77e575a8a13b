// Ttype09: building the document list (Init, controls, statements).
#include "documents/ttype09.h"

#include "documents/document_frame.h"
#include "engine/column_spec.h"
#include "engine/document_form.h"
#include "engine/engine_context.h"
#include "engine/shell_port.h"
#include "engine/sql_quote.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/date_conventions.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"
#include "templates/common/grid_builder.h"
#include "templates/common/grid_formats.h"
#include "templates/common/query_panel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolBar>

namespace quorin {

// The field query and the list dataset are created on the engine's connection before
// buildControls, which binds the grid and the scroll signals to client_hdtable.
Ttype09::Ttype09(const FrameServices& services, QWidget* parent) : TemplateFrame(services, parent) {
  setObjectName(QStringLiteral("Ttype09"));
  Connection& cn = engine().connection();
  data_gfield = new Query(cn, this);
  client_hdtable = new ClientDataset(cn, this);
  buildControls();
}

Ttype09::~Ttype09() = default;

void Ttype09::buildControls() {
  auto* filters = new QWidget(body());
  filters->setObjectName(QStringLiteral("Panel3"));
  auto* rows = new QVBoxLayout(filters);
  rows->setContentsMargins(4, 2, 4, 2);
  auto* first = new QHBoxLayout;
  auto* second = new QHBoxLayout;
  rows->addLayout(first);
  rows->addLayout(second);
  // named sets a widget's object name and returns it, so creating, naming and casting fit one
  // expression.
  auto named = [](QWidget* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
  };
  first->addWidget(new QLabel(QStringLiteral("凭证日期 ： 从 "), filters));
  datebegin = static_cast<QLineEdit*>(named(new QLineEdit(filters), "datebegin"));
  datebegin->setFixedWidth(90);
  first->addWidget(datebegin);
  first->addWidget(new QLabel(QStringLiteral("到"), filters));
  dateend = static_cast<QLineEdit*>(named(new QLineEdit(filters), "dateend"));
  dateend->setFixedWidth(90);
  first->addWidget(dateend);
  first->addSpacing(12);
  first->addWidget(new QLabel(QStringLiteral("单据号"), filters));
  fastdoccode = static_cast<QLineEdit*>(named(new QLineEdit(filters), "fastdoccode"));
  fastdoccode->setFixedWidth(110);
  first->addWidget(fastdoccode);
  first->addSpacing(12);
  CK_showunpost = static_cast<QCheckBox*>(named(new QCheckBox(QStringLiteral("显示所有未确认单据"), filters), "CK_showunpost"));
  // Checked by default; Init changes it when the form has a _sysdatefilter row.
  CK_showunpost->setChecked(true);
  first->addWidget(CK_showunpost);
  first->addStretch(1);

  second->addWidget(new QLabel(QStringLiteral("筛选 ： "), filters));
  struct Choice { QRadioButton** button; const char* name; const char* caption; };
  const Choice choices[] = {{&RB_current, "RB_current", "本阶段"}, {&RB_unpost, "RB_unpost", "未确认"},
                            {&RB_posted, "RB_posted", "已确认"},   {&RB_last, "RB_last", "未送达业务"},
                            {&RB_left, "RB_left", "后续已处理"},   {&RB_all, "RB_all", "所有"}};
  int index = 0;
  for (const Choice& c : choices) {
    *c.button = new QRadioButton(QString::fromUtf8(c.caption), filters);
    (*c.button)->setObjectName(QLatin1String(c.name));
    second->addWidget(*c.button);
    // index is captured per button in the order of choices. The n-th button calls applyStatus(n),
    // which matches statusFilter's cases: RB_current 0 through RB_all 5.
    connect(*c.button, &QRadioButton::clicked, this, [this, index] { guarded([&] { applyStatus(index); }); });
    ++index;
  }
  // RB_current starts checked to match statusChoice_ 0 and the status-0 filter that Init sets.
  RB_current->setChecked(true);
  second->addStretch(1);
  bodyLayout->addWidget(filters);

  dbg1 = new DataGrid(body());
  dbg1->setObjectName(QStringLiteral("dbg1"));
  dbg1->setDataSet(client_hdtable);
  dbg1->setReadOnly(true);
  dbg1->setButtonsWhenReadOnly(true);
  bodyLayout->addWidget(dbg1, 1);
  setMainGrid(dbg1);

  Panelquery = new QueryPanel(engine());
  Panelquery->setObjectName(QStringLiteral("Panelquery"));
  Panelquery->attach(this, dbg1);
  // A query's clause is appended to the date-range statement. A bad date gives an empty range;
  // nothing is run and the list keeps its rows.
  Panelquery->setRunHandler([this](const QString& clause) {
    const QString range = rangeStatement();
    if (range.isEmpty()) return;
    openWithStatement(range + clause);
  });

  BT_newdoc = ToolBar1->addAction(QStringLiteral("新单"));
  BT_newdoc->setObjectName(QStringLiteral("BT_newdoc"));
  connect(BT_newdoc, &QAction::triggered, this, [this] { guarded([&] { BT_newdocClick(); }); });
  // The record counter writes into Label1.
  l_recordcount = Label1;

  connect(dbg1, &DataGrid::editButtonClicked, this, [this](int column) { guarded([&] { dbg1EditButtonClick(column); }); });
  connect(dbg1->tableView(), &QAbstractItemView::doubleClicked, this, [this] { guarded([&] { dbg1DblClick(); }); });
  connect(fastdoccode, &QLineEdit::returnPressed, this, [this] { guarded([&] { fastdoccodeKeyDown(); }); });
  // All three signals update the counter, so it follows cursor moves, reopening and data resets.
  for (auto signal : {&RecordSet::afterScroll, &RecordSet::afterOpen, &RecordSet::dataReset})
    connect(client_hdtable, signal, this, [this] { hdtable1AfterScroll(); });
}

void Ttype09::Init() {
  placeAtOpeningSize();
  // List type 15 opens documents of type 8, 17 opens type 16, and every other type opens type 5.
  docformtype = formtype == 15 ? 8 : formtype == 17 ? 16 : 5;
  openGform();
  data_gfield->close();
  // Only field definitions with headflag 0 are read, ordered by statisid.
  data_gfield->setSql(QStringLiteral("select *  from gfield where headflag=0 and formid=") + QString::number(formid) +
                      QStringLiteral(" order by statisid "));
  data_gfield->open();
  applyCaption();
  applyFormFlags();
  // The list edits nothing: only its own buttons show.
  for (QAction* a : {BT_ADD, BT_Del, BT_save, BT_cancel, BT_return}) a->setVisible(false);
  editable = false;
  dbg1->setReadOnly(true);

  const DocumentForm form = DocumentForm::load(engine().connection(), formid);
  predocstatus = form.predocstatus;
  postdocstatus = form.postdocstatus;
  docformid = formid;
  // A form with no detail table of its own takes the first entry of dataformid, if it is a number.
  // "120, 121" gives docformid 120; a non-numeric first entry keeps formid.
  if (form.dttable.isEmpty()) {
    const QString first = form.dataformid.split(u',', Qt::SkipEmptyParts).value(0).trimmed();
    if (isSqlNumber(first)) docformid = first.toInt();
  }
  listsql = QStringLiteral("select * from ") + form.hdtable + QStringLiteral(" where ") + form.formCondition();
  buildLinkMenu(FormIdLiteral::Bare);
  buildPrintMenu();
  buildBatchPrintMenu();
  Panelquery->setForm(formid, formtype, 0);
  Panelquery->openSavedQueries();

  // The default range: the form's _sysdatefilter row, else the last seven days.
  const QDate today = engine().now().date();
  RecordSet range;
  engine().connection().openInto(QStringLiteral("select * from _sysdatefilter where formid=:f"), {{"f", formid}}, range);
  // begindate and enddate are day offsets from today: -30 and 0 give thirty days ago through
  // today. Only exactly one row counts. With none or several, the last seven days are used and
  // CK_showunpost keeps its default.
  if (range.recordCount() == 1) {
    datebegin->setText(formatShortDate(today.addDays(range.fieldByName(QStringLiteral("begindate")).asInteger())));
    dateend->setText(formatShortDate(today.addDays(range.fieldByName(QStringLiteral("enddate")).asInteger())));
    CK_showunpost->setChecked(range.fieldByName(QStringLiteral("showallnopost")).asInteger() == 1);
  } else {
    datebegin->setText(formatShortDate(today.addDays(-7)));
    dateend->setText(formatShortDate(today));
  }

  openWithStatement(rangeStatement());
  // The statement reads the date range; the status filter then narrows those rows on the client,
  // starting with choice 0.
  client_hdtable->setFilter(statusFilter(0));
  client_hdtable->setFiltered(true);
  if (!client_hdtable->isEmpty()) client_hdtable->first();
  // The sort order names fields of the list: set once it is open, it stays over re-reads.
  client_hdtable->setIndexFieldNames(gformText("index1"));

  // When initgrid gives false, the columns are built from data_gfield with the sysdict pick lists.
  if (!initgrid(engine(), gridFormatTarget(dbg1, 0, data_gfield, services().colors))) {
    SysdictPickLists pickLists(engine().scratch());
    addSpecColumns(*dbg1, buildColumns(*data_gfield, 0, services().colors, pickLists));
  }
  dbg1->setReadOnly(true);
  hdtable1AfterScroll();
  finishInit();
  // The window is renamed only when a shell is available.
  if (ShellPort* shell = services().shell) shell->renameOpenWindow(this, gformText("formname") + QStringLiteral("(列表)"));
  // Opened by a document's 清单: that document steps through this list from now on.
  if (auto* document = qobject_cast<DocumentFrame*>(request.listFor)) document->adoptList(this);
}

QString Ttype09::statusFilter(int choice) const {
  const QString pre = QString::number(predocstatus);
  const QString post = QString::number(postdocstatus);
  switch (choice) {
    // With predocstatus 1 and postdocstatus 2, choice 0 gives " ( docstatus = 1 ) or (  docstatus
    // = 2)".
    case 0: return QStringLiteral(" ( docstatus = ") + pre + QStringLiteral(" ) or ( ") + QStringLiteral(" docstatus = ") + post + u')';
    case 1: return QStringLiteral("docstatus = ") + pre;
    case 2: return QStringLiteral("docstatus = ") + post;
    // Choice 3 keeps statuses below predocstatus and choice 4 keeps those above postdocstatus.
    // Choice 5, and any other number, keeps every row.
    case 3: return QStringLiteral("docstatus < ") + pre;
    case 4: return QStringLiteral("docstatus > ") + post;
    default: return QStringLiteral("1=1");
  }
}

bool Ttype09::readDate(QLineEdit* edit, QDate& out) {
  // The text is trimmed and parsed with the current year passed in. On failure the user is told,
  // the box gets focus and false comes back.
  out = parseShortDate(edit->text().trimmed(), engine().now().date().year());
  if (out.isValid()) return true;
  port().message(QStringLiteral("日期格式不对：") + edit->text());
  edit->setFocus();
  return false;
}

QString Ttype09::rangeStatement() {
  QDate from, to;
  // If either date fails, an empty statement is returned and callers run nothing.
  if (!readDate(datebegin, from) || !readDate(dateend, to)) return QString();
  // Dates are ISO text: a day's documents, with or without a time, lie before the next day.
  QString sql = listsql + QStringLiteral(" and (( docdate >=") + sqlText(from.toString(QStringLiteral("yyyy-MM-dd"))) +
                QStringLiteral(" and docdate<") + sqlText(to.addDays(1).toString(QStringLiteral("yyyy-MM-dd"))) +
                QStringLiteral(") ");
  // With the box checked, documents at predocstatus join whatever their date. The closing
  // parenthesis keeps this or inside one group, so listsql's form condition still applies to them.
  // A range ending on the 7th compares docdate with the 8th.
  if (CK_showunpost->isChecked()) sql += QStringLiteral(" or  docstatus= ") + QString::number(predocstatus);
  return sql + u')';
}

void Ttype09::openWithStatement(const QString& sql) {
  client_hdtable->close();
  client_hdtable->setSql(sql);
  client_hdtable->open();
  // The cursor goes to the first row only when something was read.
  if (!client_hdtable->isEmpty()) client_hdtable->first();
}

// Closing the window closes the list's dataset.
void Ttype09::FormClose() { client_hdtable->close(); }

}  // namespace quorin
