#pragma once
// Paints a rendered report on a device: a page into an image (screen preview, pictures for
// checks), every page to a printer, or every page into a PDF file with its fonts embedded.
// Each device gets the paper size of the report and no margins of its own; the report's
// margins are already in the drawing steps, so (0,0) is the paper's corner everywhere.
#include "reports/rendered_report.h"

#include <QImage>
#include <QString>

class QFileDevice;
class QPainter;
class QPrinter;

namespace quorin::report {

// Paints one page with the painter scaled so that one layout unit is `scale` device pixels.
void paintPage(QPainter& painter, const RenderedReport& report, int page, double scale);
// A page as a picture at the resolution given (dots per inch), white paper.
QImage pageImage(const RenderedReport& report, int page, double dpi);
// Writes every page into a PDF file; false and the reason when it cannot be written whole.
// A file is written beside the target and renamed over it when complete, so a failure leaves
// the old file (or none) and nothing else behind; a device or pipe (/dev/stdout) is written
// directly, every write checked.
bool writePdf(const RenderedReport& report, const QString& path, QString* error = nullptr);
// Writes the PDF into an open file; false and the reason when the painter or a write failed
// (writes still buffered are the caller's to flush and check).
bool writePdf(const RenderedReport& report, QFileDevice& file, QString* error = nullptr);
// Prints every page (or the range the printer's dialog chose) on a configured printer; false
// with the reason when the printer did not take the job.
bool printReport(const RenderedReport& report, QPrinter& printer, QString* error = nullptr);

// The text shown when direct printing finds no printer (none installed, or the default one
// removed).
QString noPrinterMessage();
// The text shown when the default printer is stopped (paused, or halted by an error).
QString stoppedPrinterMessage(const QString& printer);
// Prints straight to the system's default printer, with no dialog; false with the message
// above when there is none or it is stopped, or when it did not take the job.
bool printToDefaultPrinter(const RenderedReport& report, const QString& jobName, QString* error);

}  // namespace quorin::report
