#pragma once
// The print port the app gives every template window: 打印设计 opens the print manager,
// a layout entry prints that layout straight to the default printer, and the document
// list's batch print prints a layout once for every listed document.
#include "templates/common/print_port.h"

namespace quorin {

class ReportPrintPort : public PrintPort {
 public:
  void printDesign(const PrintRequest& request) override;
  void printLayout(const PrintRequest& request, const QString& reportname) override;
  void batchPrint(const PrintRequest& request, const QString& reportname, const QString& detailTable) override;
};

}  // namespace quorin
