/*
 * Paints the footer strip below a GridTableView, one cell per shown column, lined up with the
 * table's columns. The scrolling columns are painted first, clipped to the viewport part right of
 * the frozen columns, at their main-header positions. The frozen columns are then painted at the
 * overlay header's positions, clipped to the frozen width. Each cell gets a right divider and,
 * when textOf returns text, that text, right-aligned if numericOf says the column is numeric.
 */
#include "platform/ui/grid_footer.h"

#include "platform/ui/grid_header.h"
#include "platform/ui/grid_table_view.h"

#include <QPainter>

namespace quorin {

namespace {
const QColor kFooterLine(0xC4, 0xC7, 0xCC);
}

GridFooter::GridFooter(GridTableView* view, QWidget* parent) : QWidget(parent), view_(view) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize GridFooter::sizeHint() const { return QSize(100, fontMetrics().height() + 8); }

void GridFooter::paintColumn(QPainter& p, int col, int x, int width) {
  QRect r(x, 0, width, height());
  p.setPen(kFooterLine);
  p.drawLine(r.topRight(), r.bottomRight());
  // Without a textOf callback, every cell stays empty apart from its divider.
  const QString text = textOf ? textOf(col) : QString();
  if (text.isEmpty()) return;
  p.setPen(palette().color(QPalette::WindowText));
  const bool numeric = numericOf && numericOf(col);
  QRect textRect = r.adjusted(4, 0, -4, 0);
  p.drawText(textRect, (numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
             fontMetrics().elidedText(text, Qt::ElideLeft, textRect.width()));
}

void GridFooter::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), color_);
  p.setPen(kFooterLine);
  p.drawLine(0, 0, width(), 0);
  p.drawLine(0, height() - 1, width(), height() - 1);
  if (!view_->model()) return;
  // Columns line up with the viewport of the table.
  const int origin = view_->viewport()->mapTo(parentWidget(), QPoint(0, 0)).x() - x();
  const int frozen = view_->frozenColumnCount();
  const int frozenRight = origin + view_->frozenWidth();
  QHeaderView* header = view_->horizontalHeader();
  const int cols = view_->model()->columnCount();
  p.save();
  // The width is clamped at 0 when the frozen columns are as wide as the viewport or wider.
  p.setClipRect(QRect(frozenRight, 0, qMax(0, origin + view_->viewport()->width() - frozenRight), height()));
  for (int c = frozen; c < cols; ++c) {
    if (view_->isColumnHidden(c)) continue;
    paintColumn(p, c, origin + header->sectionViewportPosition(c), header->sectionSize(c));
  }
  p.restore();
  // The overlay's header is used because its sections do not scroll with the main view.
  if (frozen > 0 && view_->frozenView()) {
    QHeaderView* fh = view_->frozenView()->horizontalHeader();
    p.save();
    p.setClipRect(QRect(origin, 0, view_->frozenWidth(), height()));
    for (int c = 0; c < frozen; ++c) {
      if (view_->isColumnHidden(c)) continue;
      paintColumn(p, c, origin + fh->sectionViewportPosition(c), fh->sectionSize(c));
    }
    p.restore();
  }
}

}  // namespace quorin
