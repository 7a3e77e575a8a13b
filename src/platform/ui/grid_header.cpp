/*
 * Paints the grid's horizontal header on one or two levels, using RecordSetModel's header roles.
 * twoLevels is true when any shown section has a GroupTitleRole text; sizeHint then doubles the
 * height. In that case paintSection draws the group text in the upper half across the visual span
 * that groupSpan finds, with the OwnTitleRole text below it. Sections without a group, or a header
 * on one level, paint their DisplayRole text in a single cell. setSortMark only records the column
 * and direction that paintCell's triangle shows.
 */
#include "platform/ui/grid_header.h"

#include "platform/ui/record_set_model.h"

#include <QPainter>
#include <QPainterPath>

namespace quorin {

namespace {
const QColor kHeaderFill(0xEE, 0xEF, 0xF1);
const QColor kHeaderLine(0xC4, 0xC7, 0xCC);
const QColor kHeaderText(0x30, 0x33, 0x38);
}  // namespace

GridHeaderView::GridHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsClickable(true);
  setHighlightSections(false);
  setDefaultAlignment(Qt::AlignCenter);
  setMinimumSectionSize(8);
}

void GridHeaderView::setSortMark(int logicalIndex, bool ascending) {
  sortColumn_ = logicalIndex;
  sortAscending_ = ascending;
  viewport()->update();
}

QString GridHeaderView::group(int logical) const {
  if (!model()) return {};
  return model()->headerData(logical, Qt::Horizontal, RecordSetModel::GroupTitleRole).toString();
}

bool GridHeaderView::twoLevels() const {
  if (!model()) return false;
  for (int i = 0; i < count(); ++i)
    if (!isSectionHidden(i) && !group(i).isEmpty()) return true;
  return false;
}

// For example, a 16 px font gives 24 px per level, so 48 px on two levels.
int GridHeaderView::levelHeight() const { return fontMetrics().height() + 8; }

QSize GridHeaderView::sizeHint() const {
  QSize s = QHeaderView::sizeHint();
  s.setHeight(levelHeight() * (twoLevels() ? 2 : 1));
  return s;
}

// Walks visual neighbours in both directions, skipping hidden sections and stopping at the first
// shown section with another group. With visual sections A:g, B hidden, C:g and D:h, the span of A
// is 0..2. A section without a group spans only itself.
void GridHeaderView::groupSpan(int logical, int& firstVisual, int& lastVisual) const {
  firstVisual = lastVisual = visualIndex(logical);
  const QString g = group(logical);
  if (g.isEmpty()) return;
  auto sameGroup = [&](int visual) {
    int l = logicalIndex(visual);
    // logicalIndex gives -1 for a visual index it does not know, which counts as a different
    // group.
    return l >= 0 && group(l) == g;
  };
  // Hidden sections do not break a group: they take no room.
  for (int v = firstVisual - 1; v >= 0; --v) {
    if (isSectionHidden(logicalIndex(v))) continue;
    if (!sameGroup(v)) break;
    firstVisual = v;
  }
  for (int v = lastVisual + 1; v < count(); ++v) {
    if (isSectionHidden(logicalIndex(v))) continue;
    if (!sameGroup(v)) break;
    lastVisual = v;
  }
}

void GridHeaderView::paintCell(QPainter* p, const QRect& r, const QString& text, bool sortMark) const {
  p->fillRect(r, kHeaderFill);
  p->setPen(kHeaderLine);
  p->drawLine(r.topRight(), r.bottomRight());
  p->drawLine(r.bottomLeft(), r.bottomRight());
  p->setPen(kHeaderText);
  QRect textRect = r.adjusted(3, 0, -3, 0);
  // Reserves 10 px on the right for the sort triangle, so the title is elided before it.
  if (sortMark) textRect.setRight(textRect.right() - 10);
  p->drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine,
              fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
  if (sortMark) {
    // A small triangle at the right: up for ascending, down for descending.
    const int cx = r.right() - 8, cy = r.center().y();
    QPainterPath tri;
    if (sortAscending_) {
      tri.moveTo(cx - 4, cy + 2);
      tri.lineTo(cx + 4, cy + 2);
      tri.lineTo(cx, cy - 3);
    } else {
      tri.moveTo(cx - 4, cy - 2);
      tri.lineTo(cx + 4, cy - 2);
      tri.lineTo(cx, cy + 3);
    }
    tri.closeSubpath();
    p->setRenderHint(QPainter::Antialiasing);
    p->fillPath(tri, QColor(0x70, 0x75, 0x7D));
  }
}

void GridHeaderView::paintSection(QPainter* painter, const QRect& rect, int logical) const {
  if (!rect.isValid() || !model()) return;
  const bool two = twoLevels();
  const QString g = two ? group(logical) : QString();
  const QString own = model()->headerData(logical, Qt::Horizontal,
                                          two ? RecordSetModel::OwnTitleRole : int(Qt::DisplayRole)).toString();
  const bool sorted = logical == sortColumn_;
  if (!two || g.isEmpty()) {
    paintCell(painter, rect, own, sorted);
    return;
  }
  // Integer halving gives the lower row the odd pixel: a height of 49 splits into 24 above and 25
  // below.
  const int top = rect.height() / 2;
  int first = 0, last = 0;
  groupSpan(logical, first, last);
  // The band's edges are in viewport coordinates, from the first and last sections of the group.
  // Clipping to this section's rect makes each member paint only its own slice of the band.
  const int left = sectionViewportPosition(logicalIndex(first));
  const int right = sectionViewportPosition(logicalIndex(last)) + sectionSize(logicalIndex(last));
  // Every member paints the whole band the same way, so partial repaints stay whole.
  painter->save();
  painter->setClipRect(rect);
  paintCell(painter, QRect(left, rect.top(), right - left, top), g, false);
  painter->restore();
  paintCell(painter, QRect(rect.left(), rect.top() + top, rect.width(), rect.height() - top), own, sorted);
}

}  // namespace quorin
