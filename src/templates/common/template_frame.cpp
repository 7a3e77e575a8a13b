/*
 * Builds the shared window of every template: a tool bar of editing, print and link buttons, a
 * body the template fills, a status strip, and the print, link and grid menus. initFrame fixes the
 * usual set-up order: place the window, open its gform row, set caption and button flags from that
 * row, fill the link and print menus, and announce the window. data_gform must be open before the
 * caption, flags or menus are read. Closing asks before dropping pending changes in the watched
 * client datasets. A title-bar double click, native or through the system maximise, switches
 * between the opening size and the free screen area.
 */
#include "templates/common/template_frame.h"

#include "engine/engine_context.h"
#include "engine/shell_port.h"
#include "engine/str_split.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace quorin {

namespace {

// Fixed pixel heights of the tool and status strips, and the least size of each tool button.
constexpr int kToolPanelHeight = 41;
constexpr int kStatusPanelHeight = 28;
constexpr int kButtonWidth = 31;
constexpr int kButtonHeight = 36;

// Gives the text of a field in the current row, or an empty string when the dataset is closed,
// empty or lacks the field.
QString currentText(RecordSet& rs, const char* field) {
  if (!rs.active() || rs.isEmpty()) return {};
  const int col = rs.fieldIndex(QLatin1String(field));
  return col < 0 ? QString() : rs.text(rs.currentRow(), col);
}

}  // namespace

TemplateFrame::TemplateFrame(const FrameServices& services, QWidget* parent)
    : QWidget(parent, Qt::Window), services_(services) {
  // The window deletes itself once closed, so any plain pointer to it held elsewhere dangles after
  // that.
  setAttribute(Qt::WA_DeleteOnClose);
  // Both queries are children of the frame and run on the engine's one connection.
  data_gform = new Query(engine().connection(), this);
  data_linktable = new Query(engine().connection(), this);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  Panel2 = new QWidget(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setFixedHeight(kToolPanelHeight);
  auto* toolRow = new QHBoxLayout(Panel2);
  toolRow->setContentsMargins(2, 0, 2, 0);
  ToolBar1 = new QToolBar(Panel2);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  ToolBar1->setIconSize(QSize(16, 16));
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);
  toolRow->addWidget(ToolBar1, 0, Qt::AlignLeft | Qt::AlignVCenter);
  toolRow->addStretch(1);
  outer->addWidget(Panel2);

  body_ = new QWidget(this);
  body_->setObjectName(QStringLiteral("body"));
  bodyLayout = new QVBoxLayout(body_);
  bodyLayout->setContentsMargins(0, 0, 0, 0);
  bodyLayout->setSpacing(0);
  // Stretch 1 gives the body all the height the two fixed-height strips leave.
  outer->addWidget(body_, 1);

  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedHeight(kStatusPanelHeight);
  auto* statusRow = new QHBoxLayout(Panel1);
  statusRow->setContentsMargins(4, 0, 8, 0);
  statusRow->addStretch(1);
  Label1 = new QLabel(Panel1);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setMinimumWidth(36);
  Label1->setAlignment(Qt::AlignCenter);
  statusRow->addWidget(Label1);
  outer->addWidget(Panel1);

  buildMenus();
  buildToolBar();
  // The link menu builder takes linkmenu and BT_link, so it can only be made after buildMenus and
  // buildToolBar have run.
  linkMenuBuilder = new LinkMenu(this, linkmenu, BT_link, *data_linktable, *this);
}

TemplateFrame::~TemplateFrame() = default;

EngineContext& TemplateFrame::engine() const { return *services_.engine; }
UserPort& TemplateFrame::port() const { return services_.engine->port(); }
QWidget* TemplateFrame::body() const { return body_; }

QToolButton* TemplateFrame::toolButton(QAction* action) const {
  // Null when the bar shows no tool button for the action.
  return qobject_cast<QToolButton*>(ToolBar1->widgetForAction(action));
}

QAction* TemplateFrame::addButton(const QString& caption, FrameIcon icon) {
  QAction* action = ToolBar1->addAction(frameIcon(icon), caption);
  if (QToolButton* button = toolButton(action)) {
    button->setMinimumSize(kButtonWidth, kButtonHeight);
    button->setAutoRaise(true);
  }
  return action;
}

