/*
 * Shows one rendered report in a dialog: a toolbar with page, zoom, print, PDF and close actions
 * sits above a scroll area whose label carries the current page as a pixmap. Every change of page
 * or zoom clamps the new value and then calls refresh. refresh rebuilds the caption, the enabled
 * state of the page actions and the page image, so it is the one place that keeps them in step
 * with page_ and zoom_. Printing and PDF export both work from the stored report and pass failures
 * to the port's warning.
 */
#include "reports/report_preview.h"

#include "engine/database_file_refusal.h"
#include "engine/stored_file_name.h"
#include "engine/user_port.h"
#include "reports/report_output.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

namespace quorin {

ReportPreview::ReportPreview(report::RenderedReport report, UserPort& port, QWidget* parent)
    : QDialog(parent), report_(std::move(report)), port_(port) {
  setObjectName(QStringLiteral("ReportPreview"));
  setWindowTitle(QStringLiteral("预览"));
  resize(900, 700);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QToolBar(this);
  BT_first = bar->addAction(QStringLiteral("首页"), this, [this] { showPage(0); });
  // Prior and next pass page_ ± 1 without checking it; showPage clamps it, so prior on the first
  // page stays on page 0.
  BT_prior = bar->addAction(QStringLiteral("上页"), this, [this] { showPage(page_ - 1); });
  BT_next = bar->addAction(QStringLiteral("下页"), this, [this] { showPage(page_ + 1); });
  // For a report with no pages this asks for page -1, which showPage clamps to 0.
  BT_last = bar->addAction(QStringLiteral("末页"), this, [this] { showPage(report_.pageCount() - 1); });
  BT_prior->setShortcut(QKeySequence(Qt::Key_PageUp));
  BT_next->setShortcut(QKeySequence(Qt::Key_PageDown));
  bar->addSeparator();
  zoomBox = new QComboBox(bar);
  // Each item carries its factor as data, e.g. 125 is stored as 1.25, and the handler below reads
  // it back.
  for (int percent : {50, 75, 100, 125, 150, 200}) zoomBox->addItem(QStringLiteral("%1%").arg(percent), percent / 100.0);
  // Index 2 is 100%, matching zoom_'s start of 1.0; the signal is connected only afterwards, so
  // this selection triggers no refresh.
  zoomBox->setCurrentIndex(2);
  connect(zoomBox, &QComboBox::currentIndexChanged, this,
          [this](int i) { setZoom(zoomBox->itemData(i).toDouble()); });
  bar->addWidget(zoomBox);
  bar->addSeparator();
  BT_print = bar->addAction(QStringLiteral("打印"), this, [this] { printClick(); });
  BT_pdf = bar->addAction(QStringLiteral("导出PDF"), this, [this] { exportPdfClick(); });
  BT_close = bar->addAction(QStringLiteral("关闭"), this, [this] { accept(); });
  bar->addSeparator();
  pageLabel = new QLabel(bar);
  bar->addWidget(pageLabel);
  layout->addWidget(bar);
  scroll_ = new QScrollArea(this);
  scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  scroll_->setBackgroundRole(QPalette::Dark);
  pageView = new QLabel;
  pageView->setObjectName(QStringLiteral("pageView"));
  scroll_->setWidget(pageView);
  layout->addWidget(scroll_, 1);
  // Runs last because refresh uses the label, the page actions and pageView, which must all exist
  // by then.
  refresh();
}

QString ReportPreview::pageCaption() const {
  // With no pages the caption reads "第 0 页 共 0 页" rather than naming page 1.
  return QStringLiteral("第 %1 页 共 %2 页").arg(report_.pageCount() ? page_ + 1 : 0).arg(report_.pageCount());
}

void ReportPreview::showPage(int page) {
  // std::clamp needs its low bound not above its high one, so max(0, …) keeps the range at [0, 0]
  // when the report has no pages.
  page_ = std::clamp(page, 0, std::max(0, report_.pageCount() - 1));
  refresh();
}

void ReportPreview::setZoom(double zoom) {
  zoom_ = std::clamp(zoom, 0.1, 8.0);
  refresh();
}

void ReportPreview::refresh() {
  pageLabel->setText(pageCaption());
  BT_first->setEnabled(page_ > 0);
  BT_prior->setEnabled(page_ > 0);
  BT_next->setEnabled(page_ + 1 < report_.pageCount());
  BT_last->setEnabled(page_ + 1 < report_.pageCount());
  const double ratio = devicePixelRatioF();
  // Renders at 96 dpi × zoom × device pixel ratio, e.g. zoom 1.25 on a 2× screen renders at 240
  // dpi; the ratio set on the image then shows it at its 120-dpi logical size, sharp on
  // high-density screens.
  QImage image = report::pageImage(report_, page_, 96.0 * zoom_ * ratio);
  image.setDevicePixelRatio(ratio);
  pageView->setPixmap(QPixmap::fromImage(image));
  // The label is not resized by the scroll area, so it is sized to its new pixmap here.
  pageView->resize(pageView->sizeHint());
}

void ReportPreview::printClick() {
  QPrinter printer(QPrinter::HighResolution);
  // Preselects the whole report; the dialog below limits the choice to pages 1 to the page count.
  printer.setFromTo(1, report_.pageCount());
  QPrintDialog dialog(&printer, this);
  dialog.setMinMax(1, report_.pageCount());
  if (dialog.exec() != QDialog::Accepted) return;
  QString error;
  if (!report::printReport(report_, printer, &error)) port_.warning(error);
}

QString ReportPreview::proposedPdfName() const {
  return fileNameFrom(exportName_, QStringLiteral("报表")) + QStringLiteral(".pdf");
}

void ReportPreview::exportPdfClick() {
  QString path = port_.chooseSaveFile(QStringLiteral("导出PDF"), QStringLiteral("PDF 文件 (*.pdf)"), proposedPdfName());
  if (path.isEmpty()) return;
  // The check ignores case, so "a.PDF" is kept as it is and "a" becomes "a.pdf".
  if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
  // Nothing is written when refuseDatabaseFile refuses the chosen path.
  if (refuseDatabaseFile(port_, path)) return;
  QString error;
  if (!report::writePdf(report_, path, &error)) port_.warning(error);
}

}  // namespace quorin
