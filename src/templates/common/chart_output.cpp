/*
 * Writes a chart to a PNG image, a PDF page or a printer. Each path first lays the chart out at
 * one fixed logical size and then renders its scene into the painter's target rectangle.
 * withChartAt is the shared step: it borrows the chart's own scene, or a local one when the chart
 * has none, draws, and then restores the geometry and scene rect, so a chart shown in a view keeps
 * its on-screen layout. saveChart and printChart only open a painter on their device and call
 * renderChart.
 */
#include "templates/common/chart_output.h"

#include <QChart>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

namespace quorin {

namespace {
// The size the chart is laid out at for every output; pictures and pages scale it.
const QSizeF kLogicalSize(960, 600);

// Lays the chart out at `size` in a scene of its own or the one of its view, runs `paint`,
// and restores the chart's geometry.
template <typename Paint>
void withChartAt(QChart& chart, const QSizeF& size, Paint paint) {
  // Used only when the chart is in no scene; it lives only for this call.
  QGraphicsScene own;
  QGraphicsScene* scene = chart.scene();
  if (scene == nullptr) {
    scene = &own;
    own.addItem(&chart);
  }
  const QRectF geometry = chart.geometry();
  const QRectF sceneRect = scene->sceneRect();
  // The scene rect is made to match the chart, so rendering sceneRect() covers exactly the chart
  // at `size`, whatever else the scene holds.
  chart.setGeometry(QRectF(QPointF(0, 0), size));
  scene->setSceneRect(chart.geometry());
  paint(*scene);
  // Restoring the geometry and scene rect here lets a view showing the chart get its old layout
  // back.
  chart.setGeometry(geometry);
  scene->setSceneRect(sceneRect);
  // A QGraphicsScene deletes the items it still holds when it is destroyed, so the caller's chart
  // must be taken out before `own` goes.
  if (scene == &own) own.removeItem(&chart);
}

// The printable area of a page in the painter's coordinates, which start at its top left.
QRectF pageArea(const QPageLayout& layout, int resolution) {
  // Only the size of paintRectPixels is kept, because a painter on a printer or PDF writer starts
  // at the printable area's top left, not at the paper's.
  return QRectF(QPointF(0, 0), QSizeF(layout.paintRectPixels(resolution).size()));
}
}  // namespace

QString chartFileFilter() { return QStringLiteral("PNG 图片 (*.png);;PDF 文件 (*.pdf)"); }

void renderChart(QChart& chart, QPainter& painter, const QRectF& target) {
  withChartAt(chart, kLogicalSize, [&](QGraphicsScene& scene) {
    // KeepAspectRatio keeps the 960 by 600 shape inside any target, so a page gets the chart
    // fitted rather than stretched.
    scene.render(&painter, target, scene.sceneRect(), Qt::KeepAspectRatio);
  });
}

bool saveChart(QChart& chart, const QString& path, QString& error) {
  // The suffix alone picks the format, case-insensitively: "chart.PNG" is written as PNG.
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix != QLatin1String("png") && suffix != QLatin1String("pdf")) {
    error = QStringLiteral("图表只能保存为 PNG 图片或 PDF 文件：%1").arg(path);
    return false;
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    error = QStringLiteral("无法写入文件 %1：%2").arg(path, file.errorString());
    return false;
  }
  bool drawn = false;
  if (suffix == QLatin1String("png")) {
    // The picture is exactly the logical size, 960 by 600 pixels; the white fill gives areas the
    // chart leaves unpainted a white background.
    QImage image(kLogicalSize.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderChart(chart, painter, QRectF(QPointF(0, 0), kLogicalSize));
    // The painter must end before the image is saved.
    painter.end();
    drawn = image.save(&file, "PNG");
  } else {
    // The writer writes into the QSaveFile, so the commit below covers PDF and PNG alike.
    QPdfWriter pdf(&file);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12)));
    pdf.setCreator(QStringLiteral("Quorin"));
    QPainter painter;
    if (painter.begin(&pdf)) {
      renderChart(chart, painter, pageArea(pdf.pageLayout(), pdf.resolution()));
      // A painter that cannot begin leaves drawn false, and the error below is reported.
      drawn = painter.end();
    }
  }
  // On any failure the temporary file is dropped, and an existing file at path stays as it was.
  if (!drawn || !file.commit()) {
    error = QStringLiteral("无法写入文件 %1：%2").arg(path, file.errorString());
    file.cancelWriting();
    return false;
  }
  return true;
}

bool printChart(QChart& chart, QPrinter& printer, QString& error) {
  QPainter painter;
  if (!painter.begin(&printer)) {
    error = QStringLiteral("打印机 %1 无法打印。").arg(printer.printerName());
    return false;
  }
  renderChart(chart, painter, pageArea(printer.pageLayout(), printer.resolution()));
  if (!painter.end()) {
    error = QStringLiteral("打印机 %1 无法打印。").arg(printer.printerName());
    return false;
  }
  return true;
}

}  // namespace quorin
