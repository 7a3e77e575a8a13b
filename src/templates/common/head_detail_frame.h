#pragma once
// What the header-and-detail windows (form types 10, 20 and 30) share: a header record whose
// link fields select the detail rows, the detail copy the grid edits, the query panel, the
// caller a look-up returns to, and the buttons and menu entries that need a complete header
// before they act.
#include "templates/common/template_frame.h"

#include <QPointer>
#include <QStringList>

namespace quorin {

class ClientDataset;
class DataGrid;
class HeaderPanel;
class QueryPanel;
class RecordSet;

class HeadDetailFrame : public TemplateFrame {
  Q_OBJECT
 public:
  explicit HeadDetailFrame(const FrameServices& services, QWidget* parent = nullptr);
  ~HeadDetailFrame() override;

  QStringList datalinkfields;              // header link fields, in the form's order
  RecordSet* client_hdtable = nullptr;     // the one header record, in memory
  ClientDataset* client_dttable = nullptr; // the detail copy the grid edits
  HeaderPanel* Panel3 = nullptr;
  DataGrid* dbg1 = nullptr;
  QueryPanel* Panelquery = nullptr;

  // True when every link field of the header holds a value; otherwise the message is shown.
  bool headerComplete(const QString& message);

  void BT_findClick() override;   // the query panel, once the header is complete
  void BT_printClick() override;  // the diagnostics window
  void linkClick(RecordSet& linkRows) override;
  // The grid and print menus act on the detail of a complete header only.
  void GridcontrolClick() override;
  void GridshowchangeClick() override;
  void FrosenClick() override;
  void PrintMenuItemsClick(const QString& reportname) override;
  void printdesignClick() override;

 protected:
  QPointer<RecordSet> caller_;
  QPointer<RecordSet> callerGfield_;
  QPointer<DataGrid> callerGrid_;
};

}  // namespace quorin
