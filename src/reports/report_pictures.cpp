/*
 * Turns picture sources and barcode values into entries of out_'s images and barcodes, and into
 * primitives that refer to them by index. Both are cached by key, so a value repeated over rows or
 * pages is decoded or encoded once. The counters imagePixels_ and barcodeElements_ build up over
 * every call, bounding the whole report as well as each item. A failure is passed to the issue
 * callback with the first 60 bytes or characters of the value. It then yields -1 or an
 * invalid-barcode marker.
 */
#include "reports/report_pictures.h"

#include "reports/barcode_placement.h"
#include "reports/report_barcode.h"

#include <QBuffer>
#include <QImageReader>
#include <cmath>

namespace quorin::report {

int ReportPictures::image(const QByteArray& source, const Issue& issue) {
  auto it = images_.find(source);
  if (it != images_.end()) return *it;
  // The -1 is stored before any check, so a bad source is reported once and later calls return -1
  // silently; an empty source gives -1 with no issue.
  images_.insert(source, -1);  // a picture that cannot be drawn is looked at once
  if (source.isEmpty()) return -1;
  const QString shown = QString::fromUtf8(source.left(60));
  const bool dataUrl = source.startsWith("data:image/");
  const qsizetype comma = source.indexOf(',');
  if (dataUrl && comma < 0) {
    issue(shown, QStringLiteral("图片无法读取"));
    return -1;
  }
  // A data URL is measured as base64 text and any other source as raw bytes, against their two
  // limits.
  if (source.size() > (dataUrl ? kMaxImageText : kMaxImageBytes)) {
    issue(shown, QStringLiteral("图片超过 %1 MB，未打印").arg(kMaxImageBytes / (1024 * 1024)));
    return -1;
  }
  // A blob field holds the picture's own bytes.
  QByteArray bytes = dataUrl ? QByteArray::fromBase64(source.mid(comma + 1)) : source;
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer);
  // A data URL skips this test; if its bytes do not decode, read() below returns a null image and
  // reports it.
  if (!dataUrl && !reader.canRead()) {
    // A name or a path is no picture: files are never read.
    issue(shown, QStringLiteral("图片只能保存在报表格式或字段里，不读取文件"));
    return -1;
  }
  // The size is in the picture's header: a huge one is refused before it is decoded.
  const QSize size = reader.size();
  const qint64 pixels = qint64(size.width()) * size.height();
  // One picture and the report's total are both checked. Only pictures actually read are charged,
  // at their decoded size.
  if (pixels > kMaxImagePixels || imagePixels_ + pixels > kMaxReportImagePixels) {
    issue(shown, QStringLiteral("图片过大（%1×%2 像素），未打印").arg(size.width()).arg(size.height()));
    return -1;
  }
  const QImage picture = reader.read();
  if (picture.isNull()) {
    issue(shown, QStringLiteral("图片无法读取"));
    return -1;
  }
  imagePixels_ += qint64(picture.width()) * picture.height();
  out_.images.push_back(picture);
  const int id = int(out_.images.size()) - 1;
  images_.insert(source, id);
  return id;
}

std::vector<Primitive> ReportPictures::barcode(const ReportObject& object, const QString& value, const QSizeF& size,
                                               int markerFont, const Issue& issue) {
  // The parts are joined with \x1f so neighbouring parts cannot run together; the same value in
  // boxes of two sizes is encoded twice.
  const QString key = object.symbology + u'\x1f' + QString::number(object.showText) + u'\x1f' +
                      QString::number(size.width()) + u'\x1f' + QString::number(size.height()) + u'\x1f' + value;
  const auto overBudget = [&] {
    issue(value.left(60), QStringLiteral("本报表的条码超过上限（%1 个线条），其余条码未打印").arg(kMaxReportBarcodeElements));
    return invalidBarcodeMarker(size, markerFont);
  };
  // Once the budget is spent, every later barcode becomes a marker and reports the issue again.
  if (barcodeElements_ >= kMaxReportBarcodeElements) return overBudget();
  auto cached = barcodes_.find(key);
  std::vector<Primitive> items = cached != barcodes_.end() ? *cached : encoded(object, value, size, markerFont, issue);
  // Rows repeat values, and a row's barcode is asked for again on a new page: encoded once.
  if (cached == barcodes_.end() && barcodes_.size() < 4096) barcodes_.insert(key, items);
  // Each placed copy is drawn again into the PDF: the report's bars are bounded, not the codes.
  for (const Primitive& p : items) {
    if (p.kind != Primitive::Barcode) continue;
    const BarcodeShape& shape = out_.barcodes[size_t(p.barcode)];
    barcodeElements_ += shape.ink.elementCount() + shape.paper.elementCount();
    // Elements are added before the check, so after one overflow every later call stops at the
    // first test.
    if (barcodeElements_ > kMaxReportBarcodeElements) return overBudget();
  }
  return items;
}

std::vector<Primitive> ReportPictures::encoded(const ReportObject& object, const QString& value, const QSizeF& size,
                                               int markerFont, const Issue& issue) {
  const BarcodeSymbology* symbology =
      findSymbology(object.symbology.isEmpty() ? QString::fromLatin1(kDefaultSymbology) : object.symbology);
  BarcodeVector code;
  QString error;
  // The width is floored at 1 so the division cannot be by zero: a 40×10 box gives an aspect of
  // 0.25.
  const double aspect = size.height() / std::max(size.width(), 1.0);
  if (symbology == nullptr || !encodeBarcode(*symbology, value, object.showText, aspect, code, &error)) {
    issue(value.left(60), symbology == nullptr ? QStringLiteral("未知的条码类型“%1”").arg(object.symbology) : error);
    return invalidBarcodeMarker(size, markerFont);
  }
  PlacedBarcode placed = placeBarcode(code, size);
  std::vector<Primitive> items;
  Primitive bars;
  bars.kind = Primitive::Barcode;
  bars.rect = QRectF(QPointF(0, 0), size);
  // The index the shape is about to take in out_.barcodes.
  bars.barcode = int(out_.barcodes.size());
  out_.barcodes.push_back(std::move(placed.shape));
  items.push_back(bars);
  for (const PlacedLabel& label : placed.labels) {
    ReportFont font = object.font;
    font.bold = false;
    // Label sizes are rounded to half points, at least 1: 7.3 becomes 7.5. With bold cleared,
    // labels share few fonts through fontIndex_.
    font.size = std::max(1.0, std::round(label.pointSize * 2) / 2);  // few sizes, few fonts
    Primitive text;
    text.kind = Primitive::Text;
    text.font = fontIndex_(font);
    text.flags = label.flags;
    text.rect = label.rect;
    text.text = label.text;
    items.push_back(std::move(text));
  }
  return items;
}

}  // namespace quorin::report
