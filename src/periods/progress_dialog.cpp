/*
 * Shows a busy indicator for long work only once it is due. The clock starts at construction.
 * Every step or keepAlive checks it, and once delayMs has passed the first such call creates a
 * window-modal dialog with no cancel button. From then on, each call updates the label and
 * repaints without handling user input.
 */
#include "periods/progress_dialog.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace quorin {

ProgressDialog::ProgressDialog(QWidget* parent, const QString& title, int delayMs)
    : parent_(parent), title_(title), delayMs_(delayMs) {
  clock_.start();
}

// The dialog is deleted here even though it has a parent, so it disappears when the work's scope
// ends.
ProgressDialog::~ProgressDialog() { delete dialog_; }

bool ProgressDialog::shown() const { return dialog_ != nullptr && dialog_->isVisible(); }

void ProgressDialog::step(const QString& text) {
  step_ = text;
  if (dialog_) dialog_->setLabelText(text);
  showWhenDue();
}

void ProgressDialog::keepAlive() { showWhenDue(); }

void ProgressDialog::showWhenDue() {
  if (!dialog_) {
    if (clock_.elapsed() < delayMs_) return;
    // A range of 0..0 makes an indeterminate bar, and an empty cancel text leaves out the cancel
    // button.
    dialog_ = new QProgressDialog(step_, QString(), 0, 0, parent_);
    dialog_->setWindowTitle(title_);
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(0);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->show();
  }
  // Paint, but take no clicks or keys: the connection is busy with the work.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace quorin
