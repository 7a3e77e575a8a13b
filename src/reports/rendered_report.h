#pragma once
// A report laid out into pages: per page a list of plain drawing steps in layout units
// (1/1200 inch) measured from the paper's corner. The screen, the printer and PDF all paint
// this one list, so page count and positions cannot differ between them.
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace quorin::report {

inline constexpr double kUnitsPerInch = 1200.0;
inline constexpr double kUnitsPerMm = kUnitsPerInch / 25.4;
inline double mmToUnits(double mm) { return mm * kUnitsPerMm; }

struct Primitive {
  enum Kind : uint8_t { Text, Line, Box, Image, Barcode };
  Kind kind = Text;
  uint8_t sides = 0;      // Box: 1 left, 2 top, 4 right, 8 bottom
  int font = -1;          // Text: index into RenderedReport::fonts
  int flags = 0;          // Text: Qt alignment and wrap flags
  int image = -1;         // Image: index into RenderedReport::images
  int barcode = -1;       // Barcode: index into RenderedReport::barcodes
  double pen = 0;         // Line, Box: width in layout units
  QRectF rect;            // Line: from the top-left corner to the bottom-right one
  QString text;
};

// A barcode's bars in layout units, from the top-left corner of its primitive's rect; its
// plain text is drawn by Text primitives of its own.
struct BarcodeShape {
  QPainterPath ink;    // filled black
  QPainterPath paper;  // filled white over the ink
};

struct RenderedPage {
  std::vector<Primitive> items;
};

// A script expression that failed: the object shows "#错误" and rendering goes on.
struct ScriptIssue {
  QString objectId;
  QString band;
  QString expression;
  QString message;
  QString describe() const;  // "对象 o3（明细）：[expr] message"
};

// A print job stopped before its end: its scripts passed the job's limits, or the user
// cancelled it. Nothing of it is printed or written; text() says why.
class RenderStopped : public std::runtime_error {
 public:
  explicit RenderStopped(const QString& why, bool cancelled = false)
      : std::runtime_error(why.toStdString()), why_(why), cancelled_(cancelled) {}
  const QString& text() const { return why_; }
  bool cancelled() const { return cancelled_; }

 private:
  QString why_;
  bool cancelled_;
};

struct RenderedReport {
  double width = 0, height = 0;  // paper, layout units
  double widthMm = 0, heightMm = 0;
  bool landscape = false;
  std::vector<QFont> fonts;
  std::vector<QImage> images;
  std::vector<BarcodeShape> barcodes;
  std::vector<RenderedPage> pages;
  std::vector<ScriptIssue> issues;

  int pageCount() const { return int(pages.size()); }
  // The texts of a page, top to bottom, left to right, one per line (for checks and search).
  QStringList pageTexts(int page) const;
  // Appends another report's pages (batch printing several documents into one job).
  void append(const RenderedReport& other);
};

}  // namespace quorin::report
