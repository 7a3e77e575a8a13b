#include "platform/ui/message_box.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>

namespace quorin {
namespace {
// The window icon, close, maximize and minimize buttons and the gaps between them.
constexpr int kTitleBarDecorations = 160;
}  // namespace

int titleBarWidth(const QString& title, const QFont& font) {
  QFont titleFont = font;
  titleFont.setBold(true);
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
  return QFontMetrics(titleFont).horizontalAdvance(title) + kTitleBarDecorations;
}

std::unique_ptr<QMessageBox> makeMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                            const QString& text, QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton) {
  auto box = std::make_unique<QMessageBox>(icon, title, text, buttons, parent);
  if (defaultButton != QMessageBox::NoButton) box->setDefaultButton(defaultButton);
  // The box fixes its own size from its layout when shown; a strut in the layout is the one
  // way to make that size wide enough.
  if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
    grid->addItem(new QSpacerItem(titleBarWidth(title, box->font()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  return box;
}

}  // namespace quorin
