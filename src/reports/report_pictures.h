#pragma once
// The pictures and barcodes of one rendering, each decoded or encoded once and kept in the
// rendered report, within limits that bound what a layout or a row can put into a PDF:
// - a picture comes only from a data: URL in the layout or a row, or from a blob field's bytes
//   (never a file), at most kMaxImageBytes, kMaxImagePixels, and kMaxReportImagePixels for all
//   of them together;
// - a barcode value is encoded into vector bars (barcode_placement.h); a value that cannot be
//   encoded, or bars past kMaxReportBarcodeElements for the whole report, print a marker.
// Whatever is not drawn is told to the caller's issue callback, naming the value and the reason.
#include "reports/rendered_report.h"
#include "reports/report_layout.h"

#include <QHash>
#include <functional>
#include <vector>

namespace quorin::report {

inline constexpr qint64 kMaxImagePixels = 25'000'000;         // one picture
inline constexpr qint64 kMaxReportImagePixels = 100'000'000;  // every picture of one report
inline constexpr qint64 kMaxReportBarcodeElements = 1'000'000; // bars and modules of one report

class ReportPictures {
 public:
  using Issue = std::function<void(const QString& what, const QString& why)>;
  using FontIndex = std::function<int(const ReportFont&)>;  // a font of the report, by index
  ReportPictures(RenderedReport& out, FontIndex fontIndex) : out_(out), fontIndex_(std::move(fontIndex)) {}

  // The index of the picture in the report's images; -1 when there is none to draw. `source`
  // is a data: URL or the bytes of a picture as a blob field stores them.
  int image(const QByteArray& source, const Issue& issue);
  // A barcode object's drawing steps for one value, in a box of `size` at (0,0). The marker's
  // words use `markerFont`.
  std::vector<Primitive> barcode(const ReportObject& object, const QString& value, const QSizeF& size, int markerFont,
                                 const Issue& issue);

 private:
  std::vector<Primitive> encoded(const ReportObject& object, const QString& value, const QSizeF& size,
                                 int markerFont, const Issue& issue);
  RenderedReport& out_;
  FontIndex fontIndex_;
  QHash<QByteArray, int> images_;
  qint64 imagePixels_ = 0;
  QHash<QString, std::vector<Primitive>> barcodes_;
  qint64 barcodeElements_ = 0;
};

}  // namespace quorin::report
