#pragma once
// Tgridcontrol, the column switcher of a grid ("窗体格式控制"): lists the form's grid fields
// with a tick for every column the grid shows now; confirming shows the ticked columns and
// hides the others. The change lasts as long as the window; nothing is stored.
#include <QDialog>

class QPushButton;

namespace quorin {

class ClientDataset;
class DataGrid;
class EngineContext;

class Tgridcontrol : public QDialog {
  Q_OBJECT
 public:
  Tgridcontrol(EngineContext& engine, DataGrid* grid, int formid, int formtype, int headflag,
               QWidget* parent = nullptr);

  DataGrid* DBGridEh1;          // 字段名, 显示
  QPushButton* Button1;         // 确认
  ClientDataset* client_format; // the form's shown gfield rows; showongrid follows the grid

  void Button1Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void load();

  EngineContext& engine_;
  DataGrid* grid_;
  int formid_;
  int formtype_;
  int headflag_;
  bool loaded_ = false;
};

}  // namespace quorin
