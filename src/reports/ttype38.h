#pragma once
// Ttype38, the statistics form (函数汇总报表): grouped and cross-tabulated results over a
// table-valued function of the procedure catalogue (gform.HDtable). At the top the function's
// parameters, as the catalogue lists them, laid out as a parameter panel; below, the
// statistics panel: the form's statistics (_sysStatis, by name) beside the query panel's
// conditions and saved names. 打开 writes the chosen statistic's statement
// (engine/statistics.h) with the parameters and conditions, runs it and shows the result
// grid in place of the panel, with two-level titles and sum footers; 查询 shows or hides the
// panel again. Conditions take effect at the next 打开.
//
// The window lives in two files: ttype38.cpp (building: Init, controls, parameters) and
// ttype38_run.cpp (打开, the result columns, 查询, links).
#include "engine/statistics.h"
#include "engine/user_port.h"
#include "platform/db/db_error.h"
#include "templates/common/grid_chart.h"
#include "templates/common/template_frame.h"

#include <vector>

class QAction;
class QSplitter;

namespace quorin {

class DataGrid;
class DataSource;
class HeaderPanel;
class Query;
class QueryPanel;
class RecordSet;

class Ttype38 : public TemplateFrame {
  Q_OBJECT
 public:
  explicit Ttype38(const FrameServices& services, QWidget* parent = nullptr);
  ~Ttype38() override;

  bool Init();

  // ----- buttons -----
  void BT_openClick();             // 打开
  void BT_findClick() override;    // 查询: shows or hides the statistics panel

  // ----- parameter panel -----
  void HDpop(const QString& fieldid);      // ellipsis: clear dependent values, then look up
  void HDKeyDown(const QString& fieldid);  // Enter: post the parameter row and look up
  void client_HDChange(const QString& fieldid);

  void dtTableAfterScroll();
  void linkClick(RecordSet& linkRows) override;

  // The function's parameters as the catalogue lists them.
  const std::vector<FunctionParameter>& parameters() const { return parameters_; }
  // The statement of the last 打开 that ran (empty before).
  const QString& lastStatement() const { return lastStatement_; }
  // Moves the statistics list to the statistic of this id; false when the form has none.
  bool selectStatistic(const QString& statisid);
  // The 图表 view beside the result grid.
  const GridChart& chartView() const { return chart_; }

  // ----- data and controls -----
  Query* data_gfield;
  Query* data_statis;        // the form's statistics, by name
  Query* data_statisdetail;  // their definition rows, by Sequence
  RecordSet* client_hdtable; // the parameter row
  DataSource* dshd;
  HeaderPanel* Panel3;       // parameters
  QSplitter* Panelstatis;    // the statistics panel: list and query panel
  DataGrid* dbgstatis;
  QueryPanel* Panelquery;
  Query* dtTable;            // the result
  DataGrid* dbg1;
  QAction* BT_open;

 protected:
  void FormClose() override;

 private:
  void buildControls();
  void buildParameters();
  void addCatalogueParameterRows();
  void openStatistics();
  void showResultColumns(const StatisticStatement& statement);
  void showStatisticsPanel(bool shown);
  void lookUp(const QString& fieldid, bool fromButton);
  template <typename Work>
  bool guarded(Work work) {
    try {
      work();
      return true;
    } catch (const DbError& e) {
      port().error(e.text());
      return false;
    }
  }

  std::vector<FunctionParameter> parameters_;
  QString lastStatement_;
  GridChart chart_;
};

}  // namespace quorin
