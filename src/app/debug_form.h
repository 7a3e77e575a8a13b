#pragma once
// The diagnostics window ("错误和效率"): one list, shown by the print button of some
// templates. It lives for the whole run; closing it only hides it.
#include <QWidget>

class QListWidget;

namespace quorin {

class Tdebugform : public QWidget {
  Q_OBJECT
 public:
  explicit Tdebugform(QWidget* parent = nullptr);
  QListWidget* ListBox1 = nullptr;
  // Adds a line to the list (nothing writes to it yet; kept for tracing by hand).
  void addLine(const QString& line);
};

}  // namespace quorin
