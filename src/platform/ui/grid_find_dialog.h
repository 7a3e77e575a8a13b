#pragma once
// The grid's find dialog (ctrl+F): a text, the column to look in (or all shown columns),
// and 查找下一个, which moves the grid to the next row showing the text. It stays open while
// the user goes on working in the grid; a text found nowhere is said in the dialog itself.
#include <QDialog>
#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quorin {

class DataGrid;

class GridFindDialog : public QDialog {
  Q_OBJECT
 public:
  explicit GridFindDialog(DataGrid* grid);

  // Refills the column list from the grid's shown columns and selects the text.
  void prepare();
  void findNext();

  QLineEdit* findText;
  QComboBox* columns;  // first entry: every shown column
  QPushButton* findButton;
  QPushButton* closeButton;
  QLabel* status;

 private:
  QPointer<DataGrid> grid_;
  QList<int> columnIndexes_;  // grid column of each entry after the first
};

}  // namespace quorin
