#pragma once
// Puts a 图表 view beside a window's result grid: the grid moves into a splitter with a chart
// panel on its right, hidden until the tool bar's 图表 button (after 打印) is pressed.
class QAction;
class QSplitter;

namespace quorin {

class ChartPanel;
class DataGrid;
class TemplateFrame;

struct GridChart {
  QSplitter* area = nullptr;  // stands where the grid stood in the window's body
  ChartPanel* panel = nullptr;
  QAction* button = nullptr;  // "BT_chart", checkable
};

// The grid must already sit in the frame's body layout.
GridChart addGridChart(TemplateFrame& frame, DataGrid& grid);

}  // namespace quorin
