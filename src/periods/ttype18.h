#pragma once
// Ttype18, the function form: a parameter panel at the top and a result grid below. 打开
// runs the computation of the window's form (8009 stock movement lines, 8010 stock balance)
// into a fresh work table and shows its rows; 查询 (8009) runs the movement lines again with
// the query panel's conditions. Each 打开 drops the table of the one before; closing the
// window drops every work table the window made.
//
// The window also serves as a look-up or link target: 返回 copies the chosen result row back
// to the caller.
//
// The window lives in two files: ttype18.cpp (building: Init, controls, parameters) and
// ttype18_run.cpp (打开, 查询, 返回, links, closing).
#include "engine/stock_functions.h"
#include "engine/user_port.h"
#include "platform/db/db_error.h"
#include "templates/common/grid_chart.h"
#include "templates/common/template_frame.h"

#include <QPointer>
#include <QStringList>

class QAction;

namespace quorin {

class ClientDataset;
class DataGrid;
class DataSource;
class HeaderPanel;
class Query;
class QueryPanel;
class RecordSet;

class Ttype18 : public TemplateFrame {
  Q_OBJECT
 public:
  explicit Ttype18(const FrameServices& services, QWidget* parent = nullptr);
  ~Ttype18() override;

  // Builds the window and shows it; in look-up mode it may return the only result row and
  // close unseen (false then).
  bool Init();

  // ----- buttons -----
  void BT_openClick();    // 打开
  void BT_findClick() override;
  void BT_returnClick() override;

  // ----- parameter panel -----
  void HDpop(const QString& fieldid);      // ellipsis: clear dependent values, then look up
  void HDKeyDown(const QString& fieldid);  // Enter: post the parameter row and look up
  void client_HDChange(const QString& fieldid);

  // ----- result grid -----
  void dbg1DblClick();
  // The ellipsis of a look-up column: its look-up form, to pick a value for the result row.
  void dbg1EditButtonClick(int column);
  void dtTableAfterScroll();

  void linkClick(RecordSet& linkRows) override;

  // The parameters as the computations read them.
  FunctionParams parameters() const;
  // The remembered result table of the last 打开 (empty before).
  const QString& resultTable() const { return resultTable_; }
  // The 图表 view beside the result grid.
  const GridChart& chartView() const { return chart_; }

  // ----- data and controls -----
  Query* data_gfield;
  RecordSet* client_hdtable;  // the parameter row
  DataSource* dshd;
  HeaderPanel* Panel3;
  ClientDataset* dtTable;     // the result
  DataGrid* dbg1;
  QueryPanel* Panelquery;
  QAction* BT_open;           // 打开
  bool formatapplied = false;

 protected:
  void FormClose() override;

 private:
  void buildControls();
  void buildParameters();
  void buildColumns();
  void lookUp(const QString& fieldid, bool fromButton);
  bool run(const QString& condition, bool remember);
  void showResult(const QString& table);
  bool returnPicked();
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

  QString resultTable_;
  QStringList madeTables_;  // every work table this window made and has not dropped yet
  QPointer<RecordSet> caller_;
  QPointer<RecordSet> callerGfield_;
  QPointer<DataGrid> callerGrid_;
  GridChart chart_;
};

}  // namespace quorin
