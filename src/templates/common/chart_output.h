#pragma once
// A chart written out: to a PNG picture, to a PDF page (drawn as vectors, so it scales), or
// to a printer. The chart is laid out at a fixed logical size for the output and put back
// as it was, so what the window shows does not change.
#include <QString>

class QChart;
class QPainter;
class QPrinter;
class QRectF;

namespace quorin {

// The file dialog's filter for saving a chart.
QString chartFileFilter();

// Writes the chart to `path`, a .png or .pdf file, through a temporary file that replaces
// `path` only when complete. On failure returns false with the reason in `error`.
bool saveChart(QChart& chart, const QString& path, QString& error);

// Prints the chart on one page of `printer`; false with the reason when the printer refuses.
bool printChart(QChart& chart, QPrinter& printer, QString& error);

// Draws the chart into `target` of a painter that is already active.
void renderChart(QChart& chart, QPainter& painter, const QRectF& target);

}  // namespace quorin
