#pragma once
// TGridFormat, the layout manager of a grid ("显示格式"): lists the current user's layouts of
// the form, saves the grid's present layout under a name (replacing one of the same name),
// marks a layout as the default, deletes one, and applies one by a double click.
#include "templates/common/grid_formats.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quorin {

class DataGrid;
class EngineContext;
class Query;

class TGridFormat : public QDialog {
  Q_OBJECT
 public:
  TGridFormat(EngineContext& engine, const GridFormatTarget& target, QWidget* parent = nullptr);

  QLabel* Label1;
  QLineEdit* Edit1;         // the name to save under
  DataGrid* DBGridEh1;      // the layouts: 格式名称, 缺省
  QPushButton* Button1;     // 保存格式
  QPushButton* Button3;     // 设置为缺省
  QPushButton* Button2;     // 退出
  QPushButton* Button4;     // 删除格式
  Query* data_format;

  void Button1Click();      // save
  void Button3Click();      // set as default
  void Button4Click();      // delete
  void DBGridEh1DblClick(); // apply and close

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Re-reads the layouts and goes to the named one (the first when it is gone).
  void reopen(const QString& name = {});
  QString currentName() const;
  // Runs a change of the stored layouts; a database refusal goes to the error box.
  template <typename Work>
  bool attempt(Work work);

  EngineContext& engine_;
  GridFormatTarget target_;
  GridFormatStore store_;
  bool opened_ = false;
};

}  // namespace quorin