void TemplateFrame::offerImport(bool on) {
  import1->setVisible(on);
  // import1 is removed from the menu as well as hidden. Re-inserting before N6 puts it back above
  // the separator, and the contains check prevents a second copy.
  if (!on) printmenu->removeAction(import1);
  else if (!printmenu->actions().contains(import1)) printmenu->insertAction(N6, import1);
}

void TemplateFrame::buildMenus() {
  printmenu = new QMenu(this);
  printmenu->setObjectName(QStringLiteral("printmenu"));
  N5 = printmenu->addAction(QStringLiteral("打印设计"));
  excle1 = printmenu->addAction(QStringLiteral("转excle"));
  // 导入 joins the drop-down only in the windows that offer it (offerImport).
  import1 = new QAction(QStringLiteral("导入"), this);
  import1->setObjectName(QStringLiteral("import1"));
  import1->setVisible(false);
  // N6 is the anchor offerImport inserts 导入 in front of.
  N6 = printmenu->addSeparator();
  connect(N5, &QAction::triggered, this, [this] { printdesignClick(); });
  connect(excle1, &QAction::triggered, this, [this] { excleOUTClick(); });
  connect(import1, &QAction::triggered, this, [this] { importClick(); });

  linkmenu = new QMenu(this);
  linkmenu->setObjectName(QStringLiteral("linkmenu"));

  gridmenu = new QMenu(this);
  gridmenu->setObjectName(QStringLiteral("gridmenu"));
  N1 = gridmenu->addAction(QStringLiteral("表格冻结"));
  N2 = gridmenu->addAction(QStringLiteral("表格解除冻结"));
  N3 = gridmenu->addAction(QStringLiteral("显示格式调整"));
  N4 = gridmenu->addAction(QStringLiteral("显示格式管理"));
  connect(N1, &QAction::triggered, this, [this] { FrosenClick(); });
  connect(N2, &QAction::triggered, this, [this] { FrosenFreeClick(); });
  connect(N3, &QAction::triggered, this, [this] { GridshowchangeClick(); });
  connect(N4, &QAction::triggered, this, [this] { GridcontrolClick(); });
}

void TemplateFrame::buildToolBar() {
  BT_exit = addButton(QStringLiteral("退出"), FrameIcon::Exit);
  BT_ADD = addButton(QStringLiteral("增加"), FrameIcon::Add);
  BT_Del = addButton(QStringLiteral("删除"), FrameIcon::Delete);
  BT_find = addButton(QStringLiteral("查询"), FrameIcon::Find);
  BT_save = addButton(QStringLiteral("保存"), FrameIcon::Save);
  BT_save->setToolTip(QStringLiteral("保存单据。"));
  BT_cancel = addButton(QStringLiteral("取消"), FrameIcon::Cancel);
  ToolBar1->addSeparator();
  BT_print = addButton(QStringLiteral("打印"), FrameIcon::Print);
  BT_print->setMenu(printmenu);
  // With MenuButtonPopup a click on 打印 prints and only the arrow opens the menu; 链接 uses
  // InstantPopup, so any press opens its menu.
  if (QToolButton* b = toolButton(BT_print)) b->setPopupMode(QToolButton::MenuButtonPopup);
  BT_link = addButton(QStringLiteral("链接"), FrameIcon::Link);
  BT_link->setMenu(linkmenu);
  if (QToolButton* b = toolButton(BT_link)) b->setPopupMode(QToolButton::InstantPopup);
  BT_return = addButton(QStringLiteral("返回"), FrameIcon::Return);

  const QList<QAction*> named{BT_exit, BT_ADD, BT_Del, BT_find, BT_save,
                              BT_cancel, BT_print, BT_link, BT_return};
  const char* names[] = {"BT_exit", "BT_ADD", "BT_Del", "BT_find", "BT_save",
                         "BT_cancel", "BT_print", "BT_link", "BT_return"};
  // The two lists pair by index: a button added to one must go into the other at the same place.
  for (int i = 0; i < named.size(); ++i) named[i]->setObjectName(QLatin1String(names[i]));

  // These four stay hidden until applyFormFlags reads the form's flags; BT_return waits for
  // setForm.
  BT_ADD->setVisible(false);
  BT_Del->setVisible(false);
  BT_save->setVisible(false);
  BT_return->setVisible(false);

  connect(BT_exit, &QAction::triggered, this, [this] { BT_exitClick(); });
  connect(BT_ADD, &QAction::triggered, this, [this] { BT_ADDClick(); });
  connect(BT_Del, &QAction::triggered, this, [this] { BT_DelClick(); });
  connect(BT_find, &QAction::triggered, this, [this] { BT_findClick(); });
  connect(BT_save, &QAction::triggered, this, [this] {
    // Cells still being typed in watched grids are stored first, and a refused commit skips the
    // save.
    if (storeTypedCells()) BT_saveClick();
  });
  connect(BT_cancel, &QAction::triggered, this, [this] { BT_cancelClick(); });
  connect(BT_print, &QAction::triggered, this, [this] { BT_printClick(); });
  connect(BT_return, &QAction::triggered, this, [this] { BT_returnClick(); });
}

