#include "app/session.h"

#include "app/change_pass.h"
#include "app/debug_form.h"
#include "app/form_registry.h"
#include "app/main_form.h"
#include "app/menu_form.h"
#include "app/open_window_bar.h"
#include "app/template_registrations.h"
#include "platform/ui/lock_wait_box.h"

namespace quorin {

Session::Session(UserPort& port, const QString& dbPath)
    : port_(port),
      dbPath_(dbPath),
      lockWaitBox_(std::make_unique<LockWaitBox>()),
      registry_(std::make_unique<FormRegistry>()) {
  mainform_ = std::make_unique<Tmainform>(CN_main_, port_, *registry_);
  menuform_ = std::make_unique<TMENUFORM>(CN_main_, *registry_, port_);
  debugform_ = std::make_unique<Tdebugform>();
  changePass_ = std::make_unique<TchangePass>(CN_main_, port_);
  mainform_->setCompanions(menuform_.get(), debugform_.get(), changePass_.get());
  registerTemplates(*registry_, *mainform_);
}

Session::~Session() {
  // Template windows work on this session's connection: they go before it does.
  if (mainform_) {
    for (QWidget* window : mainform_->Toolbar_formlist->windows()) delete window;
  }
  changePass_.reset();
  debugform_.reset();
  menuform_.reset();
  mainform_.reset();
}

void Session::start(const QString& usercode, const QString& username) {
  mainform_->setCurrentUser(usercode, username);
  CN_main_.close();
  CN_main_.open(dbPath_, Connection::OpenMode::ReadWrite);
  // A statement that waits for another user's write shows who is working and can be given up.
  setLockWaitObserver(CN_main_, lockWaitBox_.get());
  mainform_->init();
  mainform_->show();
}

}  // namespace quorin
