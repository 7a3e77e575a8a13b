/*
 * Builds the diagnostics window, a top-level window with one list at a fixed place, and appends
 * lines to it.
 */
#include "app/debug_form.h"

#include <QListWidget>

namespace quorin {

// Qt::Window makes it a separate window even when it has a parent.
Tdebugform::Tdebugform(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("Tdebugform"));
  setWindowTitle(QStringLiteral("错误和效率"));
  resize(696, 480);
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setGeometry(40, 32, 569, 401);
}

void Tdebugform::addLine(const QString& line) { ListBox1->addItem(line); }

}  // namespace quorin
