#pragma once
// Puts an encoded barcode (report_barcode.h) into the box of its object, in layout units:
// bars stretch to the box (their ratio of widths is what a scanner reads), 2-D codes keep
// their square modules and sit in the middle of the box. A value that cannot be encoded
// gets a marker instead: the box crossed out and the words "条码无效", never another code.
#include "reports/rendered_report.h"
#include "reports/report_barcode.h"

#include <QSizeF>
#include <vector>

namespace quorin::report {

struct PlacedLabel {
  QString text;
  QRectF rect;             // from the box's top-left corner
  double pointSize = 0;    // font size that fits the bars, points
  int flags = 0;           // Qt alignment flags
};

struct PlacedBarcode {
  BarcodeShape shape;
  std::vector<PlacedLabel> labels;
};

PlacedBarcode placeBarcode(const BarcodeVector& code, const QSizeF& box);

// The drawing steps of the marker for a value that is no barcode, in a box at (0,0);
// `font` is the font of its words.
std::vector<Primitive> invalidBarcodeMarker(const QSizeF& box, int font);
inline const char* const kInvalidBarcodeText = "条码无效";

}  // namespace quorin::report
