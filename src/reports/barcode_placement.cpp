/*
 * Scales an encoded barcode into its object's box. It stretches each axis separately, or, for
 * fixed-ratio codes, uses one scale and centres the code. The same transform places the ink, the
 * paper and each label. A value that cannot be encoded gets a crossed-out frame with words
 * instead.
 */
#include "reports/barcode_placement.h"

#include <QTransform>
#include <algorithm>

namespace quorin::report {

PlacedBarcode placeBarcode(const BarcodeVector& code, const QSizeF& box) {
  PlacedBarcode out;
  if (code.width <= 0 || code.height <= 0 || box.isEmpty()) return out;
  double sx = box.width() / code.width;
  double sy = box.height() / code.height;
  double dx = 0, dy = 0;
  if (code.fixedRatio) {
    // A 100×50 code in a 200×200 box gives sx=2 and sy=4, both become 2, and the code is offset by
    // dy=(200−100)/2=50.
    sx = sy = std::min(sx, sy);
    dx = (box.width() - code.width * sx) / 2;
    dy = (box.height() - code.height * sy) / 2;
  }
  QTransform t;
  t.translate(dx, dy);
  // Translating and then scaling maps a point to (dx + x·sx, dy + y·sy), the same formula the
  // labels use below.
  t.scale(sx, sy);
  out.shape.ink = t.map(code.ink);
  out.shape.paper = t.map(code.paper);
  // Text keeps its shape when the bars stretch: sized by the smaller of the two scales.
  const double textScale = std::min(sx, sy);
  for (const BarcodeVector::Label& label : code.labels) {
    const double size = label.size * textScale;  // layout units, the font's full height
    const double baseline = dy + label.baseline * sy;
    const double x = dx + label.x * sx;
    const double wide = box.width();
    PlacedLabel placed;
    placed.text = label.text;
    // Converts the label's height in layout units into points.
    placed.pointSize = size * 72.0 / kUnitsPerInch;
    // The anchor is on the baseline; the descent below it is about a fifth of the size.
    const QRectF line(0, baseline - size, wide, size * 1.2);
    switch (label.align) {
      // The line spans the box's width. Left alignment starts it at the anchor, right alignment
      // ends it there, and every other value centres it on the anchor.
      case 1: placed.rect = line.translated(x, 0); placed.flags = Qt::AlignLeft; break;
      case 2: placed.rect = line.translated(x - wide, 0); placed.flags = Qt::AlignRight; break;
      default: placed.rect = line.translated(x - wide / 2, 0); placed.flags = Qt::AlignHCenter; break;
    }
    placed.flags |= Qt::AlignBottom;
    out.labels.push_back(std::move(placed));
  }
  return out;
}

std::vector<Primitive> invalidBarcodeMarker(const QSizeF& box, int font) {
  std::vector<Primitive> out;
  const QRectF r(QPointF(0, 0), box);
  Primitive frame;
  frame.kind = Primitive::Box;
  // The frame reuses the pen and rect for both diagonals. The second diagonal's rect runs from the
  // bottom-left to the top-right corner.
  frame.sides = 15;
  frame.pen = mmToUnits(0.3);
  frame.rect = r;
  out.push_back(frame);
  Primitive cross = frame;
  cross.kind = Primitive::Line;
  out.push_back(cross);
  cross.rect = QRectF(r.bottomLeft(), r.topRight());
  out.push_back(cross);
  Primitive words;
  words.kind = Primitive::Text;
  words.font = font;
  words.flags = Qt::AlignCenter;
  words.rect = r;
  words.text = QString::fromUtf8(kInvalidBarcodeText);
  out.push_back(words);
  return out;
}

}  // namespace quorin::report
