#pragma once
// The login window: a user code and a password checked against _sysuser. The user is looked
// up by a bound parameter and the password verified against its Argon2id hash.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QFrame;

namespace quorin {

class UserPort;

class TloginForm : public QDialog {
  Q_OBJECT
 public:
  // dbPath: the database file the login connection opens on every confirm.
  TloginForm(const QString& dbPath, UserPort& port, QWidget* parent = nullptr);

  QLineEdit* ED_usercode = nullptr;
  QLineEdit* ED_password = nullptr;
  QPushButton* BT_enter = nullptr;
  QPushButton* BT_exit = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Image1 = nullptr;
  QFrame* Panel1 = nullptr;  // bottom panel
  QFrame* Panel2 = nullptr;  // top banner
  QLabel* LB_database = nullptr;  // which database a login opens

  int loginok = 0;
  QString loginname;
  QString connstr;

  // Checks the typed code and password; the outcome is in loginok and loginname.
  void BT_enterClick();

  // Shows the window modally until a login succeeds or the window is closed; true when
  // a login succeeded.
  bool runUntilLoggedIn();

 private:
  QString dbPath_;
  UserPort& port_;
};

}  // namespace quorin
