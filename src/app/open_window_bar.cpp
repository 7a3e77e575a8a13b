/*
 * Keeps one entry per window: the window's pointer, its button and the toolbar action that places
 * the button. Entries are found by a linear scan on the pointer. Buttons are added through
 * addWindow and removed by removeWindow, which the shell or the window's destroyed signal calls.
 * An event filter on each window keeps its button checked only while that window is active.
 */
#include "app/open_window_bar.h"

#include "engine/byte_width.h"

#include <QEvent>
#include <algorithm>
#include <QToolButton>

namespace quorin {

OpenWindowBar::OpenWindowBar(QWidget* parent) : QToolBar(parent) {
  setObjectName(QStringLiteral("Toolbar_formlist"));
  setMovable(false);
  setFloatable(false);
  setFixedHeight(29);
  setToolButtonStyle(Qt::ToolButtonTextOnly);
}

int OpenWindowBar::indexOf(const QObject* window) const {
  for (int i = 0; i < entries_.size(); ++i) {
    if (entries_[i].key == window) return i;
  }
  return -1;
}

QToolButton* OpenWindowBar::addWindow(QWidget* window, const QString& formname) {
  if (window == nullptr) return nullptr;
  // A second call for the same window returns the existing button and leaves its text unchanged.
  if (QToolButton* existing = buttonFor(window)) return existing;

  auto* button = new QToolButton(this);
  // The caption is cut to 14 bytes by cutToBytes; the full name remains in the tooltip.
  button->setText(cutToBytes(formname, kCaptionBytes));
  button->setToolTip(formname);
  button->setAutoRaise(true);
  button->setFixedSize(kButtonWidth, kButtonHeight);
  button->setCheckable(true);
  button->setChecked(window->isActiveWindow());

  Entry entry;
  entry.key = window;
  entry.window = window;
  entry.button = button;
  entry.action = addWidget(button);
  entries_.append(entry);

  connect(button, &QToolButton::clicked, this, [this, window] { buttonClicked(window); });
  // The lookup compares the raw key, so this removal still finds the entry after the QPointer has
  // gone null.
  connect(window, &QObject::destroyed, this, [this, window] { removeWindow(window); });
  window->installEventFilter(this);
  return button;
}

void OpenWindowBar::removeWindow(QObject* window) {
  const int i = indexOf(window);
  if (i < 0) return;
  Entry entry = entries_.takeAt(i);
  // Once the window is destroyed its QPointer is null, and there is no filter left to remove.
  if (entry.window) entry.window->removeEventFilter(this);
  // The action owns the button; deleting it later is safe even inside the button's own click.
  removeAction(entry.action);
  entry.action->deleteLater();
}

void OpenWindowBar::renameWindow(QObject* window, const QString& caption) {
  QToolButton* button = buttonFor(window);
  if (button == nullptr) return;
  button->setText(caption);
  button->setToolTip(QString());
  // The button is at least 65 pixels wide, and wider when the caption needs more room.
  button->setFixedSize(std::max(kButtonWidth, button->sizeHint().width()), kButtonHeight);
}

QToolButton* OpenWindowBar::buttonFor(QObject* window) const {
  const int i = indexOf(window);
  return i < 0 ? nullptr : entries_[i].button;
}

QList<QWidget*> OpenWindowBar::windows() const {
  QList<QWidget*> out;
  for (const Entry& e : entries_) {
    // Entries whose window is already gone are left out.
    if (e.window) out.append(e.window);
  }
  return out;
}

void OpenWindowBar::buttonClicked(QWidget* window) {
  const int i = indexOf(window);
  if (i < 0 || !entries_[i].window) return;
  // A click must not toggle the button: its state follows the window's activation.
  entries_[i].button->setChecked(window->isActiveWindow());
  // A minimised window is restored before it is raised and activated.
  if (window->isMinimized()) window->showNormal();
  window->show();
  window->raise();
  window->activateWindow();
  window->setFocus(Qt::OtherFocusReason);
}

bool OpenWindowBar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
    if (QToolButton* button = buttonFor(watched)) {
      // The button is checked on WindowActivate and unchecked on WindowDeactivate.
      button->setChecked(event->type() == QEvent::WindowActivate);
    }
  }
  return QToolBar::eventFilter(watched, event);
}

}  // namespace quorin
