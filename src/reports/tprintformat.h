#pragma once
// Tprintformat, the print manager (打印设计): the form's layouts in a grid (报表名称, 启用)
// with the buttons 退出, 增加, 删除, 保存, 取消, 打印, 预览, 数据源, 设计 and 权限. Layouts are
// edited in an in-memory copy of the form's _sysreport rows (written back by formid,
// formtype and reportname); the designer saves into that copy and 保存 writes it.
//
// The data it prints comes from the calling window (print_data.h): its header rows as
// "hdtable", its detail rows as "DTtable", and the form's data links.
#include "reports/report_data.h"
#include "reports/report_layout.h"
#include "reports/rendered_report.h"

#include <QDialog>
#include <functional>
#include <optional>

class QAction;
class QToolBar;

namespace quorin {

class ClientDataset;
class DataGrid;
class EngineContext;
class RecordSet;
class UserPort;

class Tprintformat : public QDialog {
  Q_OBJECT
 public:
  explicit Tprintformat(EngineContext& engine, QWidget* parent = nullptr);
  ~Tprintformat() override;

  // ----- set by the caller before init -----
  int formid = 0;
  int formtype = 0;
  QString formname;
  RecordSet* hdtable = nullptr;
  RecordSet* dttable = nullptr;
  RecordSet* thirdtable = nullptr;  // kept, not printed
  int headerRow = -1;               // the header row printed; -1: its current row

  // Loads the form's layouts and opens the data (hdtable, DTtable, data links). Raises
  // DbError when a data link cannot be read; the manager then does not open.
  void init();

  // ----- buttons -----
  void BT_designClick();
  void BT_previewClick();
  void BT_printClick();
  void BT_ADDClick();
  void BT_DelClick();
  void BT_saveClick();
  void BT_cancelClick();
  void BT_exitClick();
  void BT_linkClick();  // 数据源
  void client_hdtableAfterInsert();

  // Makes the named layout the current row; false when there is none.
  bool selectLayout(const QString& reportname);
  // The current row's layout as the designer or the printer gets it; an unreadable one is
  // reported (naming it) and gives no value.
  std::optional<report::ReportLayout> currentLayout();
  // Renders a layout over the manager's data with a progress box (取消) that keeps the window
  // painted; a job stopped by its script limits is reported and gives no value.
  std::optional<report::RenderedReport> renderCurrent(const report::ReportLayout& layout);
  // The name a PDF of the current layout is offered under: the layout's name, then the code
  // of the document printed when the header has one ("送货单_S-2").
  QString pdfName();

  ClientDataset* client_sysreport() const { return client_; }
  DataGrid* grid() const { return grid_; }
  const report::ReportData& data() const { return data_; }
  QAction* BT_exit;
  QAction* BT_ADD;
  QAction* BT_Del;
  QAction* BT_save;
  QAction* BT_cancel;
  QAction* BT_print;
  QAction* BT_preview;
  QAction* BT_link;
  QAction* BT_design;
  QAction* BT_right;  // 权限: no action

  // Where direct prints go: by default the system's default printer. Returns false with a
  // reason. Tests and headless runs put their own output here.
  using PrinterOutput = std::function<bool(const report::RenderedReport&, const QString& jobName, QString* error)>;
  static void setPrinterOutput(PrinterOutput output);
  // Opens the designer on a layout; by default the visual designer, modal. Returns the saved
  // layout text when the designer saved.
  using DesignerHook = std::function<void(Tprintformat&, const report::ReportLayout&, const QString& reportname)>;
  static void setDesignerHook(DesignerHook hook);
  // Shows a rendered report; by default the preview window, modal.
  using PreviewHook = std::function<void(Tprintformat&, const report::RenderedReport&)>;
  static void setPreviewHook(PreviewHook hook);

  // Stores a designed layout into the current row of the copy (the designer's save). A layout
  // with a list over a data set the form does not offer is refused with a message naming
  // the band; false then.
  bool storeLayout(const QString& reportname, const report::ReportLayout& layout);

 private:
  UserPort& port() const;
  void showIssues(const report::RenderedReport& rendered);
  EngineContext& engine_;
  ClientDataset* client_;
  DataGrid* grid_;
  QToolBar* toolbar_;
  report::ReportData data_;
};

}  // namespace quorin
