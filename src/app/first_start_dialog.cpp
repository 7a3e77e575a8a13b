/*
 * Builds the first-start dialog. Its three command-link buttons either create a database at
 * newPath_ or pick an existing file, and the result is stored in chosen_ before the dialog
 * accepts. 退出 rejects and leaves chosen_ empty. Each failure is shown through port_ and leaves the
 * dialog open, so the user can choose again.
 */
#include "app/first_start_dialog.h"

#include "app/error_report.h"
#include "engine/new_database.h"
#include "engine/user_port.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"

#include <QCommandLinkButton>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorin {

FirstStartDialog::FirstStartDialog(const QString& newDatabasePath, UserPort& port, QWidget* parent)
    : QDialog(parent), newPath_(newDatabasePath), port_(port) {
  setObjectName(QStringLiteral("FirstStartDialog"));
  setWindowTitle(QStringLiteral("Quorin进销存"));
  setMinimumWidth(480);

  auto* title = new QLabel(QStringLiteral("欢迎使用 Quorin进销存"), this);
  QFont titleFont = title->font();
  // The title is four points larger than the default font.
  titleFont.setPointSize(titleFont.pointSize() + 4);
  titleFont.setBold(true);
  title->setFont(titleFont);

  LB_place = new QLabel(QStringLiteral("还没有数据库。新建的数据库将保存在：\n") +
                            QDir::toNativeSeparators(newPath_),
                        this);
  LB_place->setWordWrap(true);
  // The path can be selected, so the user can copy it.
  LB_place->setTextInteractionFlags(Qt::TextSelectableByMouse);

  BT_empty = new QCommandLinkButton(QStringLiteral("新建空白公司数据库"),
                                    QStringLiteral("只含系统表和用户 admin，用来录入自己公司的资料。"), this);
  BT_empty->setObjectName(QStringLiteral("BT_empty"));
  BT_demo = new QCommandLinkButton(QStringLiteral("新建演示数据库"),
                                   QStringLiteral("一家建材批发公司的示例资料，用来熟悉本程序。"), this);
  BT_demo->setObjectName(QStringLiteral("BT_demo"));
  BT_open = new QCommandLinkButton(QStringLiteral("打开已有的数据库文件…"),
                                   QStringLiteral("选择一个已有的数据库文件，本次使用它。"), this);
  BT_open->setObjectName(QStringLiteral("BT_open"));
  BT_exit = new QPushButton(QStringLiteral("退出"), this);
  BT_exit->setObjectName(QStringLiteral("BT_exit"));

  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(BT_exit);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title);
  layout->addWidget(LB_place);
  layout->addSpacing(6);
  layout->addWidget(BT_empty);
  layout->addWidget(BT_demo);
  layout->addWidget(BT_open);
  layout->addLayout(bottom);

  connect(BT_empty, &QPushButton::clicked, this, [this] { create(false); });
  connect(BT_demo, &QPushButton::clicked, this, [this] { create(true); });
  connect(BT_open, &QPushButton::clicked, this, [this] { openExisting(); });
  // Rejecting gives the caller a result other than Accepted, and databasePath() stays empty.
  connect(BT_exit, &QPushButton::clicked, this, &QDialog::reject);
}

// Creates the parent folder first; mkpath also succeeds when the folder already exists. If it
// fails, nothing more is tried.
void FirstStartDialog::create(bool demo) {
  const QString folder = QFileInfo(newPath_).absolutePath();
  if (!QDir().mkpath(folder)) {
    port_.error(QStringLiteral("无法创建文件夹：") + QDir::toNativeSeparators(folder));
    return;
  }
  // When createDatabase throws, runReportingErrors shows the text and returns false, and the
  // dialog stays open without a database path.
  const bool created = runReportingErrors(port_, [&] {
    createDatabase(newPath_, demo ? DatabaseContent::Demo : DatabaseContent::Empty);
  });
  if (!created) return;
  // A new database has the user admin with an empty password; the message tells the user to set
  // one.
  port_.message(QStringLiteral("已创建数据库：") + QDir::toNativeSeparators(newPath_) +
                QStringLiteral("\n请以用户 admin、空密码登录，然后在“设置—修改密码”中设置密码。"));
  // chosen_ is set only after the creation succeeded.
  chosen_ = newPath_;
  accept();
}

void FirstStartDialog::openExisting() {
  const QString file = port_.chooseOpenFile(QStringLiteral("选择数据库文件"),
                                            QStringLiteral("数据库文件 (*.db);;所有文件 (*)"));
  // An empty name means the user cancelled the file dialog.
  if (file.isEmpty()) return;
  // A file that is no database of this program is said now, not at the login. Read only: a
  // file the user merely looked at stays as it was.
  try {
    // The trial connection exists only inside this block and goes out of scope before the dialog
    // accepts.
    Connection conn;
    conn.open(file, Connection::OpenMode::ReadOnly);
    // Throws a DbError when the file cannot be opened as a database or has no _sysuser table.
    conn.scalar(QStringLiteral("select count(*) from _sysuser"));
  } catch (const DbError& e) {
    // Only DbError is caught here; other exceptions go on to the caller.
    port_.error(QStringLiteral("所选文件不是可用的数据库：") + QDir::toNativeSeparators(file) +
                QStringLiteral("\n") + e.text());
    return;
  }
  // Stored as an absolute path, so a later change of the current directory does not matter.
  chosen_ = QFileInfo(file).absoluteFilePath();
  accept();
}

}  // namespace quorin
