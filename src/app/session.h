#pragma once
// Everything that lives from a successful login to the end of the run: the main connection,
// the form registry and the four long-lived windows, created in this order.
#include "platform/db/connection.h"

#include <QString>
#include <memory>

namespace quorin {

class FormRegistry;
class LockWaitBox;
class TMENUFORM;
class Tdebugform;
class TchangePass;
class Tmainform;
class UserPort;

class Session {
 public:
  Session(UserPort& port, const QString& dbPath);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // After the login: hands over the user, opens the main connection and runs the main
  // window's init (which shows the menu window). DbError when the database cannot be opened.
  void start(const QString& usercode, const QString& username);

  Connection& connection() { return CN_main_; }
  FormRegistry& registry() { return *registry_; }
  Tmainform& mainform() { return *mainform_; }
  TMENUFORM& menuform() { return *menuform_; }
  Tdebugform& debugform() { return *debugform_; }
  TchangePass& changePass() { return *changePass_; }

 private:
  UserPort& port_;
  QString dbPath_;
  std::unique_ptr<LockWaitBox> lockWaitBox_;  // before the connection: it outlives it
  Connection CN_main_;
  std::unique_ptr<FormRegistry> registry_;
  std::unique_ptr<Tmainform> mainform_;
  std::unique_ptr<TMENUFORM> menuform_;
  std::unique_ptr<Tdebugform> debugform_;
  std::unique_ptr<TchangePass> changePass_;
};

}  // namespace quorin
