/*
 * Runs the main window, a fixed-height strip whose widgets are laid out by hand in the
 * constructor. init() then sets date conventions and grid colours, reads _sysinfo for the caption,
 * stretches the strip across the screen and opens the query of active menu entries. Enter in the
 * quick-run box and a double click on the menu label reach eventFilter, and both run inside
 * runReportingErrors so that failures go to the user port. A typed number is looked up in
 * data_mainmenu_, and a count on _sysmenu tells a switched-off entry apart from an unknown one.
 * The open-window bar follows template windows through the ShellPort calls, and closeEvent closes
 * each of them first, so one that refuses keeps the program running.
 */
#include "app/main_form.h"

#include "app/change_pass.h"
#include "app/database_backup_menu.h"
#include "app/debug_form.h"
#include "app/error_report.h"
#include "app/form_dispatch.h"
#include "app/form_registry.h"
#include "app/menu_form.h"
#include "app/open_window_bar.h"
#include "engine/engine_context.h"
#include "platform/db/connection.h"
#include "platform/db/date_conventions.h"
#include "platform/db/datasets/query.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace quorin {
namespace {

// The icons of the templates' tool bars, by the index the templates use.
QList<QIcon> templateIcons(QStyle* style) {
  // The array position is the template's icon index: entry n is the icon for index n, so inserting
  // or reordering entries shifts the icon of every later index.
  const QStyle::StandardPixmap byIndex[] = {
      QStyle::SP_FileIcon,              // 0
      QStyle::SP_FileDialogNewFolder,   // 1 add
      QStyle::SP_DirOpenIcon,           // 2
      QStyle::SP_DialogCloseButton,     // 3 exit
      QStyle::SP_DialogOkButton,        // 4
      QStyle::SP_DialogCancelButton,    // 5 cancel
      QStyle::SP_FileDialogContentsView,// 6 query
      QStyle::SP_BrowserReload,         // 7
      QStyle::SP_FileDialogDetailedView,// 8
      QStyle::SP_FileLinkIcon,          // 9 links
      QStyle::SP_ArrowBack,             // 10 return
      QStyle::SP_TrashIcon,             // 11 delete
      QStyle::SP_ArrowUp,               // 12
      QStyle::SP_ArrowDown,             // 13
      QStyle::SP_FileDialogListView,    // 14 print
      QStyle::SP_DialogApplyButton,     // 15
      QStyle::SP_DialogSaveButton,      // 16 save
  };
  QList<QIcon> icons;
  // One icon per entry, 17 in all, so the indices the templates can use run from 0 to 16.
  for (QStyle::StandardPixmap sp : byIndex) icons.append(style->standardIcon(sp));
  return icons;
}

}  // namespace

