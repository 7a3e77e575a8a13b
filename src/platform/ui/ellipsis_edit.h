#pragma once
// A line edit with a small "…" button at its right end, used by grid cells and header
// controls that ask for a look-up or a text dialog.
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace quorin {

class EllipsisEdit : public QWidget {
  Q_OBJECT
 public:
  explicit EllipsisEdit(QWidget* parent = nullptr);
  QString text() const;
  void setText(const QString& text);
  QLineEdit* lineEdit() const { return edit_; }
  QToolButton* button() const { return button_; }

 signals:
  void buttonClicked();

 private:
  QLineEdit* edit_;
  QToolButton* button_;
};

}  // namespace quorin
