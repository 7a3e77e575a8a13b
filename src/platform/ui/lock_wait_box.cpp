#include "platform/ui/lock_wait_box.h"

#include <QApplication>
#include <QProgressDialog>

namespace quorin {

LockWaitBox::~LockWaitBox() { waitEnded(); }

QString LockWaitBox::describe(const LockWait& wait) {
  QString text;
  if (wait.holder) {
    text = QStringLiteral("%1 正在进行“%2”（%3 开始），请稍候…")
               .arg(wait.holder->user, wait.holder->work, wait.holder->started.toString(QStringLiteral("hh:mm:ss")));
  } else {
    text = QStringLiteral("另一用户正在处理数据，请稍候…");
  }
  return text + QStringLiteral("\n已等待 %1 秒").arg(wait.waitedMs / 1000);
}

bool LockWaitBox::waiting(const LockWait& wait) {
  if (!dialog_) {
    dialog_ = new QProgressDialog(describe(wait), QStringLiteral("取消"), 0, 0, QApplication::activeWindow());
    dialog_->setWindowTitle(QStringLiteral("请稍候"));
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setMinimumDuration(0);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->show();
    // A waiting save may have put up the hour-glass: the 取消 button must look clickable.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    arrowCursor_ = true;
  } else {
    dialog_->setLabelText(describe(wait));
  }
  // Paint and take the clicks of the box; the other windows take no input while it is shown.
  QApplication::processEvents();
  return dialog_ && !dialog_->wasCanceled();
}

void LockWaitBox::waitEnded() {
  delete dialog_.data();
  if (arrowCursor_) QApplication::restoreOverrideCursor();
  arrowCursor_ = false;
}

}  // namespace quorin
