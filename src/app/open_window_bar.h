#pragma once
// The main window's open-window list: one flat button per open template window, pressed
// while that window is active; a click brings the window forward. The button goes when its
// window is destroyed.
#include <QHash>
#include <QList>
#include <QPointer>
#include <QToolBar>

class QToolButton;

namespace quorin {

class OpenWindowBar : public QToolBar {
  Q_OBJECT
 public:
  static constexpr int kCaptionBytes = 14;
  static constexpr int kButtonWidth = 65;
  static constexpr int kButtonHeight = 21;

  explicit OpenWindowBar(QWidget* parent = nullptr);

  // Adds a button for window (a second call for the same window changes nothing).
  QToolButton* addWindow(QWidget* window, const QString& formname);
  void removeWindow(QObject* window);
  // The whole caption on the window's button, no hint; the button grows to show it.
  void renameWindow(QObject* window, const QString& caption);

  QToolButton* buttonFor(QObject* window) const;
  // The windows on the list, in the order their buttons appear.
  QList<QWidget*> windows() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buttonClicked(QWidget* window);

  struct Entry {
    const QObject* key = nullptr;  // identity, still valid while the window is being destroyed
    QPointer<QWidget> window;
    QAction* action = nullptr;  // the button's place on the bar
    QToolButton* button = nullptr;
  };
  QList<Entry> entries_;
  int indexOf(const QObject* window) const;
};

}  // namespace quorin
