/*
 * Builds a composite editor: a line edit with a fixed 20-pixel tool button beside it and no
 * margins or spacing. The button's clicks are relayed as buttonClicked, and text reads and writes
 * go straight to the line edit.
 */
#include "platform/ui/ellipsis_edit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace quorin {

EllipsisEdit::EllipsisEdit(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  edit_ = new QLineEdit(this);
  button_ = new QToolButton(this);
  button_->setText(QStringLiteral("…"));
  button_->setObjectName(QStringLiteral("ellipsisButton"));
  // The button never takes the focus, so pressing it does not end the edit around it.
  button_->setFocusPolicy(Qt::NoFocus);
  button_->setFixedWidth(20);
  button_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  layout->addWidget(edit_);
  layout->addWidget(button_);
  // Focus given to the widget goes on to the line edit.
  setFocusProxy(edit_);
  setAutoFillBackground(true);
  connect(button_, &QToolButton::clicked, this, &EllipsisEdit::buttonClicked);
}

QString EllipsisEdit::text() const { return edit_->text(); }
void EllipsisEdit::setText(const QString& text) { edit_->setText(text); }

}  // namespace quorin
