/*
 * Manages one form's print layouts. A dialog shows the form's _sysreport rows for one formid and
 * formtype in an editable client dataset, and its toolbar actions add, delete, save, design,
 * preview and print them. The caller sets the public fields and then calls init, which opens both
 * the layout rows and the print data; the buttons then work on the client dataset's current row.
 * Design, preview and print all go through currentLayout or layoutOfRow and then renderCurrent.
 * The designer's save goes through storeLayout into the in-memory rows, which reach the database
 * only through applyUpdates in 保存. Three process-wide hooks, kept in function-local statics, can
 * replace the printer, the designer and the preview window.
 */
#include "reports/tprintformat.h"

#include "engine/engine_context.h"
#include "engine/form_opener.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/db_error.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/grid_column.h"
#include "reports/print_data.h"
#include "reports/report_designer.h"
#include "reports/report_output.h"
#include "reports/report_preview.h"
#include "reports/report_renderer.h"
#include "reports/report_store.h"
#include "templates/common/frame_icons.h"

#include <QAction>
#include <QProgressDialog>
#include <QToolBar>
#include <QVBoxLayout>

namespace quorin {
namespace {

// Each hook is a function-local static built on first use, so setting it affects every
// Tprintformat in the process. An empty std::function means the built-in path runs, because
// callers test the hook before each use.
Tprintformat::PrinterOutput& printerOutput() {
  static Tprintformat::PrinterOutput output;
  return output;
}
Tprintformat::DesignerHook& designerHook() {
  static Tprintformat::DesignerHook hook;
  return hook;
}
Tprintformat::PreviewHook& previewHook() {
  static Tprintformat::PreviewHook hook;
  return hook;
}

}  // namespace

// Passing an empty function restores the built-in behaviour, since each caller checks the hook for
// emptiness.
void Tprintformat::setPrinterOutput(PrinterOutput output) { printerOutput() = std::move(output); }
void Tprintformat::setDesignerHook(DesignerHook hook) { designerHook() = std::move(hook); }
void Tprintformat::setPreviewHook(PreviewHook hook) { previewHook() = std::move(hook); }

// Only builds the toolbar and the grid. No rows are read until init, so the grid has no data set
// and data_ stays empty until then.
Tprintformat::Tprintformat(EngineContext& engine, QWidget* parent) : QDialog(parent), engine_(engine) {
  setObjectName(QStringLiteral("Tprintformat"));
  setWindowTitle(QStringLiteral("打印设计"));
  // The dialog is not deleted when it closes, so whoever created it still owns the object after
  // exec returns.
  setAttribute(Qt::WA_DeleteOnClose, false);
  resize(460, 380);
  client_ = new ClientDataset(engine.connection(), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  toolbar_ = new QToolBar(this);
  toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  // Each action's object name is its member's name, so it can be found by name. A null slot leaves
  // the action unconnected, as with 权限. The pointer-to-member is invoked through a lambda bound to
  // this dialog.
  auto add = [this](const char* caption, const char* name, FrameIcon icon, void (Tprintformat::*slot)()) {
    QAction* a = toolbar_->addAction(frameIcon(icon), QString::fromUtf8(caption));
    a->setObjectName(QString::fromLatin1(name));
    if (slot != nullptr) connect(a, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
    return a;
  };
  BT_exit = add("退出", "BT_exit", FrameIcon::Exit, &Tprintformat::BT_exitClick);
  BT_ADD = add("增加", "BT_ADD", FrameIcon::Add, &Tprintformat::BT_ADDClick);
  BT_Del = add("删除", "BT_Del", FrameIcon::Delete, &Tprintformat::BT_DelClick);
  BT_save = add("保存", "BT_save", FrameIcon::Save, &Tprintformat::BT_saveClick);
  BT_cancel = add("取消", "BT_cancel", FrameIcon::Cancel, &Tprintformat::BT_cancelClick);
  BT_print = add("打印", "BT_print", FrameIcon::Print, &Tprintformat::BT_printClick);
  BT_preview = add("预览", "BT_preview", FrameIcon::Find, &Tprintformat::BT_previewClick);
  BT_link = add("数据源", "BT_link", FrameIcon::Link, &Tprintformat::BT_linkClick);
  BT_design = add("设计", "BT_design", FrameIcon::Refresh, &Tprintformat::BT_designClick);
  BT_right = add("权限", "BT_right", FrameIcon::Return, nullptr);
  layout->addWidget(toolbar_);
  grid_ = new DataGrid(this);
  grid_->setObjectName(QStringLiteral("DBGrid1"));
  layout->addWidget(grid_, 1);
  // New rows get formid, formtype and showonmenu from client_hdtableAfterInsert, so an appended
  // layout belongs to this form before the user types a name.
  connect(client_, &RecordSet::afterInsert, this, [this] { client_hdtableAfterInsert(); });
}

Tprintformat::~Tprintformat() = default;

UserPort& Tprintformat::port() const { return engine_.port(); }

// formid and formtype are written into the SQL as numbers, so they must be set before init. When
// changes are applied, formid, formtype and reportname together pick the row to write.
void Tprintformat::init() {
  client_->setSql(QStringLiteral("select * from _sysreport where formid=") + QString::number(formid) +
                  QStringLiteral(" and formtype= ") + QString::number(formtype));
  client_->setUpdateTable(QStringLiteral("_sysreport"));
  client_->setKeyFields(QStringLiteral("formid;formtype;reportname"));
  client_->open();
  grid_->setDataSet(client_);
  grid_->clearColumns();
  GridColumn* name = grid_->addColumn(QStringLiteral("reportname"), QStringLiteral("报表名称"));
  name->setWidth(336);
  GridColumn* enabled = grid_->addColumn(QStringLiteral("showonmenu"), QStringLiteral("启用"));
  enabled->setCheckBoxes(true);
  // The column stores the strings 1 and 0, the same value set that new rows use in showonmenu (1).
  enabled->setKeyList({QStringLiteral("1"), QStringLiteral("0")});
  enabled->setWidth(49);

  // The print data is opened once here. renderCurrent, pdfName, storeLayout and the designer all
  // read this same data_.
  report::PrintSources sources;
  sources.formid = formid;
  sources.formtype = formtype;
  sources.header = hdtable;
  sources.detail = dttable;
  sources.headerRow = headerRow;
  data_ = report::openPrintData(engine_.connection(), sources);
  if (!formname.isEmpty()) setWindowTitle(QStringLiteral("打印设计") + QStringLiteral(" - ") + formname);
}

// report::layoutRow gives a negative row when no layout has that name. In that case the cursor
// stays where it was.
bool Tprintformat::selectLayout(const QString& reportname) {
  const int row = report::layoutRow(*client_, reportname);
  if (row < 0) return false;
  client_->moveTo(row);
  return true;
}

// A pending edit is posted first, so the layout read matches what the grid shows. An empty table
// gives no value and no message.
std::optional<report::ReportLayout> Tprintformat::currentLayout() {
  if (client_->isEmpty()) return std::nullopt;
  if (client_->isEditing()) client_->post();
  try {
    return report::layoutOfRow(*client_, client_->currentRow());
  } catch (const report::LayoutError& e) {
    port().warning(e.text());
    return std::nullopt;
  }
}

// Rendering happens inside render(). The progress callback returning false stops it, which
// surfaces as RenderStopped with cancelled() set and is dropped silently. Any other stop is warned
// about. With range 0..0 the box shows a busy bar until the first callback supplies a total, and
// it only appears if rendering takes longer than a second. Issues that do not stop rendering are
// shown before the report is returned.
std::optional<report::RenderedReport> Tprintformat::renderCurrent(const report::ReportLayout& layout) {
  report::ReportRenderer renderer(layout, data_);
  renderer.setToday(engine_.now().date());
  QProgressDialog progress(QStringLiteral("正在生成报表……"), QStringLiteral("取消"), 0, 0, this);
  progress.setWindowModality(Qt::ApplicationModal);  // over the designer too, when it previews
  progress.setMinimumDuration(1000);
  renderer.setProgress([&progress](int done, int total) {
    progress.setMaximum(total);
    progress.setValue(done);  // also paints the windows and takes the click on 取消
    return !progress.wasCanceled();
  });
  try {
    report::RenderedReport rendered = renderer.render();
    showIssues(rendered);
    return rendered;
  } catch (const report::RenderStopped& e) {
    if (!e.cancelled()) port().warning(e.text());
    return std::nullopt;
  }
}

// Example: reportname 送货单 with doccode " A\7 " gives 送货单_A_7. With no header, no doccode column or
// no current row, it gives just 送货单.
QString Tprintformat::pdfName() {
  const QString layout = client_->fieldByName(QStringLiteral("reportname")).asString();
  // -1 here, or a negative row from data_, leaves the code empty.
  const int codeCol = hdtable != nullptr ? hdtable->fieldIndex(QStringLiteral("doccode")) : -1;
  const int row = data_.currentRow(QStringLiteral("hdtable"));
  QString code = codeCol >= 0 && row >= 0 ? hdtable->text(row, codeCol).trimmed() : QString();
  // A code is no path: "XS/2026/1" stays whole as "XS_2026_1".
  code.replace(u'/', u'_').replace(u'\\', u'_');
  return code.isEmpty() ? layout : layout + u'_' + code;
}

void Tprintformat::showIssues(const report::RenderedReport& rendered) {
  if (rendered.issues.empty()) return;
  QStringList lines;
  for (const report::ScriptIssue& issue : rendered.issues) lines << issue.describe();
  // A value repeated on every row would fill the screen: the first ones, and how many more.
  constexpr int kShown = 20;
  // With 25 issues, the message lists the first 20 and then 另有 5 处.
  if (lines.size() > kShown) lines = lines.mid(0, kShown) << QStringLiteral("……另有 %1 处").arg(lines.size() - kShown);
  port().warning(QStringLiteral("报表有错误：\n") + lines.join(u'\n'));
}

// The data-set check runs before the cursor moves, so a refused layout leaves the current row
// untouched. An unknown name returns false with no message. The written layout is posted into the
// copy only and reaches the database at 保存.
bool Tprintformat::storeLayout(const QString& reportname, const report::ReportLayout& layout) {
  const QString unoffered = report::unofferedDataset(layout, data_.names());
  if (!unoffered.isEmpty()) {
    port().warning(QStringLiteral("报表格式“%1”未保存：%2").arg(reportname, unoffered));
    return false;
  }
  if (!selectLayout(reportname)) return false;
  client_->edit();
  client_->fieldByName(QStringLiteral("template")).setValue(report::writeLayout(layout));
  client_->post();
  return true;
}

// Unlike currentLayout, an unreadable layout still opens the designer, on a blank layout. The name
// is read before the hook so that both the hook and the built-in save use the row's name as it was
// at opening.
void Tprintformat::BT_designClick() {
  if (client_->isEmpty()) return;
  if (client_->isEditing()) client_->post();
  const QString name = client_->fieldByName(QStringLiteral("reportname")).asString();
  report::ReportLayout layout;
  try {
    layout = report::layoutOfRow(*client_, client_->currentRow());
  } catch (const report::LayoutError& e) {
    // A layout of another engine, or a damaged one: say so and start from a blank page.
    port().warning(e.text() + QStringLiteral("\n将打开空白格式。"));
    layout = report::blankLayout();
  }
  // A hook replaces the whole built-in designer, including its save and preview wiring.
  if (designerHook()) {
    designerHook()(*this, layout, name);
    return;
  }
  ReportDesigner designer(layout, data_, port(), this);
  designer.setWindowTitle(QStringLiteral("报表设计 - ") + name);
  // The name is captured by value, so a save is stored under the layout named when the designer
  // opened. selectLayout finds that row again even if the cursor has moved.
  designer.onSave = [this, name](const report::ReportLayout& saved) { return storeLayout(name, saved); };
  // Previews the layout as it stands in the designer, saved or not.
  designer.onPreview = [this](const report::ReportLayout& shown) {
    const std::optional<report::RenderedReport> rendered = renderCurrent(shown);
    if (!rendered) return;
    ReportPreview preview(*rendered, port(), this);
    preview.setExportName(pdfName());
    preview.exec();
  };
  designer.exec();
}

// The hook gets an already rendered report, so a cancelled or failed render never reaches it.
void Tprintformat::BT_previewClick() {
  const std::optional<report::ReportLayout> layout = currentLayout();
  if (!layout) return;
  const std::optional<report::RenderedReport> rendered = renderCurrent(*layout);
  if (!rendered) return;
  if (previewHook()) {
    previewHook()(*this, *rendered);
    return;
  }
  ReportPreview preview(*rendered, port(), this);
  preview.setWindowTitle(QStringLiteral("预览 - ") + client_->fieldByName(QStringLiteral("reportname")).asString());
  preview.setExportName(pdfName());
  preview.exec();
}

// A warning appears only when the output returns false; its text comes from whichever output ran.
void Tprintformat::BT_printClick() {
  const std::optional<report::ReportLayout> layout = currentLayout();
  if (!layout) return;
  const std::optional<report::RenderedReport> rendered = renderCurrent(*layout);
  if (!rendered) return;
  const QString job = client_->fieldByName(QStringLiteral("reportname")).asString();
  QString error;
  const bool printed = printerOutput() ? printerOutput()(*rendered, job, &error)
                                       : report::printToDefaultPrinter(*rendered, job, &error);
  if (!printed) port().warning(error);
}

// Posting first commits a pending edit before the new row begins. The new row's form fields are
// filled by the afterInsert handler.
void Tprintformat::BT_ADDClick() {
  if (client_->isEditing()) client_->post();
  client_->append();
}

void Tprintformat::client_hdtableAfterInsert() {
  client_->fieldByName(QStringLiteral("formid")).setValue(formid);
  client_->fieldByName(QStringLiteral("formtype")).setValue(formtype);
  client_->fieldByName(QStringLiteral("showonmenu")).setValue(1);
}

// A pending edit is discarded, not posted, and then the current row is deleted. An empty table is
// left alone. The deletion stays in the copy until 保存.
void Tprintformat::BT_DelClick() {
  if (client_->isEditing()) client_->cancel();
  if (!client_->isEmpty()) client_->deleteRecord();
}

// Only the first refused row's reason is shown. A database error raised while applying is reported
// the same way.
void Tprintformat::BT_saveClick() {
  try {
    const ClientDataset::ApplyResult result = client_->applyUpdates();
    if (!result.refused.empty()) port().error(result.refused.front().reason);
  } catch (const DbError& e) {
    port().error(e.text());
  }
}

// Reverts only an unposted edit of the current row. Rows already posted into the copy keep their
// changes.
void Tprintformat::BT_cancelClick() {
  if (client_->isEditing()) client_->cancel();
}

void Tprintformat::BT_exitClick() { reject(); }

// Does nothing without an opener. The opened form is linked through formid and formtype to this
// form's values.
void Tprintformat::BT_linkClick() {
  FormOpener* opener = engine_.formOpener();
  if (opener == nullptr) return;
  FormRequest request;
  request.linkFields = {QStringLiteral("formid"), QStringLiteral("formtype")};
  request.linkValues = {QString::number(formid), QString::number(formtype)};
  request.openedByLink = true;
  opener->openForm(9942, 10, request);
}

}  // namespace quorin
