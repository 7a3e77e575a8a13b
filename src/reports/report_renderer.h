#pragma once
// Lays a layout out over its data sets into pages (rendered_report.h), with no widget:
// the title on the first page, the page header on every page, then each list in band order
// (report_lists.h): its header, one detail band per row of its own data set with group
// headers and footers where the value of their field changes, its footer; the summary after
// the last list and the page footer at the foot of every page. A band that does not fit in
// what is left of the page starts a new page. A list over a data set that is not offered
// stops the job (RenderStopped) naming its band.
//
// Text parts: [dataset.field] is read straight from the row; any other [expression] runs in
// the report's script engine, where SUM/COUNT/AVG/MAX/MIN(dataset.field) are totals kept
// natively: over the group in a group band, over the page in the page header and footer,
// over the rows so far elsewhere, and over every row for a data set that is not iterated
// (and in the title). A failing expression shows "#错误" and is listed in the issues.
//
// Barcodes are encoded per row into vector bars; a value that cannot be encoded prints a marker
// and is listed in the issues. Pictures come only from data: URLs in the layout or a row,
// never from a file; the limits on both are in report_pictures.h.
//
// Scripts run under the job's limits (script_limits.h); past them render() raises
// RenderStopped, and so does a progress callback that answers false (取消).
#include "reports/rendered_report.h"
#include "reports/report_data.h"
#include "reports/report_layout.h"
#include "reports/script_limits.h"

#include <QDate>
#include <functional>
#include <memory>

namespace quorin::report {

class ReportRenderer {
 public:
  ReportRenderer(const ReportLayout& layout, const ReportData& data,
                 const ScriptLimits& limits = ScriptLimits::configured());
  ~ReportRenderer();
  void setToday(const QDate& day);  // the date objects print; default: today
  // Told the detail rows done and their count, at the first row and then every 50 ms or so;
  // false stops the job.
  using Progress = std::function<bool(int done, int total)>;
  void setProgress(Progress progress);
  RenderedReport render();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

// One call: render a layout over data, under the configured limits.
RenderedReport renderReport(const ReportLayout& layout, const ReportData& data, const QDate& today = {});

// The installed family a layout's family name is drawn with: Windows names (宋体, 黑体,
// 微软雅黑, 楷体, 仿宋 ...) and families that are not installed fall back to the Chinese
// font the program depends on, so output does not depend on the machine's guess.
QStringList fontFamilies(const QString& family);

}  // namespace quorin::report
