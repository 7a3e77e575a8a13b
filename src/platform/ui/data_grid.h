#pragma once
// The data grid of every template window: a table over a record set with columns added at
// run time, one- or two-level titles, a footer row of sums, frozen columns, row multi-select
// and the keyboard of a data-entry grid (Insert inserts, Down on the last row appends,
// ctrl+Delete deletes after a question, Enter moves to the next column, typing edits).
// The table's current row and the record set's cursor follow each other.
#include "platform/ui/grid_column.h"

#include <QColor>
#include <QPointer>
#include <QItemSelectionModel>
#include <QWidget>
#include <functional>

class QAbstractItemDelegate;
class QMouseEvent;
class QTableView;

namespace quorin {

class FooterSums;
class GridDelegate;
class GridFindDialog;
class GridFooter;
class GridHeaderView;
class GridTableView;
class RecordSet;
class RecordSetModel;

class DataGrid : public QWidget {
  Q_OBJECT
 public:
  explicit DataGrid(QWidget* parent = nullptr);
  ~DataGrid() override;

  void setDataSet(RecordSet* rs);
  RecordSet* dataSet() const;

  // ----- columns -----
  GridColumn* addColumn(const QString& fieldName = {}, const QString& title = {});
  int columnCount() const;
  GridColumn* column(int index) const;
  GridColumn* columnByFieldName(const QString& fieldName) const;  // ignores case; null if none
  int columnIndex(const GridColumn* column) const;
  void removeColumn(int index);
  void clearColumns();
  // Moves a column to another place; its settings, the sort mark and the current column go
  // with it. Users do this by dragging a title.
  void moveColumn(int from, int to);

  // ----- footer -----
  void setFooterColor(const QColor& c);
  QColor footerColor() const;
  // The current sum of the footer over `fieldName`; 0 when no footer sums that field.
  double footerValue(const QString& fieldName) const;
  QString footerText(int column) const;  // as shown, with the footer's display format
  bool footerVisible() const;

  // ----- operations -----
  void setAllowedOperations(GridOperations ops);
  GridOperations allowedOperations() const;
  void setReadOnly(bool on) { setAllowedOperations(on ? GridOperations() : allOperations()); }
  // Ellipsis buttons stay reachable in cells that cannot be changed (record_set_model.h).
  void setButtonsWhenReadOnly(bool on);
  static GridOperations allOperations() {
    return GridOperation::Insert | GridOperation::Update | GridOperation::Delete | GridOperation::Append;
  }
  // Asks (through confirmDelete) and deletes the current row; false when nothing was deleted.
  bool deleteCurrentRow();
  bool appendRow();
  bool insertRow();
  // The owner's key handler: sees each key the grid acts on (in the table, or Enter, Up and
  // Down that closed an editor after its value was stored) before the grid does; returning
  // true keeps the grid from acting on it.
  std::function<bool(QKeyEvent*)> keyDown;
  // Who answers "删除当前记录吗？"; without one a message box asks.
  void setDeleteConfirmation(std::function<bool(const QString&)> ask) { confirm_ = std::move(ask); }
  static QString deleteQuestion();

  // ----- cursor -----
  int currentColumn() const;
  void setCurrentColumn(int column);
  // Enter: the next visible column, or the first editable column of the next row.
  void moveToNextColumn();
  // Gives the keyboard to the grid, on the current row's first writable cell (after a new
  // row is added) or on the column of a field (a required field left empty). False when the
  // field has no shown column.
  void focusFirstEditableCell();
  bool focusField(const QString& fieldName);
  // Stores what the open cell editor holds and closes it: a window's buttons call it before
  // they act, since a tool button takes no focus and the editor would otherwise keep it.
  // False when the field refused the text: the user has been told why (operationFailed) and
  // the editor stays open on it, holding the keyboard.
  bool commitEdit();
  // Closes the open cell editor without storing what it holds.
  void discardEdit();

  // ----- multi-select -----
  void setMultiSelect(bool on);
  bool multiSelect() const { return multiSelect_; }
  int selectedRowCount() const;
  int selectedBookmark(int i) const;  // in row order; -1 when out of range
  void gotoBookmark(int bookmark);
  void selectRow(int row, bool add = true);
  void clearSelection();

  // ----- frozen columns -----
  void setFrozenColumnCount(int n);
  int frozenColumnCount() const;

  // ----- sorting by title -----
  void sortByColumn(int column, bool ascending);
  int sortColumn() const { return sortColumn_; }
  bool sortAscending() const { return sortAscending_; }

  // Moves to the next row after the current one (going round to the top) whose cell shows
  // `text`, ignoring case: in `column`, or in any shown column when it is -1. The current
  // column becomes the one that matched. False when no row shows it.
  bool findNext(const QString& text, int column = -1);
  // The find dialog (ctrl+F in the grid).
  void showFindDialog();

  // For exports and tests: what a cell shows.
  QString cellText(int row, int column) const;
  int rowCount() const;
  QTableView* tableView() const;
  GridHeaderView* headerView() const;
  RecordSetModel* model() const { return model_; }

 signals:
  void editButtonClicked(int column);
  // The user is about to store a new value in this column (the current row is being
  // edited and still holds the old value): owners clear what depends on the column here,
  // before the field's own change handlers see the new value.
  void columnDataUpdating(int column);
  void columnDataChanged(int column);  // the user stored a new value in this column
  void aboutToEdit(int column);        // an editor is about to open: refill pick lists now
  void titleClicked(int column);
  void operationFailed(const QString& text);

 protected:
  virtual bool confirmDelete(const QString& question);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool handleKey(QKeyEvent* event);
  void onTitleClicked(int logical);
  void onViewCurrentChanged(const QModelIndex& current, const QModelIndex& previous);
  // A click on another row while a row is being edited: posts that row first. True when the
  // click was dealt with here (dropped, or sent again to where the clicked row now is).
  bool postBeforeClick(QTableView* view, QMouseEvent* event);
  void followDataSet();
  // The open cell editor and its index (in the table or the frozen columns); null if none.
  QWidget* openEditor(QModelIndex* index = nullptr, QAbstractItemDelegate** delegate = nullptr) const;
  void refreshFooterFields();
  void wireColumn(GridColumn* c);
  void reportFailure(const QString& text);
  // Runs a record set operation; a refusal is reported and false returned.
  bool attempt(const std::function<void()>& action) const;
  void showSortMark(int col, bool ascending);
  int firstEditableColumn() const;
  int nextVisibleColumn(int from) const;
  std::vector<int> selectedRows() const;
  QItemSelectionModel::SelectionFlags followingSelection() const;

  GridTableView* view_;
  GridFindDialog* findDialog_ = nullptr;
  RecordSetModel* model_;
  GridDelegate* delegate_;
  GridDelegate* frozenDelegate_;
  GridFooter* footer_;
  FooterSums* sums_;
  QList<GridColumn*> columns_;
  std::function<bool(const QString&)> confirm_;
  bool syncing_ = false;
  bool movingColumn_ = false;  // the view's sections are being matched to the columns
  bool multiSelect_ = false;
  bool newRowTouched_ = false;
  bool refused_ = false;  // a value was refused since commitEdit began
  int lastColumn_ = 0;
  int sortColumn_ = -1;
  bool sortAscending_ = true;
};

}  // namespace quorin
