/*
 * Sends a RenderedReport to a device. paintPage is the one drawing path: it scales the painter,
 * turns on antialiasing and replays a page's primitives through paintItems. pageImage, both
 * writePdf overloads and printReport each set up their device and call it once per page. The PDF
 * writer and the printer get their paper from paperLayout with zero margins. The path writer
 * refuses the open database file and goes through QSaveFile, except for devices and pipes.
 * Printing honours the dialog's page range and reads the printer state after the job ends.
 */
#include "reports/report_output.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

#include "platform/db/open_database_files.h"

namespace quorin::report {
namespace {

QPageLayout paperLayout(const RenderedReport& report) {
  // Portrait size plus orientation, matched exactly (continuous stationery is no A-size).
  const double w = report.landscape ? report.heightMm : report.widthMm;
  // The report's size is already oriented, so a landscape page is swapped back to portrait for
  // QPageSize. A landscape report 297 wide and 210 high becomes a 210×297 size, and the Landscape
  // flag turns it again.
  const double h = report.landscape ? report.widthMm : report.heightMm;
  const QPageSize size(QSizeF(w, h), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  return QPageLayout(size, report.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                     QPageLayout::Millimeter);
}

void paintItems(QPainter& painter, const RenderedReport& report, int page) {
  QPen pen(Qt::black);
  // Square caps reach half a pen width past each end, so box sides drawn as separate lines meet at
  // the corners.
  pen.setCapStyle(Qt::SquareCap);
  painter.setBrush(Qt::NoBrush);
  for (const Primitive& item : report.pages[size_t(page)].items) {
    switch (item.kind) {
      case Primitive::Text:
        // Text is drawn with a plain black pen, whatever width the last line or box set; a font
        // index of -1 keeps the font already set.
        painter.setPen(Qt::black);
        if (item.font >= 0) painter.setFont(report.fonts[size_t(item.font)]);
        painter.drawText(item.rect, item.flags, item.text);
        break;
      case Primitive::Line:
        // Pen widths are in layout units because the painter is scaled, and at least 1 unit is
        // drawn.
        pen.setWidthF(std::max(1.0, item.pen));
        painter.setPen(pen);
        painter.drawLine(item.rect.topLeft(), item.rect.bottomRight());
        break;
      case Primitive::Box: {
        pen.setWidthF(std::max(1.0, item.pen));
        painter.setPen(pen);
        const QRectF& r = item.rect;
        // The sides are bits: 1 left, 2 top, 4 right, 8 bottom. All four (15) are one rectangle; 9
        // draws only the left and bottom edges.
        if (item.sides == 15) {
          painter.drawRect(r);
          break;
        }
        if (item.sides & 1) painter.drawLine(r.topLeft(), r.bottomLeft());
        if (item.sides & 2) painter.drawLine(r.topLeft(), r.topRight());
        if (item.sides & 4) painter.drawLine(r.topRight(), r.bottomRight());
        if (item.sides & 8) painter.drawLine(r.bottomLeft(), r.bottomRight());
        break;
      }
      case Primitive::Image:
        if (item.image >= 0) painter.drawImage(item.rect, report.images[size_t(item.image)]);
        break;
      case Primitive::Barcode: {
        // Paths, not pictures: the PDF and the printer get the bars as vectors.
        const BarcodeShape& shape = report.barcodes[size_t(item.barcode)];
        painter.save();
        // The shape's paths start at (0,0), so the painter is moved to the box's corner; the paper
        // path is filled white after the ink.
        painter.translate(item.rect.topLeft());
        painter.setPen(Qt::NoPen);
        painter.fillPath(shape.ink, Qt::black);
        if (!shape.paper.isEmpty()) painter.fillPath(shape.paper, Qt::white);
        painter.restore();
        break;
      }
    }
  }
}

}  // namespace

void paintPage(QPainter& painter, const RenderedReport& report, int page, double scale) {
  // A page outside the report paints nothing and reports nothing.
  if (page < 0 || page >= report.pageCount()) return;
  // save and restore keep the scale and the hints from staying on the caller's painter.
  painter.save();
  painter.scale(scale, scale);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  paintItems(painter, report, page);
  painter.restore();
}

QImage pageImage(const RenderedReport& report, int page, double dpi) {
  const double scale = dpi / kUnitsPerInch;
  // One layout unit becomes dpi / kUnitsPerInch pixels. The size is rounded up and kept at least
  // 1×1, so an empty report still gives a valid image.
  QImage image(std::max(1, int(std::ceil(report.width * scale))), std::max(1, int(std::ceil(report.height * scale))),
               QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  paintPage(painter, report, page, scale);
  return image;
}

bool writePdf(const RenderedReport& report, QFileDevice& file, QString* error) {
  QPdfWriter writer(&file);
  writer.setResolution(int(kUnitsPerInch));
  writer.setCreator(QStringLiteral("Quorin"));
  writer.setPageLayout(paperLayout(report));
  QPainter painter;
  bool painted = painter.begin(&writer);
  // The scale comes from the writer's logical DPI rather than from the resolution just set.
  const double scale = writer.logicalDpiX() / kUnitsPerInch;
  for (int p = 0; painted && p < report.pageCount(); ++p) {
    if (p > 0) painted = writer.newPage();
    paintPage(painter, report, p, scale);
  }
  // end() is called only when begin() succeeded, and a failed end() also makes the result false.
  if (painter.isActive()) painted = painter.end() && painted;
  // The PDF engine does not look at what its writes returned; the file remembers.
  const bool written = file.error() == QFileDevice::NoError;
  if (painted && written) return true;
  // A file error gives the file's own reason; a painter failure on a sound file gets the generic
  // message.
  if (error != nullptr) *error = written ? QStringLiteral("无法生成 PDF") : file.errorString();
  return false;
}

bool writePdf(const RenderedReport& report, const QString& path, QString* error) {
  auto fail = [&](const QString& why) {
    if (error != nullptr) *error = QStringLiteral("无法写入文件 %1：%2").arg(path, why);
    return false;
  };
  // Written over the open database, the PDF would replace it under everyone using it.
  if (isOpenDatabaseFile(path)) {
    if (error != nullptr) *error = openDatabaseFileRefusal(path);
    return false;
  }
  QString why;
  const QFileInfo target(path);
  // An existing path that is neither a regular file nor a directory is taken to be a device or a
  // pipe.
  if (target.exists() && !target.isFile() && !target.isDir()) {
    // A device or a pipe: renaming over it would replace it.
    QFile device(path);
    if (!device.open(QIODevice::WriteOnly)) return fail(device.errorString());
    if (!writePdf(report, device, &why)) return fail(why);
    // The file overload leaves buffered writes to its caller, so they are flushed and checked
    // here.
    if (!device.flush()) return fail(device.errorString());
    return true;
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
  if (!writePdf(report, file, &why)) return fail(why);  // the unfinished file is removed
  if (!file.commit()) return fail(file.errorString());
  return true;
}

bool printReport(const RenderedReport& report, QPrinter& printer, QString* error) {
  // With the full page, the printer's origin is the paper's corner, which the report's coordinates
  // expect.
  printer.setFullPage(true);
  printer.setPageLayout(paperLayout(report));
  int from = 1, to = report.pageCount();
  // A range is used only when the dialog chose one. A to-page of 0 means the last page, and a
  // too-large end is clipped: dialog 3–20 on a 10-page report prints 3 to 10.
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    from = std::max(1, printer.fromPage());
    to = std::min(to, printer.toPage() > 0 ? printer.toPage() : to);
  }
  QPainter painter;
  if (!painter.begin(&printer)) {
    if (error != nullptr) *error = QStringLiteral("打印机“%1”无法开始打印").arg(printer.printerName());
    return false;
  }
  const double scale = printer.logicalDpiX() / kUnitsPerInch;
  bool paged = true;
  for (int p = from; p <= to; ++p) {
    // A failed newPage does not stop the loop; it is remembered and reported after the job ends.
    if (p > from) paged = printer.newPage() && paged;
    // The range is counted from 1 and paintPage from 0.
    paintPage(painter, report, p - 1, scale);
  }
  // The job is handed to the print system when the painter ends: a refusal shows there.
  if (!painter.end() || !paged || printer.printerState() == QPrinter::Error ||
      printer.printerState() == QPrinter::Aborted) {
    if (error != nullptr) *error = QStringLiteral("打印机“%1”没有接受打印任务，报表未打印").arg(printer.printerName());
    return false;
  }
  return true;
}

QString noPrinterMessage() {
  return QStringLiteral("没有找到默认打印机，无法直接打印。请先安装打印机，或用预览打印、导出PDF。");
}

QString stoppedPrinterMessage(const QString& printer) {
  return QStringLiteral("打印机“%1”已停止，报表未打印。请在系统的打印机设置中恢复该打印机后再打印。").arg(printer);
}

bool printToDefaultPrinter(const RenderedReport& report, const QString& jobName, QString* error) {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) {
    if (error != nullptr) *error = noPrinterMessage();
    return false;
  }
  // A stopped queue would keep the job without a word: the user would wait for paper that
  // never comes.
  if (info.state() == QPrinter::Error || info.state() == QPrinter::Aborted) {
    if (error != nullptr) *error = stoppedPrinterMessage(info.printerName());
    return false;
  }
  // HighResolution gives the painter the printer's own resolution; the scale below follows from
  // it.
  QPrinter printer(info, QPrinter::HighResolution);
  if (!printer.isValid()) {
    if (error != nullptr) *error = noPrinterMessage();
    return false;
  }
  // The document name is the job name the print system lists.
  printer.setDocName(jobName);
  return printReport(report, printer, error);
}

}  // namespace quorin::report
