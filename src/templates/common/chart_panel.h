#pragma once
// The 图表 view beside a result grid: bars or lines of the chosen value columns over a
// category column, drawn from the rows the grid shows (its filter and sort included) and
// redrawn when they change. Above the chart: the category column (the first text column by
// default), the value columns (those with footer sums by default), bars or lines, swapping
// rows and columns (a cross-tab's columns along the axis), showing every group, and saving
// or printing the chart.
//
// With more groups than kGroupLimit only the largest keep a bar of their own and the rest
// are summed into "其他"; 显示全部分组 draws them all.
#include "engine/chart_data.h"
#include "templates/common/chart_figure.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPrinter;
class QToolButton;

namespace quorin {

class DataGrid;
class RecordSet;
class UserPort;

class ChartPanel : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kGroupLimit = 20;

  ChartPanel(DataGrid& grid, UserPort& port, QWidget* parent = nullptr);
  ~ChartPanel() override;

  // Re-reads the grid's columns and rows and draws at once (normally this follows the grid
  // by itself while the panel is shown).
  void refresh();

  // ----- choices -----
  QString categoryField() const;
  void setCategoryField(const QString& field);
  QStringList valueFields() const;
  void setValueFields(const QStringList& fields);
  ChartKind kind() const;
  void setKind(ChartKind kind);
  void setSwapped(bool on);
  void setShowAll(bool on);
  // The columns offered as categories and as values, as field names.
  QStringList categoryChoices() const;
  QStringList valueChoices() const;

  // ----- what is drawn -----
  QChart* chart() const;
  const ChartData& figures() const { return figures_; }
  QString note() const;  // the line under the choices, e.g. how many groups were summed

  // ----- output (the buttons ask for a file or a printer, then call these) -----
  bool saveTo(const QString& path, QString& error);
  bool printOn(QPrinter& printer, QString& error);
  void saveClicked();
  void printClicked();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void followRows();
  void scheduleRefresh();
  void readColumns();
  void draw();
  ChartRequest request() const;

  DataGrid& grid_;
  UserPort& port_;
  QPointer<RecordSet> rows_;
  QComboBox* categoryBox_;
  QToolButton* valuesButton_;
  QMenu* valuesMenu_;
  QComboBox* kindBox_;
  QCheckBox* swapBox_;
  QCheckBox* allBox_;
  QLabel* note_;
  QChartView* view_;
  QTimer refreshTimer_;
  ChartData figures_;
  QStringList chosenValues_;  // kept while the columns are re-read
  QString chosenCategory_;
};

}  // namespace quorin
