#pragma once
// The change-password dialog: the new password twice; stored as an Argon2id hash for the
// current user.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quorin {

class Connection;
class UserPort;

class TchangePass : public QDialog {
  Q_OBJECT
 public:
  TchangePass(Connection& connection, UserPort& port, QWidget* parent = nullptr);

  // The logged-in user. Two rows may share a user code; the name tells them apart, so a
  // change never reaches another person's row.
  void setCurrentUser(const QString& curusercode, const QString& curusername = QString()) {
    curusercode_ = curusercode;
    curusername_ = curusername;
  }

  QLineEdit* Edit2 = nullptr;   // 输入新密码
  QLineEdit* Edit3 = nullptr;   // 新密码重复
  QPushButton* Button1 = nullptr;  // 确认
  QPushButton* Button2 = nullptr;  // 退出

  // Clears both boxes and shows the dialog (non-modal).
  void showCleared();
  void Button1Click();
  void Button2Click();

 private:
  Connection& connection_;
  UserPort& port_;
  QString curusercode_;
  QString curusername_;
};

}  // namespace quorin