void TemplateFrame::setForm(int id, int type, const FormRequest& req) {
  formid = id;
  formtype = type;
  request = req;
  efiltertext = req.efiltertext;
  typedtext = req.typedtext;
  callerfield = req.callerfield;
  frombutton = req.frombutton;
  callerdataset = req.callerdataset;
  callergfield = req.callergfield;
  callergrid = req.callergrid;
  // A look-up window offers its return button only to a caller that may be edited.
  BT_return->setVisible(req.returnMode);
}

void TemplateFrame::splitLookupRequest() {
  fklist = StrSplit(request.fklist);
  seeklist = StrSplit(request.seeklist);
  premissfields = StrSplit(request.premissfields);
  premissvalues = StrSplit3(request.premissvalues);
}

bool TemplateFrame::closeIfReserved() {
  // Form ids above kLastOrdinaryFormId close the window at once, and true reports that it is
  // closing.
  if (formid <= kLastOrdinaryFormId) return false;
  close();
  return true;
}

void TemplateFrame::placeAtOpeningSize() {
  move(kOpeningLeft, kOpeningTop);
  resize(kOpeningWidth, kOpeningHeight);
}

Query& TemplateFrame::openGform() {
  data_gform->close();
  // The statement is built from the integer formid by number conversion.
  data_gform->setSql(QStringLiteral("select * from gform where formid=") + QString::number(formid));
  data_gform->open();
  return *data_gform;
}

QString TemplateFrame::gformText(const char* field) const {
  Query& gform = *data_gform;
  if (!gform.active() || gform.isEmpty()) return {};
  const int col = gform.fieldIndex(QLatin1String(field));
  return col < 0 ? QString() : gform.text(gform.currentRow(), col);
}

void TemplateFrame::applyCaption() {
  // Example: formid 120 with formname X gives the title "120_X"; with no gform row only "120_"
  // remains.
  setWindowTitle(QString::number(formid) + QLatin1Char('_') + currentText(*data_gform, "formname"));
}

void TemplateFrame::applyFormFlags() {
  // The can-flags set below are the values the query panel's editing buttons follow again when the
  // panel closes.
  buttons_ = frameButtons(GformFlags::read(*data_gform));
  BT_ADD->setVisible(buttons_.addVisible);
  BT_Del->setVisible(buttons_.delVisible);
  BT_save->setVisible(buttons_.saveVisible);
  BT_cancel->setVisible(buttons_.cancelVisible);
  BT_find->setVisible(buttons_.findVisible);
  editable = buttons_.editable;
  canadd = buttons_.canadd;
  candelete = buttons_.candelete;
  cansave = buttons_.cansave;
  cancancel = buttons_.cancancel;
  // The grid's operations are applied only if setMainGrid ran earlier; a grid set afterwards does
  // not get them from this call.
  if (mainGrid_) mainGrid_->setAllowedOperations(buttons_.gridOperations);
}

