#pragma once
// The frame every template window shares: the tool bar of fixed buttons whose visibility
// follows the gform flags, the print and link drop-downs, the fixed hot keys, the grid
// pop-up menu, the status label, the open-window button on the main window, the full-size
// toggle of a title-bar double click, and release of the window on close.
//
// A template derives from it, places its own panels and grid in body(), and runs the frame
// steps in its Init in the order its own steps need (or initFrame() for all of them).
#include "engine/column_spec.h"
#include "engine/form_opener.h"
#include "engine/user_port.h"
#include "platform/db/db_error.h"
#include "platform/ui/data_grid.h"
#include "templates/common/frame_icons.h"
#include "templates/common/frame_rules.h"
#include "templates/common/link_menu.h"
#include "templates/common/print_port.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <climits>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace quorin {

class ClientDataset;
struct GridFormatTarget;
class EngineContext;
class Query;
class RecordSet;
class ShellPort;
class UserPort;

// What the main window lends every template window.
struct FrameServices {
  EngineContext* engine = nullptr;  // connection, scratch query, current user, port, opener
  ShellPort* shell = nullptr;       // open-window list, diagnostics window
  GridColors colors;
  // The screen area the main window leaves free (below its strip); empty: the whole
  // available area of the window's screen.
  std::function<QRect()> freeArea;
  PrintPort* print = nullptr;       // the print manager; none: the print entries do nothing
  // Where the file store writes the stored files it opens: the folder "file" beside the
  // database file, or in the user's data folder for a server database. Never the program's
  // own folder, which an installed copy cannot write.
  QString fileFolder;
};

class TemplateFrame : public QWidget, public LinkMenuHandlers {
  Q_OBJECT
 public:
  // Opening size and place.
  static constexpr int kOpeningLeft = 120;
  static constexpr int kOpeningTop = 100;
  static constexpr int kOpeningWidth = 721;
  static constexpr int kOpeningHeight = 524;
  // Tags of the fixed hot-key actions.
  static constexpr int kDefinitionAction = quorin::kDefinitionAction;  // ctrl+ALT+F12
  static constexpr int kDeleteAction = quorin::kDeleteAction;          // ctrl+D
  static constexpr int kRefreshAction = quorin::kRefreshAction;        // F5

  explicit TemplateFrame(const FrameServices& services, QWidget* parent = nullptr);
  ~TemplateFrame() override;

  // ----- set by the opener before Init -----
  void setForm(int formid, int formtype, const FormRequest& request = {});

  int formid = 0;
  int formtype = 0;
  bool editable = true;   // 0 for a query-only form; handed to look-ups and field hooks
  bool loaded = false;    // set once Init has finished; field hooks act only while set
  bool canadd = true;
  bool candelete = true;
  bool cansave = true;
  bool cancancel = true;
  // Where the last full-size switch put the window; no value until it happens.
  int maxtop = INT_MIN;
  int maxleft = INT_MIN;

  // ----- the look-up request (return mode) -----
  FormRequest request;                  // as the opener handed it
  QStringList fklist;                   // fK split at ";"
  QStringList seeklist;                 // seekgroupid split at ";"
  QStringList premissfields;            // dpremissfield split at ";"
  QStringList premissvalues;            // premise text split at ";", a final empty value kept
  QString efiltertext;
  QString typedtext;
  QString callerfield;
  bool frombutton = false;
  RecordSet* callerdataset = nullptr;
  RecordSet* callergfield = nullptr;
  void* callergrid = nullptr;
  // Splits the request's ";"-lists into the members above.
  void splitLookupRequest();

  // Form ids above 9000 are reserved for the program's own definition forms: the templates
  // that refuse them close at once (the window goes without ever being shown).
  static constexpr int kLastOrdinaryFormId = 9000;
  bool closeIfReserved();

  // ----- frame steps of Init, in this order -----
  void placeAtOpeningSize();  // 721 x 524 at 120, 100
  // Opens data_gform on "select * from gform where formid=" + formid.
  Query& openGform();
  // A column of the opened gform row as text; empty when the form or the column is missing.
  QString gformText(const char* field) const;
  void applyCaption();        // formid + "_" + formname
  void applyFormFlags();      // buttons, the window's flags and the grid's operations
  // _sysfunclink entries and the three fixed hot keys (link_menu.h); the templates of types
  // 6, 8, 9, 16, 30 and 38 write the form id bare.
  void buildLinkMenu(FormIdLiteral style = FormIdLiteral::Quoted);
  void buildPrintMenu();      // the print drop-down's _sysreport entries
  void finishInit();          // open-window button, loaded := 1, show
  // All of the above, for templates with no steps of their own in between.
  void initFrame();

