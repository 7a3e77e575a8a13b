/*
 * Builds the fixed-size login dialog and checks a user code and password against _sysuser through
 * a connection that lasts only for the check. The confirm button runs BT_enterClick under
 * runReportingErrors and then always ends exec with Accepted. runUntilLoggedIn therefore shows the
 * window again until loginok is 1; closing the window gives a result other than Accepted and ends
 * the loop. The outcome stays in the public loginok, loginname and connstr for the caller to read.
 */
#include "app/login_form.h"

#include "engine/build_info.h"
#include "app/database_location.h"
#include "app/error_report.h"
#include "engine/user_port.h"
#include "platform/db/connection.h"
#include "platform/db/password_hash.h"
#include "platform/db/datasets/query.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace quorin {
namespace {

// For example, rgb(220, 235, 245) gives "rgb(220,235,245)" for a style sheet.
QString rgb(int r, int g, int b) { return QStringLiteral("rgb(%1,%2,%3)").arg(r).arg(g).arg(b); }

// The picture beside the edit boxes: three stacked boxes, for goods in stock.
QPixmap stockPicture() {
  // 65 by 65 pixels, the size of the Image1 label that shows it.
  QPixmap pix(65, 65);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 90, 140), 1.5));
  const QColor fills[] = {QColor(116, 175, 216), QColor(150, 195, 228), QColor(190, 218, 240)};
  // Two boxes side by side at the bottom, with a third resting on them in the middle.
  const QRectF boxes[] = {QRectF(6, 34, 26, 24), QRectF(33, 34, 26, 24), QRectF(19, 9, 26, 24)};
  for (int i = 0; i < 3; ++i) {
    p.setBrush(fills[i]);
    p.drawRoundedRect(boxes[i], 3, 3);
    // A short line down from the top centre of each box.
    p.drawLine(QPointF(boxes[i].center().x(), boxes[i].top()),
               QPointF(boxes[i].center().x(), boxes[i].top() + 7));
  }
  return pix;
}

}  // namespace

