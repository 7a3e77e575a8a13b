#pragma once
// Barcodes and QR codes for the barcode object: the symbologies libzint offers, by a stable
// name stored in layouts, and one value encoded into vector shapes (libzint's vector output),
// so the screen, the printer and PDF draw sharp bars at any size. Nothing here reads or
// writes a file: the value is the only input.
#include <QPainterPath>
#include <QString>
#include <vector>

namespace quorin::report {

// A value longer than this is refused before it reaches the encoder: no symbology holds more,
// and a row cannot make a page carry megabytes of bars.
inline constexpr int kMaxBarcodeChars = 1000;

struct BarcodeSymbology {
  QString name;     // stored in layouts: "code128", "ean13", "qrcode", ...
  QString caption;  // shown in the designer: "Code 128", "EAN-13", "QR 码", ...
  int zint = 0;     // libzint's symbology number
  int digits = 0;   // EAN/UPC: the digits it takes, without and with its check digit (n, n + 1)
};

// Every symbology the linked libzint offers: the common ones first under their usual names,
// then the rest under libzint's own names ("code39", "datamatrix", "pdf417", ...).
const std::vector<BarcodeSymbology>& barcodeSymbologies();
// The symbology stored under a name (case ignored); nullptr when there is none.
const BarcodeSymbology* findSymbology(const QString& name);
inline const char* const kDefaultSymbology = "code128";

// One encoded value, in the encoder's own units, (0,0) its top-left corner.
struct BarcodeVector {
  struct Label {
    QString text;
    double x = 0, baseline = 0;  // x: the anchor named by align
    double size = 0;             // font height in the encoder's units
    int align = 0;               // 0 centred on x, 1 starting at x, 2 ending at x
  };
  double width = 0, height = 0;
  bool fixedRatio = false;  // 2-D codes keep their proportions; bars may stretch
  QPainterPath ink;         // bars, modules and rings, filled black
  QPainterPath paper;       // spaces drawn back in white over the ink (rings' centres)
  std::vector<Label> labels;
};

// Encodes a value; false with the reason (Chinese, naming the value and the symbology) when it
// cannot be encoded as given: wrong characters, wrong length, a wrong check digit, too long.
// aspect (height / width of the box it goes into; 0 for none) sets the height of the bars of
// codes that may stretch.
bool encodeBarcode(const BarcodeSymbology& symbology, const QString& value, bool showText, double aspect,
                   BarcodeVector& out, QString* error);

}  // namespace quorin::report
