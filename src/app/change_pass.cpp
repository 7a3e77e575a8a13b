/*
 * A non-modal dialog for setting the current user's password. Confirming checks that the two
 * entries are non-empty and equal, then stores the hashed password in the _sysuser row that
 * matches curusercode_ and curusername_, and closes only if a row changed. Failures while
 * confirming are handed to runReportingErrors with the user port. showCleared empties both fields
 * and brings the dialog forward, so one instance can be shown again.
 */
#include "app/change_pass.h"

#include "app/error_report.h"
#include "engine/user_port.h"
#include "platform/db/connection.h"
#include "platform/db/password_hash.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quorin {

TchangePass::TchangePass(Connection& connection, UserPort& port, QWidget* parent)
    : QDialog(parent), connection_(connection), port_(port) {
  setObjectName(QStringLiteral("TchangePass"));
  setWindowTitle(QStringLiteral("修改密码"));
  setModal(false);

  Edit2 = new QLineEdit(this);
  Edit2->setObjectName(QStringLiteral("Edit2"));
  Edit3 = new QLineEdit(this);
  Edit3->setObjectName(QStringLiteral("Edit3"));
  for (QLineEdit* e : {Edit2, Edit3}) {
    e->setEchoMode(QLineEdit::Password);
    // 42 is the character code of '*', so both fields mask their input with asterisks.
    e->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
  }
  Button1 = new QPushButton(QStringLiteral("确认"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  // Not auto-default, so pressing Enter in a field does not press a button.
  Button1->setAutoDefault(false);
  Button2 = new QPushButton(QStringLiteral("退出"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  Button2->setAutoDefault(false);

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("输入新密码"), this), 0, 0);
  grid->addWidget(Edit2, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("新密码重复"), this), 1, 0);
  grid->addWidget(Edit3, 1, 1);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  grid->addLayout(buttons, 2, 0, 1, 2);

  // Only the confirm handler runs through runReportingErrors, so its failures go to the port.
  connect(Button1, &QPushButton::clicked, this,
          [this] { runReportingErrors(port_, [this] { Button1Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

// Both fields are emptied each time the dialog is shown, so an earlier entry does not remain.
// raise and activateWindow bring an already open dialog to the front.
void TchangePass::showCleared() {
  Edit2->clear();
  Edit3->clear();
  show();
  raise();
  activateWindow();
}

void TchangePass::Button1Click() {
  const QString password = Edit2->text();
  if (password.isEmpty()) {
    port_.message(QStringLiteral("密码不可为空"));
    return;
  }
  if (password != Edit3->text()) {
    port_.message(QStringLiteral("两次输入密码不同"));
    return;
  }
  // The user code and name are bound, never written into the statement; the password is
  // stored hashed.
  const int changed = connection_.execute(
      QStringLiteral("update _sysuser set psword=:psword where usercode=:code"
                     " and coalesce(username,'')=:name"),
      Params{{QStringLiteral("psword"), hashPassword(password)},
             {QStringLiteral("code"), curusercode_},
             {QStringLiteral("name"), curusername_}});
  // This is the update's row count. It is zero when no row matches both the code and the name;
  // coalesce lets a null username match an empty name.
  if (changed == 0) {
    // Nothing was stored: say so rather than close as if it had worked.
    port_.error(QStringLiteral("找不到当前用户，密码没有修改"));
    return;
  }
  close();
}

void TchangePass::Button2Click() { close(); }

}  // namespace quorin