  // The grid whose operations follow the flags and that carries the grid pop-up menu.
  void setMainGrid(DataGrid* grid);
  // 导入 after 转excle in the print drop-down, for a grid that takes imported rows; off
  // takes it out again.
  void offerImport(bool on);
  // What the grid formats of this window apply to: `grid`, showing the fields of `headflag`
  // of the form's gfield rows (null: read from the database), in `colors`.
  GridFormatTarget gridFormatTarget(DataGrid* grid, int headflag, RecordSet* gfield, const GridColors& colors) const;
  // The window's editable grid "dbg1" over rows, filling the rest of the body: deletions ask
  // the user first, and it is the main grid.
  DataGrid* addEditGrid(RecordSet* rows);
  DataGrid* mainGrid() const { return mainGrid_; }
  const FrameButtons& buttons() const { return buttons_; }

  // ----- controls -----
  QWidget* Panel2;          // top, holds the tool bar
  QToolBar* ToolBar1;
  QAction* BT_exit;
  QAction* BT_ADD;
  QAction* BT_Del;
  QAction* BT_find;
  QAction* BT_save;
  QAction* BT_cancel;
  QAction* BT_print;        // click and drop-down printmenu
  QAction* BT_link;         // drop-down linkmenu
  QAction* BT_return;
  QMenu* printmenu;
  QAction* N5;              // 打印设计
  QAction* excle1;          // 转excle
  QAction* import1;         // 导入: in the drop-down of the templates whose grid takes imported rows
  QAction* N6;              // separator before the layouts
  QMenu* linkmenu;
  QMenu* gridmenu;
  QAction* N1;              // 表格冻结
  QAction* N2;              // 表格解除冻结
  QAction* N3;              // 显示格式调整
  QAction* N4;              // 显示格式管理
  QWidget* Panel1;          // bottom, holds the status label
  QLabel* Label1;           // record counter
  QVBoxLayout* bodyLayout;  // the templates' panels and grids go here, top to bottom
  QWidget* body() const;
  QToolButton* toolButton(QAction* action) const;

  // ----- data -----
  Query* data_gform;
  Query* data_linktable;    // the form's links, open for the window's life
  QList<QAction*> actions;  // link actions, then the three fixed ones
  LinkMenu* linkMenuBuilder;  // fills linkmenu and actions, dispatches them

  const FrameServices& services() const { return services_; }
  EngineContext& engine() const;
  UserPort& port() const;

  // ----- the full-size switch of a title-bar double click -----
  void WMNCLBUTTONDBLCLK();
  QRect freeArea() const;

  // ----- unsaved changes -----
  // Client datasets whose pending changes a close would lose.
  void watchChanges(ClientDataset* dataset);
  virtual bool hasUnsavedChanges() const;
  // Stores what the open cell editors of the grids over those datasets hold: 保存 and 确认
  // act on it. False when a field refuses its text; the user has been told why and the
  // cursor waits in that cell.
  bool storeTypedCells();
  static QString discardQuestion();

  // ----- handlers a template fills in -----
  virtual void BT_exitClick();
  virtual void BT_ADDClick() {}
  void BT_DelClick() override {}
  virtual void BT_findClick() {}
  virtual void BT_saveClick() {}
  virtual void BT_cancelClick() {}
  virtual void BT_printClick() {}    // the button itself, not its drop-down
  virtual void BT_returnClick() {}
  // A link entry: finds the link row by its sortid and follows it.
  void PopupMenuItemsClick(int sortid) override;
  // Every action of the action list, by tag: the fixed hot keys, else a link.
  void Action1Execute(int tag) override;
  // Follows the link row data_linktable is positioned on: a template hands its datasets to
  // the engine's link follower (engine/link_follower.h).
  void linkClick(RecordSet& linkRows) override {}
  // F5: re-run the list's statement, drop pending changes, re-read.
  void refreshData() override {}
  // ctrl+ALT+F12: opens the form definition form 9802 with this form's gform values.
  void run9802() override;
  // The print drop-down: 打印设计 and the layout entries go to the services' print port with
  // printRequest(): by default the form and the main grid's dataset as "hdtable".
  virtual void PrintMenuItemsClick(const QString& reportname);
  virtual void printdesignClick();
  virtual PrintRequest printRequest();
  // The spreadsheet export and the grid pop-up menu act on the main grid (frame_grid_menu.cpp).
  virtual void excleOUTClick();
  virtual void importClick() {}
  virtual void FrosenClick();
  virtual void FrosenFreeClick();
  virtual void GridshowchangeClick();
  virtual void GridcontrolClick();
  int gridheadflag = 0;  // headflag of the main grid's gfield rows: 0 list, 1 detail
  // Releases the window's datasets as it closes.
  virtual void FormClose() {}

 signals:
  void initFinished();

 protected:
  // Runs a button's or an event's work; a database error goes to the user, not up the stack.
  template <typename Work>
  void guarded(Work work) {
    try {
      work();
    } catch (const DbError& e) {
      port().error(e.text());
    }
  }

  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  void buildToolBar();
  void buildMenus();
  QAction* addButton(const QString& caption, FrameIcon icon);

  FrameServices services_;
  FrameButtons buttons_;
  QPointer<DataGrid> mainGrid_;
  QWidget* body_;
  QList<QPointer<ClientDataset>> watched_;
  bool switchingSize_ = false;
};

}  // namespace quorin