// The flags leave out the maximise button. The engine context and the menu query both work on the
// one connection passed in, and the context also gets the registry.
Tmainform::Tmainform(Connection& CN_main, UserPort& port, FormRegistry& registry, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      connection_(CN_main),
      port_(port),
      registry_(registry),
      context_(std::make_unique<EngineContext>(CN_main, port, &registry)),
      data_mainmenu_(std::make_unique<Query>(CN_main)) {
  setObjectName(QStringLiteral("Tmainform"));
  setWindowTitle(QStringLiteral("主窗体"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(255, 255, 240));
  setPalette(pal);
  // A fixed strip: no maximising, so a double click on the title bar changes nothing.
  setFixedSize(1009, 58);

  BT_start = new QPushButton(QStringLiteral("设置"), this);
  BT_start->setObjectName(QStringLiteral("BT_start"));
  BT_start->setGeometry(0, 0, 75, 25);

  LB_menu = new QLabel(QStringLiteral("菜单"), this);
  LB_menu->setObjectName(QStringLiteral("LB_menu"));
  LB_menu->setGeometry(72, 0, 57, 25);
  LB_menu->setAlignment(Qt::AlignCenter);
  QFont labelFont = LB_menu->font();
  labelFont.setBold(true);
  labelFont.setPointSize(16);
  LB_menu->setFont(labelFont);
  LB_menu->setAutoFillBackground(true);
  QPalette labelPal = LB_menu->palette();
  labelPal.setColor(QPalette::Window, QColor(255, 255, 223));
  LB_menu->setPalette(labelPal);
  // The label's double clicks go to eventFilter, which calls LB_menuDblClick.
  LB_menu->installEventFilter(this);

  main_runmenu = new QLineEdit(this);
  main_runmenu->setObjectName(QStringLiteral("main_runmenu"));
  main_runmenu->setGeometry(128, 0, 57, 21);
  // Key presses in the quick-run box pass through eventFilter first, so Enter can be caught there.
  main_runmenu->installEventFilter(this);

  Toolbar_formlist = new OpenWindowBar(this);
  // The bar takes the bottom 29 pixels of the 58-pixel strip (y = 29). resizeEvent keeps it there
  // once init() widens the window.
  Toolbar_formlist->setGeometry(0, 58 - 29, width(), 29);

  ME_main = new QMenu(this);
  N3 = ME_main->addAction(QStringLiteral("修改密码"));
  N5 = ME_main->addAction(QStringLiteral("备份数据库"));
  N6 = ME_main->addAction(QStringLiteral("恢复数据库"));
  N4 = ME_main->addAction(QStringLiteral("退出"));

  // Built from the current style's standard icons, in the index order of templateIcons.
  iconlist = templateIcons(style());

  connect(BT_start, &QPushButton::clicked, this, [this] { BT_startClick(); });
  connect(N3, &QAction::triggered, this, [this] { N3Click(); });
  // Quitting calls close(), so it goes through closeEvent just like the title-bar close button.
  connect(N4, &QAction::triggered, this, [this] { close(); });
  connect(N5, &QAction::triggered, this, [this] { N5Click(); });
  connect(N6, &QAction::triggered, this, [this] { N6Click(); });

  // Only active entries are loaded here; menuEntryExists queries _sysmenu without this filter. The
  // query is opened in init(), not here.
  data_mainmenu_->setSql(QStringLiteral(
      "select menuid,menuname,formid,formtype,parentmenu,rowid,treecontrol\n"
      "   from _sysmenu where actived=1"));
}

Tmainform::~Tmainform() = default;

void Tmainform::setCompanions(TMENUFORM* menu, Tdebugform* debug, TchangePass* changePass) {
  menuForm_ = menu;
  debugForm_ = debug;
  changePass_ = changePass;
}

void Tmainform::setCurrentUser(const QString& usercode, const QString& username) {
  context_->setCurrentUser(usercode, username);
  if (changePass_ != nullptr) changePass_->setCurrentUser(usercode, username);
}

// Both return references held by context_, which lives as long as the main window.
const QString& Tmainform::curusercode() const { return context_->curusercode(); }
const QString& Tmainform::curusername() const { return context_->curusername(); }

Query& Tmainform::AQ_init() { return context_->scratch(); }

void Tmainform::init() {
  setDateConventions(DateConventions{QLatin1Char('-'), QStringLiteral("yyyy-mm-dd"), 70});

  footercolor = QColor(212, 208, 200);
  requiredcolor = QColor(208, 208, 255);
  readonlycolor = QColor(231, 231, 231);

  // AQ_init is the context's shared scratch query. Closing it and clearing its parameters first
  // drops whatever an earlier caller left in it.
  Query& q = AQ_init();
  q.close();
  q.clearParams();
  q.setSql(QStringLiteral("select * from _sysinfo"));
  q.open();
  // The caption changes only when _sysinfo has exactly one row; zero rows or several rows keep the
  // constructor's caption.
  if (q.recordCount() == 1) setWindowTitle(QStringLiteral("Quorin进销存"));
  // Closed again so the shared scratch query is left free for other callers.
  q.close();

  // Across the whole width of the screen, at its top.
  if (QScreen* screen = this->screen()) setFixedSize(screen->availableGeometry().width(), height());
  move(0, 0);

  // Until this runs, runMenuNumber finds the query inactive and returns nullptr for every number
  // except the tree-definition form's.
  data_mainmenu_->open();

  // Does nothing until setCompanions has supplied a menu window.
  placeMenuForm();
}

void Tmainform::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Keeps the bar on the bottom edge at full width. With the 58-pixel height and the 29-pixel bar,
  // it sits at y = 29.
  Toolbar_formlist->setGeometry(0, height() - Toolbar_formlist->height(), width(),
                                Toolbar_formlist->height());
}

void Tmainform::placeMenuForm() {
  if (menuForm_ == nullptr) return;
  // (2, 86) lies below the 58-pixel strip, which sits at the top of the screen.
  menuForm_->move(2, 86);
  menuForm_->show();
}

bool Tmainform::eventFilter(QObject* watched, QEvent* event) {
  if (watched == main_runmenu && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Returning true consumes Enter, so the line edit never sees it. Any error from the lookup
      // goes to port_.
      runReportingErrors(port_, [&] { main_runmenuKeyDown(key); });
      return true;
    }
  } else if (watched == LB_menu && event->type() == QEvent::MouseButtonDblClick) {
    // The double click is consumed here and re-places the menu window, showing it again if it had
    // been closed.
    runReportingErrors(port_, [this] { LB_menuDblClick(); });
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void Tmainform::main_runmenuKeyDown(int key) {
  // This repeats the filter's check, so a direct call with any other key does nothing.
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
  runMenuNumber(main_runmenu->text());
}

QWidget* Tmainform::runMenuNumber(const QString& text) {
  // Skips both the active check and the menu lookup, so this form opens even before init() and
  // even when _sysmenu has no row for it.
  if (text == QString::number(kTreeDefinitionFormId)) {
    // Opened directly, never looked up in the menu.
    TemplateCall call;
    call.formid = kTreeDefinitionFormId;
    call.formtype = kTreeDefinitionFormType;
    return registry_.open(call);
  }
  Query& menu = *data_mainmenu_;
  // Nothing happens, and no message is shown, while the query is closed or the box is empty.
  if (!menu.active() || text.isEmpty()) return nullptr;
  // Searches only the active rows. On a miss, menuEntryExists decides between staying silent (the
  // entry exists but is switched off) and telling the user.
  if (!menu.locate(QStringLiteral("menuid"), text)) {
    // An entry that is switched off stays silent, as it always has; a number that names
    // nothing at all is said so.
    if (!menuEntryExists(text)) port_.message(QStringLiteral("没有编号为“%1”的菜单项").arg(text));
    return nullptr;
  }
  const int formid = int(menu.fieldByName(QStringLiteral("formid")).asInteger());
  const int formtype = int(menu.fieldByName(QStringLiteral("formtype")).asInteger());
  // A zero or negative formid or formtype marks a category row. The message names it by its
  // menuname.
  if (formid <= 0 || formtype <= 0) {
    port_.message(QStringLiteral("“%1”是菜单的分类，没有可打开的窗体")
                      .arg(menu.fieldByName(QStringLiteral("menuname")).asString()));
    return nullptr;
  }
  const std::optional<TemplateCall> call = quickRunCall(formid, formtype);
  // Both the quick-run dispatch and the registry must know the type; if either does not, the same
  // message is shown.
  if (!call || !registry_.hasTemplate(formtype)) {
    port_.message(QStringLiteral("该窗体类型尚未提供"));
    return nullptr;
  }
  return registry_.open(*call);
}

// Counts rows whatever their actived value, so a count above zero after a failed locate means the
// entry is switched off.
bool Tmainform::menuEntryExists(const QString& menuid) {
  // The typed number is a bound value; menuid compares without regard to letter case.
  return connection_.scalar(QStringLiteral("select count(*) from _sysmenu where menuid=:menuid"),
                            Params{{QStringLiteral("menuid"), menuid}})
             .toLongLong() > 0;
}

void Tmainform::BT_startClick() {
  // The window sits at the screen's top, so its left edge plus the button's x gives the screen x.
  // The y is the button height plus 20, for example 25 + 20 = 45.
  const QPoint at(geometry().left() + BT_start->x(), BT_start->height() + 20);
  ME_main->popup(at);
}

void Tmainform::LB_menuDblClick() { placeMenuForm(); }

void Tmainform::N3Click() {
  // Does nothing unless setCompanions supplied a change-password window.
  if (changePass_ != nullptr) changePass_->showCleared();
}

void Tmainform::N5Click() { backupFromMenu(this, connection_, port_); }

void Tmainform::N6Click() {
  // An empty result leaves everything as it was.
  const QString backup = chooseRestore(connection_, port_);
  if (backup.isEmpty()) return;
  // Set before close() so the value is already in place when closeEvent emits closed(). A refused
  // close clears it again.
  pendingRestore_ = backup;
  // Every window lets go of the database first; one the user keeps open keeps the program.
  if (!close()) pendingRestore_.clear();
}

void Tmainform::addOpenWindow(QObject* window, const QString& formname) {
  // qobject_cast gives nullptr for a non-widget, and addWindow then adds nothing.
  Toolbar_formlist->addWindow(qobject_cast<QWidget*>(window), formname);
}

void Tmainform::removeOpenWindow(QObject* window) { Toolbar_formlist->removeWindow(window); }

void Tmainform::renameOpenWindow(QObject* window, const QString& caption) {
  Toolbar_formlist->renameWindow(window, caption);
}

void Tmainform::showDiagnostics() {
  // Does nothing unless setCompanions supplied a diagnostics window.
  if (debugForm_ == nullptr) return;
  debugForm_->show();
  debugForm_->raise();
  debugForm_->activateWindow();
}

void Tmainform::closeEvent(QCloseEvent* event) {
  // Closing the main window ends the program: every template window closes first, and one
  // that keeps itself open (unsaved changes the user keeps) keeps the program running.
  for (QWidget* window : Toolbar_formlist->windows()) {
    // Only visible windows are asked to close. Windows closed before the one that refuses stay
    // closed.
    if (window->isVisible() && !window->close()) {
      event->ignore();
      return;
    }
  }
  event->accept();
  // Emitted only after every visible template window has agreed to close.
  emit closed();
}

}  // namespace quorin
