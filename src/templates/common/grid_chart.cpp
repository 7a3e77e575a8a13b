/*
 * Wraps a grid that is already placed in a horizontal splitter with a chart panel beside it, and
 * adds a checkable tool-bar action that shows the panel. addGridChart takes the grid's slot and
 * stretch in the body layout, puts the splitter there, moves the grid into it, and returns the
 * splitter, panel and action so the caller can reach them.
 */
#include "templates/common/grid_chart.h"

#include "platform/ui/data_grid.h"
#include "templates/common/chart_panel.h"
#include "templates/common/template_frame.h"

#include <QAction>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorin {

GridChart addGridChart(TemplateFrame& frame, DataGrid& grid) {
  GridChart chart;
  QVBoxLayout* layout = frame.bodyLayout;
  const int place = layout->indexOf(&grid);
  // A grid not found in the layout gets stretch 1, and the splitter goes at the end of the layout.
  const int stretch = place >= 0 ? layout->stretch(place) : 1;
  const bool gridShown = !grid.isHidden();

  chart.area = new QSplitter(Qt::Horizontal, frame.body());
  chart.area->setObjectName(QStringLiteral("chartArea"));
  chart.area->setChildrenCollapsible(false);
  if (place >= 0) layout->insertWidget(place, chart.area, stretch);
  else layout->addWidget(chart.area, stretch);
  chart.area->addWidget(&grid);
  // Changing a widget's parent hides it, so the grid is set back to the shown state it had before
  // the move.
  grid.setVisible(gridShown);
  chart.panel = new ChartPanel(grid, frame.port(), chart.area);
  chart.area->addWidget(chart.panel);
  // With both widgets shown, extra width goes 3 parts to the grid and 2 to the chart.
  chart.area->setStretchFactor(0, 3);
  chart.area->setStretchFactor(1, 2);
  chart.panel->hide();

  chart.button = new QAction(frame.style()->standardIcon(QStyle::SP_FileDialogDetailedView), QStringLiteral("图表"), &frame);
  chart.button->setObjectName(QStringLiteral("BT_chart"));
  chart.button->setCheckable(true);
  chart.button->setToolTip(QStringLiteral("在表格旁显示图表。"));
  frame.ToolBar1->insertAction(frame.BT_link, chart.button);
  if (QToolButton* button = frame.toolButton(chart.button)) {
    if (const QToolButton* print = frame.toolButton(frame.BT_print))
      button->setMinimumSize(print->minimumSize());
    button->setAutoRaise(true);
  }
  ChartPanel* panel = chart.panel;
  QSplitter* area = chart.area;
  // An 801-pixel area splits as 400 for the grid and 401 for the chart; unchecking only hides the
  // panel and leaves the sizes alone.
  QObject::connect(chart.button, &QAction::toggled, panel, [panel, area](bool on) {
    panel->setVisible(on);
    // Shown, the chart takes about half of the width; the grid keeps the rest.
    if (on) area->setSizes({area->width() / 2, area->width() - area->width() / 2});
  });
  return chart;
}

}  // namespace quorin
