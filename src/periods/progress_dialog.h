#pragma once
// The progress dialog of long engine work (the period end, the stock computations): it
// appears only when the work has taken longer than half a second, shows the step being run
// and keeps the windows painted while a statement runs. User input waits until the work is
// done, so nothing can start a second statement on the connection meanwhile.
#include "engine/work_progress.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;

namespace quorin {

class ProgressDialog : public WorkProgress {
 public:
  static constexpr int kDelayMs = 500;

  ProgressDialog(QWidget* parent, const QString& title, int delayMs = kDelayMs);
  ~ProgressDialog() override;

  void step(const QString& text) override;
  void keepAlive() override;

  bool shown() const;
  QString stepText() const { return step_; }
  QProgressDialog* dialog() const { return dialog_; }

 private:
  void showWhenDue();

  QPointer<QWidget> parent_;
  QString title_;
  int delayMs_;
  QElapsedTimer clock_;
  QString step_;
  QProgressDialog* dialog_ = nullptr;
};

}  // namespace quorin
