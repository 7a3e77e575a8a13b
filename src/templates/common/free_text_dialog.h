#pragma once
// Tdata07, the dialog for long free text (control kind 7): a word-wrapping multi-line box
// that starts with the field's text. 确认 writes the box back into the calling row when the
// calling form may be edited; 取消 leaves the row alone. In a read-only form the text can be
// read and scrolled but not changed.
#include "engine/button_click.h"

#include <QDialog>
#include <QPointer>

class QPlainTextEdit;
class QPushButton;

namespace quorin {

class RecordSet;

class Tdata07 : public QDialog {
  Q_OBJECT
 public:
  explicit Tdata07(QWidget* parent = nullptr);

  // Set before showing.
  QPointer<RecordSet> callerdataset;
  QString callerfield;
  QString typedtext;
  bool editable = true;

  QPlainTextEdit* DBEditEh1;
  QPushButton* Button1;  // 确认
  QPushButton* Button2;  // 取消

  void FormShow();
  void Button1Click();
  void Button2Click();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// The FreeTextEditor of the template windows: a modal Tdata07 over the calling row.
class FreeTextDialogs : public FreeTextEditor {
 public:
  explicit FreeTextDialogs(QWidget* parent) : parent_(parent) {}
  void editFreeText(RecordSet& target, const QString& fieldid, const QString& typedtext,
                    bool editable) override;

 private:
  QPointer<QWidget> parent_;
};

}  // namespace quorin