void TemplateFrame::setMainGrid(DataGrid* grid) {
  mainGrid_ = grid;
  if (grid == nullptr) return;
  grid->setContextMenuPolicy(Qt::CustomContextMenu);
  // A right click on the grid opens gridmenu at the pointer, mapped from grid to screen
  // coordinates.
  connect(grid, &QWidget::customContextMenuRequested, this,
          [this, grid](const QPoint& at) { gridmenu->popup(grid->mapToGlobal(at)); });
}

DataGrid* TemplateFrame::addEditGrid(RecordSet* rows) {
  auto* grid = new DataGrid(body());
  grid->setObjectName(QStringLiteral("dbg1"));
  grid->setDataSet(rows);
  // Deleting a row in the grid first asks the user through the engine's user port.
  grid->setDeleteConfirmation([this](const QString& question) { return port().question(question); });
  bodyLayout->addWidget(grid, 1);
  setMainGrid(grid);
  return grid;
}

void TemplateFrame::buildLinkMenu(FormIdLiteral style) {
  linkMenuBuilder->build(formid, formtype, style);
  // actions is refreshed from the builder after every build.
  actions = linkMenuBuilder->actions();
}

void TemplateFrame::buildPrintMenu() {
  Query& scratch = engine().scratch();
  // The engine's shared scratch query is closed and its statement cleared, since another caller
  // may have left it open.
  scratch.close();
  scratch.clearSql();
  scratch.setSql(QStringLiteral("select reportname from _sysreport where showonmenu=1 and  formid=") +
                 QString::number(formid) + QStringLiteral(" and formtype= ") + QString::number(formtype));
  scratch.open();
  QStringList names;
  const int col = scratch.fieldIndex(QStringLiteral("reportname"));
  // The report names are copied out and scratch closed before any item is made, so the shared
  // query is free again by the time a menu item is clicked.
  for (int row = 0; col >= 0 && row < scratch.recordCount(); ++row) names << scratch.text(row, col);
  scratch.close();
  for (const QString& name : names) {
    QAction* item = printmenu->addAction(name);
    // Each item captures its report name by value, so a click prints that report.
    connect(item, &QAction::triggered, this, [this, name] { PrintMenuItemsClick(name); });
  }
}

PrintRequest TemplateFrame::printRequest() {
  PrintRequest request;
  request.engine = services_.engine;
  request.formid = formid;
  request.formtype = formtype;
  // formname stays empty while gform is closed; header is the main grid's dataset, or null without
  // a main grid.
  request.formname = data_gform->active() ? currentText(*data_gform, "formname") : QString();
  request.header = mainGrid_ ? mainGrid_->dataSet() : nullptr;
  request.parent = this;
  return request;
}

void TemplateFrame::printdesignClick() {
  // Without a print service, both print entries do nothing.
  if (services_.print != nullptr) services_.print->printDesign(printRequest());
}

void TemplateFrame::PrintMenuItemsClick(const QString& reportname) {
  if (services_.print != nullptr) services_.print->printLayout(printRequest(), reportname);
}

void TemplateFrame::finishInit() {
  if (services_.shell != nullptr) services_.shell->addOpenWindow(this, currentText(*data_gform, "formname"));
  // loaded is set only now, so field hooks stay quiet through the whole set-up.
  loaded = true;
  show();
  emit initFinished();
}

void TemplateFrame::initFrame() {
  placeAtOpeningSize();
  openGform();
  applyCaption();
  applyFormFlags();
  buildLinkMenu();
  buildPrintMenu();
  finishInit();
}

void TemplateFrame::PopupMenuItemsClick(int sortid) { linkMenuBuilder->followLink(sortid); }

void TemplateFrame::Action1Execute(int tag) { linkMenuBuilder->dispatch(tag); }

void TemplateFrame::run9802() {
  FormRequest definition;
  // The five gform fields go to the definition form as two parallel lists of names and values.
  for (const char* field : {"formid", "formname", "hdtable", "dttable", "transgroupcode"}) {
    definition.linkFields << QLatin1String(field);
    definition.linkValues << currentText(*data_gform, field);
  }
  // Nothing opens when the engine has no form opener.
  if (FormOpener* opener = engine().formOpener()) opener->openForm(kDefinitionAction, 10, definition);
}

void TemplateFrame::BT_exitClick() { close(); }

