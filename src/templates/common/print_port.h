#pragma once
// How a template window reaches the print manager without knowing it: the frame hands a
// PrintRequest to the PrintPort its services carry (the app plugs in the report module's
// print manager), as forms are opened through the FormOpener.
#include <QString>

class QWidget;

namespace quorin {

class EngineContext;
class RecordSet;

// What a window lends the print manager: its form and its in-memory datasets.
struct PrintRequest {
  EngineContext* engine = nullptr;
  int formid = 0;
  int formtype = 0;
  QString formname;
  RecordSet* header = nullptr;  // "hdtable": every row; layouts show headerRow (-1: its current row)
  RecordSet* detail = nullptr;  // "DTtable", when the window has one
  RecordSet* third = nullptr;   // handed over, not printed
  int headerRow = -1;
  bool documentForm = false;    // document templates print through the printer output at once
  QWidget* parent = nullptr;    // the window the dialogs belong to
};

class PrintPort {
 public:
  virtual ~PrintPort() = default;
  // 打印设计: the print manager of the form, modal.
  virtual void printDesign(const PrintRequest& request) = 0;
  // A layout entry of the print drop-down: prints that layout on the default printer.
  virtual void printLayout(const PrintRequest& request, const QString& reportname) = 0;
  // The document list's batch print: every row of request.header is a document; its lines
  // are read again from detailTable by its doccode and the layout is printed for each.
  virtual void batchPrint(const PrintRequest& request, const QString& reportname, const QString& detailTable) = 0;
};

}  // namespace quorin