TloginForm::TloginForm(const QString& dbPath, UserPort& port, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      dbPath_(dbPath),
      port_(port) {
  setObjectName(QStringLiteral("TloginForm"));
  setWindowTitle(loginCaption());
  setFixedSize(357, 205);
  setAutoFillBackground(true);
  // The selector names the dialog by its object name, so the background does not pass to its child
  // widgets.
  setStyleSheet(QStringLiteral("QDialog#TloginForm { background: %1; }").arg(rgb(220, 235, 245)));

  Panel2 = new QFrame(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setGeometry(0, 0, 357, 70);
  Panel2->setStyleSheet(QStringLiteral("QFrame#Panel2 { background: %1; }").arg(rgb(235, 243, 250)));
  auto* banner = new QLabel(QStringLiteral("Quorin进销存"), Panel2);
  banner->setGeometry(20, 0, 317, 70);
  QFont bannerFont = banner->font();
  bannerFont.setPointSize(18);
  bannerFont.setBold(true);
  banner->setFont(bannerFont);
  banner->setStyleSheet(QStringLiteral("color: %1;").arg(rgb(40, 90, 140)));

  // Which database the login opens, so nobody enters the test company's data by mistake.
  LB_database = new QLabel(Panel2);
  LB_database->setObjectName(QStringLiteral("LB_database"));
  LB_database->setGeometry(20, 50, 327, 18);
  const QString caption = databaseCaption(dbPath_);
  // Long paths are shortened in the middle to fit 327 pixels; the tooltip holds the full text.
  LB_database->setText(LB_database->fontMetrics().elidedText(caption, Qt::ElideMiddle, 327));
  LB_database->setToolTip(caption);
  LB_database->setStyleSheet(QStringLiteral("color: %1;").arg(rgb(70, 100, 130)));
  // The banner shrinks from 70 to 52 pixels so that LB_database, at y 50, gets the lower band of
  // the panel.
  banner->setGeometry(20, 0, 317, 52);

  Label1 = new QLabel(QStringLiteral("用     户"), this);
  Label1->setGeometry(40, 84, 76, 28);
  Label3 = new QLabel(QStringLiteral("密     码"), this);
  Label3->setGeometry(40, 126, 76, 28);

  const QString editStyle = QStringLiteral("QLineEdit { background: %1; lineedit-password-character: 42; }")
                                .arg(rgb(176, 152, 235));
  // The user code starts as admin, so focus goes to the password box.
  ED_usercode = new QLineEdit(QStringLiteral("admin"), this);
  ED_usercode->setObjectName(QStringLiteral("ED_usercode"));
  ED_usercode->setGeometry(120, 84, 121, 28);
  QFont codeFont = ED_usercode->font();
  codeFont.setPointSize(16);
  ED_usercode->setFont(codeFont);
  ED_usercode->setStyleSheet(editStyle);

  ED_password = new QLineEdit(this);
  ED_password->setObjectName(QStringLiteral("ED_password"));
  ED_password->setGeometry(120, 126, 121, 28);
  ED_password->setEchoMode(QLineEdit::Password);
  ED_password->setStyleSheet(editStyle);

  Image1 = new QLabel(this);
  Image1->setGeometry(272, 88, 65, 65);
  Image1->setScaledContents(true);
  Image1->setPixmap(stockPicture());

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setGeometry(0, 164, 357, 41);
  Panel1->setStyleSheet(QStringLiteral("QFrame#Panel1 { background: %1; }").arg(rgb(116, 175, 216)));
  BT_enter = new QPushButton(QStringLiteral("确认"), Panel1);
  BT_enter->setObjectName(QStringLiteral("BT_enter"));
  BT_enter->setGeometry(141, 8, 75, 25);
  // Default button: Enter in either box confirms.
  BT_enter->setDefault(true);
  BT_exit = new QPushButton(QStringLiteral("取消"), Panel1);
  BT_exit->setObjectName(QStringLiteral("BT_exit"));
  BT_exit->setGeometry(230, 8, 75, 25);
  // Cancel is hidden, so only closing the window leaves without a login.
  BT_exit->setVisible(false);

  ED_password->setFocus();

  // The confirm button always ends the modal run with OK: the start-up loop shows the window
  // again until loginok is 1. An error opening the database is shown on the way.
  connect(BT_enter, &QPushButton::clicked, this, [this] {
    // When the open or the query throws, the error is shown and loginok keeps its earlier value,
    // so the loop shows the window again.
    runReportingErrors(port_, [this] { BT_enterClick(); });
    done(QDialog::Accepted);
  });
  // 3 is not Accepted, so runUntilLoggedIn's loop ends without a login.
  connect(BT_exit, &QPushButton::clicked, this, [this] { done(3); });
}

void TloginForm::BT_enterClick() {
  // The login connection lives only for this check.
  Connection ADOConnection1;
  // The connection string is copied to connstr for the caller to read after the dialog ends.
  ADOConnection1.open(dbPath_, Connection::OpenMode::ReadWrite);
  connstr = ADOConnection1.connectionString();

  Query AQ_login(ADOConnection1);
  // The user code is bound as a parameter and never pasted into the SQL text.
  AQ_login.setSql(QStringLiteral("select usercode,psword,username from _sysuser where usercode=:code"));
  AQ_login.setParam(QStringLiteral("code"), ED_usercode->text());
  AQ_login.open();

  const QString password = ED_password->text();
  // Several rows may share a user code; each is tried in turn, and the first whose hash verifies
  // sets loginname from that same row.
  for (AQ_login.first(); !AQ_login.eof(); AQ_login.next()) {
    const Field stored = AQ_login.fieldByName(QStringLiteral("psword"));
    // A row without any password set matches no password, not even the empty one.
    if (stored.isNull()) continue;
    if (verifyPassword(password, stored.asString())) {
      loginok = 1;
      loginname = AQ_login.fieldByName(QStringLiteral("username")).asString();
      return;
    }
  }
  // Reached when no row exists or none matched; the user gets one message either way.
  port_.message(QStringLiteral("用户名或密码错误"));
  loginok = 0;
}

bool TloginForm::runUntilLoggedIn() {
  // Every Accepted result that did not log in shows the window again; any other result ends the
  // loop.
  while (exec() == QDialog::Accepted && loginok != 1) {
  }
  // False when the window was closed without a successful login.
  return loginok == 1;
}

}  // namespace quorin
