#pragma once
// The preview window: the pages of a rendered report at a chosen zoom, page by page, with
// printing through the print dialog and export to a PDF file.
#include "reports/rendered_report.h"

#include <QDialog>

class QAction;
class QComboBox;
class QLabel;
class QScrollArea;

namespace quorin {

class UserPort;

class ReportPreview : public QDialog {
  Q_OBJECT
 public:
  ReportPreview(report::RenderedReport report, UserPort& port, QWidget* parent = nullptr);

  int page() const { return page_; }  // 0-based
  void showPage(int page);
  double zoom() const { return zoom_; }
  void setZoom(double zoom);           // 1.0 = true size on a 96-dpi screen
  QString pageCaption() const;         // "第 n 页 共 m 页"
  const report::RenderedReport& report() const { return report_; }

  void printClick();      // the print dialog, then the printer
  void exportPdfClick();  // asks for a file name through the port
  // What 导出PDF proposes: "<name>.pdf", name made a plain file name ("报表" when empty).
  void setExportName(const QString& name) { exportName_ = name; }
  QString proposedPdfName() const;

  QAction* BT_first;
  QAction* BT_prior;
  QAction* BT_next;
  QAction* BT_last;
  QAction* BT_print;
  QAction* BT_pdf;
  QAction* BT_close;
  QComboBox* zoomBox;
  QLabel* pageLabel;
  QLabel* pageView;

 private:
  void refresh();
  report::RenderedReport report_;
  UserPort& port_;
  QString exportName_;
  QScrollArea* scroll_;
  int page_ = 0;
  double zoom_ = 1.0;
};

}  // namespace quorin
