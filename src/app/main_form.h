#pragma once
// The main window: a strip across the top of the screen with the settings button, the menu
// label, the quick-run box and the open-window list. It owns the engine context (the one
// connection's shared routines, the current user) and the three grid colours.
#include "engine/shell_port.h"

#include <QColor>
#include <QIcon>
#include <QList>
#include <QWidget>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace quorin {

class Connection;
class EngineContext;
class FormRegistry;
class OpenWindowBar;
class Query;
class TMENUFORM;
class Tdebugform;
class TchangePass;
class UserPort;

class Tmainform : public QWidget, public ShellPort {
  Q_OBJECT
 public:
  Tmainform(Connection& CN_main, UserPort& port, FormRegistry& registry, QWidget* parent = nullptr);
  ~Tmainform() override;

  // The long-lived windows the main window shows (created beside it at start-up).
  void setCompanions(TMENUFORM* menu, Tdebugform* debug, TchangePass* changePass);
  void setCurrentUser(const QString& usercode, const QString& username);
  const QString& curusercode() const;
  const QString& curusername() const;

  // Date conventions, grid colours, caption, placement, the quick-run menu, the menu window.
  void init();

  QColor footercolor;
  QColor requiredcolor;
  QColor readonlycolor;
  QList<QIcon> iconlist;

  QPushButton* BT_start = nullptr;
  QLabel* LB_menu = nullptr;
  QLineEdit* main_runmenu = nullptr;
  OpenWindowBar* Toolbar_formlist = nullptr;
  QMenu* ME_main = nullptr;
  QAction* N3 = nullptr;  // 修改密码
  QAction* N4 = nullptr;  // 退出
  QAction* N5 = nullptr;  // 备份数据库
  QAction* N6 = nullptr;  // 恢复数据库
  Query& data_mainmenu() { return *data_mainmenu_; }
  Query& AQ_init();
  Connection& CN_main() { return connection_; }
  EngineContext& context() { return *context_; }

  // The quick-run box's Enter; other keys are ignored.
  void main_runmenuKeyDown(int key);
  void BT_startClick();
  void LB_menuDblClick();
  void N3Click();
  void N5Click();
  // Asks for a backup to restore; once confirmed, the program closes and the restore runs
  // when the session has let go of the database (pendingRestore()).
  void N6Click();
  // The backup to restore after the session ends; empty when none.
  const QString& pendingRestore() const { return pendingRestore_; }
  // Opens the entry typed in the quick-run box; the new window, or nullptr.
  QWidget* runMenuNumber(const QString& text);

  // ShellPort
  void addOpenWindow(QObject* window, const QString& formname) override;
  void removeOpenWindow(QObject* window) override;
  void renameOpenWindow(QObject* window, const QString& caption) override;
  void showDiagnostics() override;

 signals:
  // The main window has closed: the program ends.
  void closed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeMenuForm();
  // Whether _sysmenu has an entry with this number, active or not.
  bool menuEntryExists(const QString& menuid);

  Connection& connection_;
  UserPort& port_;
  FormRegistry& registry_;
  std::unique_ptr<EngineContext> context_;
  std::unique_ptr<Query> data_mainmenu_;
  TMENUFORM* menuForm_ = nullptr;
  Tdebugform* debugForm_ = nullptr;
  TchangePass* changePass_ = nullptr;
  QString pendingRestore_;
};

}  // namespace quorin