QRect TemplateFrame::freeArea() const {
  if (services_.freeArea) {
    const QRect area = services_.freeArea();
    if (!area.isEmpty()) return area;
  }
  const QScreen* s = screen();
  // Without a screen, a rectangle of the opening size is used as the area.
  return s != nullptr ? s->availableGeometry() : QRect(0, 0, kOpeningWidth, kOpeningHeight);
}

void TemplateFrame::WMNCLBUTTONDBLCLK() {
  // switchingSize_ keeps changeEvent from taking the frame's own moves and resizes for a system
  // maximise.
  switchingSize_ = true;
  // Only an exact match with the stored full-size corner counts as still full size; after any move
  // the next double click fills the free area again.
  if (y() == maxtop && x() == maxleft) {
    // Still where full size put it: back to the opening size and place.
    placeAtOpeningSize();
  } else {
    const QRect area = freeArea();
    // frameGeometry minus size is the title bar and borders, so the client shrinks by that much
    // for the whole window to fit. Example: a 1920x1040 area and 8x31 of frame give a 1912x1009
    // client.
    const QSize frameExtra = frameGeometry().size() - size();
    move(area.topLeft());
    resize(area.size() - frameExtra);
    maxtop = y();
    maxleft = x();
  }
  switchingSize_ = false;
}

void TemplateFrame::watchChanges(ClientDataset* dataset) {
  // Null is ignored. A dataset deleted later turns into a null QPointer, which the loops skip.
  if (dataset != nullptr) watched_ << dataset;
}

bool TemplateFrame::hasUnsavedChanges() const {
  for (const QPointer<ClientDataset>& ds : watched_) {
    if (ds && ds->active() && ds->hasPendingChanges()) return true;
  }
  return false;
}

bool TemplateFrame::storeTypedCells() {
  for (DataGrid* grid : findChildren<DataGrid*>()) {
    // Only grids showing a watched dataset are committed; the first failed commit stops the loop
    // and leaves later grids as they were.
    const bool edited = std::any_of(watched_.begin(), watched_.end(), [grid](const QPointer<ClientDataset>& ds) {
      return ds && static_cast<RecordSet*>(ds.data()) == grid->dataSet();
    });
    if (edited && !grid->commitEdit()) return false;
  }
  return true;
}

QString TemplateFrame::discardQuestion() {
  return QStringLiteral("数据已修改，尚未保存。放弃修改并关闭窗口吗？");
}

void TemplateFrame::closeEvent(QCloseEvent* event) {
  // With unsaved changes, closing needs a yes; no keeps the window open and FormClose does not
  // run.
  if (hasUnsavedChanges() && !port().question(discardQuestion())) {
    event->ignore();
    return;
  }
  // FormClose runs before the shell drops the window from its list of open windows.
  FormClose();
  if (services_.shell != nullptr) services_.shell->removeOpenWindow(this);
  event->accept();
}

void TemplateFrame::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The window system's own maximise (a title-bar double click on most desktops) becomes
  // the frame's switch between the opening size and the free screen area.
  if (event->type() == QEvent::WindowStateChange && !switchingSize_ &&
      windowState().testFlag(Qt::WindowMaximized)) {
    // Queued so the un-maximise runs after Qt has finished this state change; the flag around it
    // stops that un-maximise from entering this branch again.
    QMetaObject::invokeMethod(this, [this] {
      switchingSize_ = true;
      setWindowState(windowState() & ~Qt::WindowMaximized);
      switchingSize_ = false;
      WMNCLBUTTONDBLCLK();
    }, Qt::QueuedConnection);
  }
}

bool TemplateFrame::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
#ifdef Q_OS_WIN
  const MSG* msg = static_cast<const MSG*>(message);
  // On Windows a double click on the caption is handled here and consumed, so the system's own
  // maximise does not follow it.
  if (msg->message == WM_NCLBUTTONDBLCLK && msg->wParam == HTCAPTION) {
    WMNCLBUTTONDBLCLK();
    *result = 0;
    return true;
  }
#endif
  // Every other message gets Qt's own handling.
  return QWidget::nativeEvent(eventType, message, result);
}

}  // namespace quorin
